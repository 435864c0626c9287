/*
 * Turns two dBFS levels, which the owner may write at any time, into animated meter bars. A 30 Hz
 * timer maps each level to a bar position from 0 to 1, lets the bar jump up and ease down, and
 * runs a peak line that holds and then falls. paint lays out the optional dB scale and two bars;
 * drawVerticalMeterBar fills each bar with a gradient clipped to its lit part and draws the peak
 * line in the gradient's colour at that height.
 */
#include "LevelMeterComponent.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"

namespace Kestrelon
{

namespace
{
    constexpr float floorDb = -60.0f;
    constexpr float ceilingDb = 6.0f;
    constexpr float fallFactor = 0.3f;     // share of the remaining gap a falling bar covers per tick
    constexpr float silentLevel = 0.0001f; // a falling bar below this is at rest
    // The peak is held for 30 ticks, about one second at 30 Hz; then it falls 0.02 per tick, so a
    // full-height peak takes 50 ticks to reach zero.
    constexpr int peakHoldLength = 30;     // ticks
    constexpr float peakFallPerTick = 0.02f;

    const juce::Colour trackColour { 0xFF293540 };
    const juce::Colour teal { 0xFF57BFB2 };
    const juce::Colour amber { 0xFFDAB575 };
    const juce::Colour red { 0xFFE57570 };

    // The fill gradient's colour at a position on the bar, for the peak line.
    juce::Colour rampColourAt (float position)
    {
        // These are the same stops as the fill gradient in drawVerticalMeterBar; at 0.65, for
        // example, the colour is halfway from teal to amber.
        if (position <= 0.55f)
            return teal;

        if (position <= 0.75f)
            return teal.interpolatedWith (amber, (position - 0.55f) / 0.2f);

        if (position <= 0.88f)
            return amber;

        return amber.interpolatedWith (red, (position - 0.88f) / 0.12f);
    }
} // namespace

LevelMeterComponent::LevelMeterComponent()
{
    startTimerHz (30);
}

LevelMeterComponent::~LevelMeterComponent()
{
    stopTimer();
}

float LevelMeterComponent::levelToPosition (float levelDb)
{
    // Written so that NaN counts as silence: a NaN would otherwise stay in the falling bar for good.
    if (! (levelDb > floorDb))
        return 0.0f;

    if (levelDb >= ceilingDb)
        return 1.0f;

    // Example: -27 dB gives (-27 + 60) / 66 = 0.5.
    return (levelDb - floorDb) / (ceilingDb - floorDb);
}

void LevelMeterComponent::setLevels (float leftDb, float rightDb)
{
    // The levels are only stored here; the bars move on the next timer tick.
    levelLeftDb = leftDb;
    levelRightDb = rightDb;
}

void LevelMeterComponent::setShowScale (bool shouldShow)
{
    showScale = shouldShow;
    repaint();
}

void LevelMeterComponent::resized()
{
}

void LevelMeterComponent::timerCallback()
{
    const auto previousDisplay = displayLevel;
    const auto previousPeak = peakLevel;
    const std::array<float, 2> levels { levelLeftDb, levelRightDb };

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto target = levelToPosition (levels[channel]);
        auto& display = displayLevel[channel];

        // A rising level shows at once, while a falling one closes 30% of the gap each tick. Going
        // from 0.5 to silence, the bar reads 0.35, then 0.245, and snaps to 0 once it drops below
        // silentLevel.
        if (display < target)
            display = target;
        else
            display += fallFactor * (target - display);

        if (display < silentLevel)
            display = 0.0f;

        auto& peak = peakLevel[channel];
        auto& hold = peakHoldTicks[channel];

        // The peak follows the bar up and restarts its hold each time the bar reaches it; only
        // after the hold runs out does it sink, and never below 0.
        if (display >= peak)
        {
            peak = display;
            hold = peakHoldLength;
        }
        else if (hold > 0)
        {
            --hold;
        }
        else
        {
            peak = juce::jmax (0.0f, peak - peakFallPerTick);
        }
    }

    // Both arrays are compared with their values from before the tick, so an idle meter does no
    // repainting.
    if (displayLevel != previousDisplay || peakLevel != previousPeak)
        repaint();
}

void LevelMeterComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // The scale takes a 20-pixel column on the left and the captions take the bottom 14 pixels;
    // without them, only a 1-pixel inset remains at the top and bottom.
    const auto scaleWidth = showScale ? 20.0f : 0.0f;
    const auto bottomCut = showScale ? 14.0f : 1.0f;

    g.setFont (KestrelonLookAndFeel::getMainFont (10.0f));

    const juce::Rectangle<float> meterArea { scaleWidth, 1.0f, juce::jmax (0.0f, width - scaleWidth),
                                             juce::jmax (0.0f, juce::jmax (0.0f, height - 1.0f) - bottomCut) };

    g.setColour (Constants::kDimText);

    if (showScale)
    {
        struct Mark
        {
            const char* text;
            float db;
        };

        for (const auto& mark : { Mark { "0", 0.0f }, Mark { "-12", -12.0f }, Mark { "-24", -24.0f } })
        {
            // This uses the same mapping as levelToPosition: 0 dB sits 60/66 of the way up the
            // bar, about 0.91.
            const auto y = meterArea.getBottom() - meterArea.getHeight() * (mark.db - floorDb) / (ceilingDb - floorDb);
            g.drawText (mark.text, juce::Rectangle<float> (0.0f, (float) juce::roundToInt (y) - 6.0f, 16.0f, 12.0f),
                        juce::Justification::centredRight);
            g.fillRect (juce::Rectangle<float> (scaleWidth - 3.0f, y, 2.0f, 1.0f));
        }
    }

    auto bars = meterArea;
    // Each bar gets half of the width that remains after a 2-pixel gap between them.
    const auto leftBar = bars.removeFromLeft ((meterArea.getWidth() - 2.0f) / 2.0f);
    bars.removeFromLeft (2.0f);
    const auto rightBar = bars;

    drawVerticalMeterBar (g, leftBar, displayLevel[0], peakLevel[0]);
    drawVerticalMeterBar (g, rightBar, displayLevel[1], peakLevel[1]);

    g.setColour (Constants::kDimText);

    if (showScale)
    {
        const auto captionBox = [height] (juce::Rectangle<float> bar)
        {
            return juce::Rectangle<float> (bar.getX() - 1.0f, height - 12.0f, bar.getWidth() + 2.0f, 12.0f);
        };

        g.drawText ("L", captionBox (leftBar), juce::Justification::centred);
        g.drawText ("R", captionBox (rightBar), juce::Justification::centred);
    }
}

void LevelMeterComponent::drawVerticalMeterBar (juce::Graphics& g, juce::Rectangle<float> bar, float level, float peak) const
{
    constexpr float cornerRadius = 2.0f;

    g.setColour (trackColour);
    g.fillRoundedRectangle (bar, cornerRadius);

    // Clipping to the lit part and then filling the whole bar keeps the rounded corners, and keeps
    // the gradient's stops fixed to the full bar height.
    if (level > 0.001f)
    {
        const auto fillTop = bar.getBottom() - bar.getHeight() * level;

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (bar.getX(), fillTop, bar.getWidth(), bar.getBottom() - fillTop).toNearestInt());

        // Tied to the bar, not to the lit part: a low level shows only teal.
        auto gradient = juce::ColourGradient::vertical (teal, bar.getBottom(), red, bar.getY());
        gradient.addColour (0.55, teal);
        gradient.addColour (0.75, amber);
        gradient.addColour (0.88, amber);
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (bar, cornerRadius);
    }

    // The peak line is drawn only above a position of 0.01, in the brightened ramp colour at its
    // height, 1.5 pixels thick.
    if (peak > 0.01f)
    {
        const auto peakY = bar.getBottom() - bar.getHeight() * peak;
        g.setColour (rampColourAt (peak).brighter (0.3f));
        g.fillRect (juce::Rectangle<float> (bar.getX(), peakY, bar.getWidth(), 1.5f));
    }
}

} // namespace Kestrelon
