/*
 * Shows the spectra before and after processing on a 20 Hz to 20 kHz log axis, with draggable
 * crossover handles between the bands. A 16 ms timer reads the mute, solo and crossover parameters
 * and pulls the analyzer's latest frame. It reduces each set of channels to per-point decibel
 * targets, eases the displayed points toward them, rebuilds the curve paths and repaints. Drawing
 * is handed to a painter along with a bundle of this state. Mouse handlers pick the nearest
 * handle, wrap a drag in an undo transaction and a host change gesture, and write the limited
 * frequency back to the parameter.
 */
#include "FrequencyDisplayComponent.h"

#include "../engine/Parameters.h"
#include "../engine/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace Kestrelon
{

namespace
{
    constexpr float lowestHz = 20.0f;
    constexpr float axisDecades = 1000.0f; // 20 Hz to 20 kHz
    // Must equal the natural log of axisDecades, or frequencyToX and xToFrequency stop being
    // inverses.
    constexpr float lnAxisDecades = 6.9077554f;

    constexpr float riseSeconds = 0.028f;
    // Time constants of the one-pole easing: curves rise quickly and fall slowly.
    constexpr float fallSeconds = 0.18f;
    // Differences below this snap straight to the target, so easing ends and the repaints stop.
    constexpr float snapDb = 0.05f;

    // The analyzer's level for a bin without energy.
    const float silentBinDb = 10.0f * std::log10 (1e-10f);

    // Samples that are all zero or not numbers, which the analyzer counts as zero.
    bool isSilent (const SpectrumFrame::Channels& samples)
    {
        // Returns at the first finite, non-zero sample; empty channels count as silent.
        for (const auto& channel : samples)
            for (const auto s : channel)
                if (s != 0.0f && std::isfinite (s))
                    return false;

        return true;
    }

    // Minimum distance between the left edges of neighbouring crossover label boxes.
    constexpr float labelBoxSpacing = 80.0f;
} // namespace

//==============================================================================
float FrequencyDisplayComponent::pointFrequency (int point)
{
    // Spaces points evenly in log frequency: the first is 20 Hz, the last 20 kHz, and one halfway
    // along is 1000^0.5 x 20, about 632 Hz.
    return std::pow (axisDecades, (float) point / (float) (numPoints - 1)) * lowestHz;
}

float FrequencyDisplayComponent::frequencyToX (float hz, juce::Rectangle<float> plot)
{
    // Example: 200 Hz gives ln 10 / ln 1000, one third of the width from the left.
    return plot.getX() + plot.getWidth() * std::log (hz / lowestHz) / lnAxisDecades;
}

float FrequencyDisplayComponent::xToFrequency (float x, juce::Rectangle<float> plot)
{
    // Callers need a plot of positive width; mouseDrag checks this before calling.
    const auto t = (x - plot.getX()) / plot.getWidth();
    return std::pow (axisDecades, t) * lowestHz;
}

float FrequencyDisplayComponent::decibelsToY (float db, juce::Rectangle<float> plot)
{
    // Values at or below floorDb land on the bottom edge, and values at or above ceilingDb on the
    // top.
    const auto position = juce::jlimit (0.0f, 1.0f, (db - floorDb) / (ceilingDb - floorDb));
    return plot.getBottom() - position * plot.getHeight();
}

// Averages bin power under a triangle centred on each point's fractional bin, then converts the
// average back to decibels.
void FrequencyDisplayComponent::reduceSpectrum (const Spectrum& spectrumDb, float binHz, Points& points)
{
    constexpr int highestBin = numBins - 1;

    // Each bin's power once, rather than once for every point whose triangle covers it.
    std::array<float, numBins> binPower {};

    // Bin 0 stays at zero power and is never read, since lo below starts at 1.
    for (size_t k = 1; k < binPower.size(); ++k)
        binPower[k] = std::pow (10.0f, 0.1f * spectrumDb[k]);

    for (int i = 0; i < numPoints; ++i)
    {
        const auto b = pointFrequency (i) / binHz;
        auto value = floorDb;

        // Points above the highest bin keep floorDb; which points these are depends on the sample
        // rate through binHz.
        if (b <= (float) highestBin)
        {
            // The triangle's half-width is 3.5% of the bin index and at least one bin. Example: b
            // = 100 gives r = 3.5, lo = 96 and hi = 104; the end bins get weight zero, so bins 97
            // to 103 contribute.
            const auto r = juce::jmax (0.035f * b, 1.0f);
            const auto lo = juce::jmax (1, (int) std::floor (b - r)); // DC never counts
            const auto hi = juce::jmin (highestBin, (int) std::ceil (b + r));
            auto power = 0.0f;
            auto weights = 0.0f;

            for (int k = lo; k <= hi; ++k)
            {
                const auto w = juce::jmax (0.0f, 1.0f - std::abs ((float) k - b) / r);
                power += w * binPower[(size_t) k];
                weights += w;
            }

            // The power is averaged before the logarithm, so loud bins count for more than in a
            // decibel average; the 1e-10 floor keeps log10 finite at -100 dB before clamping.
            if (weights > 0.0f)
                value = 10.0f * std::log10 (juce::jmax (power / weights, 1e-10f));
        }

        points[(size_t) i] = juce::jlimit (floorDb, ceilingDb, value);
    }
}

float FrequencyDisplayComponent::easeTowards (float display, float target, float seconds)
{
    const auto d = target - display;

    if (std::abs (d) < snapDb)
        return target;

    // One-pole step. Example at a 16 ms tick: rising closes 1 - exp(-0.016/0.028), about 43% of
    // the gap, and falling about 8.5%.
    const auto tau = d > 0.0f ? riseSeconds : fallSeconds;
    return display + (1.0f - std::exp (-seconds / tau)) * d;
}

int FrequencyDisplayComponent::pickCrossover (float x, const std::array<float, numCrossovers>& crossovers,
                                              juce::Rectangle<float> plot)
{
    // Keeps the nearest handle strictly within pickDistance pixels horizontally, or returns -1; on
    // a tie the lower crossover wins.
    auto picked = -1;
    auto nearest = pickDistance;

    for (int k = 0; k < numCrossovers; ++k)
    {
        const auto d = std::abs (x - frequencyToX (crossovers[(size_t) k], plot));

        if (d < nearest)
        {
            nearest = d;
            picked = k;
        }
    }

    return picked;
}

float FrequencyDisplayComponent::limitCrossover (int k, float hz, const std::array<float, numCrossovers>& crossovers)
{
    const auto& limits = Parameters::crossoverRanges[(size_t) k];
    // Clamps first to the crossover's own parameter range, then keeps it at least neighbourRatio
    // away in frequency from each neighbour.
    auto f = juce::jlimit (limits.lowest, limits.highest, hz);

    // The upper neighbour is applied last, so it wins when the two neighbours leave no room.
    if (k > 0)
        f = juce::jmax (f, crossovers[(size_t) k - 1] * neighbourRatio);

    if (k < numCrossovers - 1)
        f = juce::jmin (f, crossovers[(size_t) k + 1] / neighbourRatio);

    return f;
}

std::array<float, FrequencyDisplayComponent::numCrossovers>
FrequencyDisplayComponent::placeLabelBoxes (const std::array<float, numCrossovers>& crossovers,
                                            juce::Rectangle<float> plot, float componentWidth)
{
    // Places each box as near as it can to being centred over its crossover, while keeping the
    // boxes labelBoxSpacing apart and inside the component.
    const auto maxX = componentWidth - labelBoxWidth;
    std::array<float, numCrossovers> ideal {};

    for (size_t k = 0; k < ideal.size(); ++k)
    {
        const auto left = frequencyToX (crossovers[k], plot) - labelBoxWidth / 2.0f;
        ideal[k] = left < 0.0f ? 0.0f : juce::jmin (left, maxX);
    }

    std::array<float, numCrossovers> box {};
    box[0] = ideal[0];

    // The forward pass pushes each box to the right of its predecessor. Example: ideal positions
    // 100 and 130 become 100 and 180.
    for (size_t k = 1; k < box.size(); ++k)
        box[k] = juce::jmax (box[k - 1] + labelBoxSpacing, ideal[k]);

    box.back() = juce::jmin (maxX, box.back());

    // After the last box is pinned inside the right edge, the backward pass pushes earlier boxes
    // left to restore the spacing.
    for (size_t k = box.size() - 1; k > 0; --k)
        box[k - 1] = juce::jmin (box[k] - labelBoxSpacing, box[k - 1]);

    return box;
}

float FrequencyDisplayComponent::emphasisFactor (int band, const BandFlags& muted, const BandFlags& soloed)
{
    constexpr float dimmed = 0.18f;

    // Mute dims a band even when it is soloed; once any band is soloed, soloed bands are boosted
    // to 1.2 and all others dimmed.
    if (muted[(size_t) band])
        return dimmed;

    if (std::find (soloed.begin(), soloed.end(), true) != soloed.end())
        return soloed[(size_t) band] ? 1.2f : dimmed;

    return 1.0f;
}

juce::String FrequencyDisplayComponent::crossoverLabelText (float hz)
{
    // Rounding happens after the comparison, so 999.6 Hz reads "1000 Hz"; from 1 kHz up two
    // decimals are shown, so 1500 gives "1.50 kHz".
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    return juce::String (hz / 1000.0f, 2) + " kHz";
}

juce::String FrequencyDisplayComponent::crossoverHelpText (int k, float hz)
{
    // Same split as the label, but with one decimal for kilohertz: crossover index 1 at 1500 Hz
    // reads "Crossover 2 - 1.5 kHz".
    const auto value = hz < 1000.0f ? juce::String (juce::roundToInt (hz)) + " Hz"
                                    : juce::String (hz / 1000.0f, 1) + " kHz";
    return "Crossover " + juce::String (k + 1) + " - " + value;
}

//==============================================================================
FrequencyDisplayComponent::FrequencyDisplayComponent (juce::AudioProcessorValueTreeState& state,
                                                      SpectrumAnalyzer* spectrumAnalyzer)
    : apvts (state), analyzer (spectrumAnalyzer), lastTickMs (juce::Time::getMillisecondCounterHiRes())
{
    // All curves start on the floor, so the first frames rise from the bottom.
    targetPre.fill (floorDb);
    targetPost.fill (floorDb);
    displayPre.fill (floorDb);
    displayPost.fill (floorDb);

    // The display paints the editor's background itself, under its cached layers: the editor need not paint there.
    setOpaque (true);

    // The first tick mirrors the parameters before anything is drawn.
    timerCallback();
    // About 60 ticks per second; each tick measures the time that actually passed instead of
    // assuming 16 ms.
    startTimer (16);
}

FrequencyDisplayComponent::~FrequencyDisplayComponent()
{
    // Stopped first so that no tick runs while the component is torn down.
    stopTimer();

    // An editor closed mid-drag gets no mouseUp; the host must not be left inside the gesture.
    if (draggedCrossover >= 0)
        if (auto* parameter = getCrossoverParameter (draggedCrossover))
            parameter->endChangeGesture();
}

void FrequencyDisplayComponent::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Converts milliseconds to seconds; the tick run from the constructor sees almost zero, which
    // advanceAnimation raises to 1 ms.
    advanceAnimation ((float) ((now - lastTickMs) * 0.001));
    lastTickMs = now;
}

float FrequencyDisplayComponent::readRaw (const juce::String& parameterID) const
{
    auto* value = apvts.getRawParameterValue (parameterID);
    jassert (value != nullptr);
    // A missing ID asserts in debug builds and reads as 0 otherwise.
    return value != nullptr ? value->load() : 0.0f;
}

juce::RangedAudioParameter* FrequencyDisplayComponent::getCrossoverParameter (int k) const
{
    auto* parameter = apvts.getParameter (ParameterIDs::crossover (k));
    jassert (parameter != nullptr);
    return parameter;
}

void FrequencyDisplayComponent::advanceAnimation (float seconds)
{
    auto stateChanged = false;

    for (int b = 0; b < numBands; ++b)
    {
        const auto muted = readRaw (ParameterIDs::band (b, BandParameter::mute)) > 0.5f;
        const auto soloed = readRaw (ParameterIDs::band (b, BandParameter::solo)) > 0.5f;

        // A mute, solo or crossover change asks for a full repaint rather than the plot-only one.
        if (muted != bandMuted[(size_t) b] || soloed != bandSoloed[(size_t) b])
            stateChanged = true;

        bandMuted[(size_t) b] = muted;
        bandSoloed[(size_t) b] = soloed;
    }

    for (int k = 0; k < numCrossovers; ++k)
    {
        const auto value = readRaw (ParameterIDs::crossover (k));

        // Exact comparison, so a change of any size counts.
        if (value != crossoverHz[(size_t) k])
            stateChanged = true;

        crossoverHz[(size_t) k] = value;
    }

    // Clamped to between 1 and 100 ms so that a stalled timer cannot jump the curves to their
    // targets in one tick.
    const auto dt = juce::jlimit (0.001f, 0.1f, seconds);

    // Without an analyzer or a frame, the targets are kept until the timeout below.
    if (const auto* frame = analyzer != nullptr ? analyzer->fetchLatestFrame() : nullptr)
    {
        // Kept from the last frame; the no-data timeout below uses it.
        sampleRate = frame->sampleRate;
        const auto binHz = (float) SpectrumAnalyzer::binSpacing (sampleRate);
        noDataSeconds = 0.0f;

        const auto analyse = [this, binHz] (const SpectrumFrame::Channels& samples, Spectrum& spectrumDb, Points& target)
        {
            // Silence gives the analyzer's floor in every bin, far below the display's own: no transform needed.
            if (isSilent (samples))
            {
                spectrumDb.fill (silentBinDb);
                target.fill (floorDb);
                return;
            }

            analyzer->calculateSpectrum (samples, spectrumDb);
            reduceSpectrum (spectrumDb, binHz, target);
        };

        analyse (frame->pre, preSpectrumDb, targetPre);
        analyse (frame->post, postSpectrumDb, targetPost);
    }
    else
    {
        noDataSeconds += dt;

        // Frames have stopped (host bypass, transport halted): let the curves fall to the floor.
        if (noDataSeconds > juce::jmax ((float) (2.0 * SpectrumFrame::size / sampleRate), 0.15f))
        {
            targetPre.fill (floorDb);
            targetPost.fill (floorDb);
        }
    }

    auto moved = false;

    // Points already at their target are left alone, so moved stays false once all of them have
    // settled.
    const auto ease = [dt, &moved] (float& display, float target)
    {
        if (display != target)
        {
            display = easeTowards (display, target, dt);
            moved = true;
        }
    };

    for (size_t i = 0; i < (size_t) numPoints; ++i)
    {
        ease (displayPre[i], targetPre[i]);
        ease (displayPost[i], targetPost[i]);
    }

    if (moved)
        rebuildPaths();

    // Everything the curves move is drawn clipped to the plot, so a frame in which only they moved
    // changes no pixel outside it.
    if (stateChanged)
        repaint();
    else if (moved)
        repaint (plotArea.toNearestInt());
}

void FrequencyDisplayComponent::rebuildPaths()
{
    // With an empty plot both paths stay empty, and so does the fill.
    preCurve.clear();
    postCurve.clear();

    if (plotArea.getWidth() > 0.0f && plotArea.getHeight() > 0.0f)
    {
        const auto placeCurve = [this] (const Points& values, SpectrumCurve& curve)
        {
            SpectrumCurve::Points points;

            for (int i = 0; i < numPoints; ++i)
                points[(size_t) i] = { plotArea.getX() + (float) i * plotArea.getWidth() / (float) (numPoints - 1),
                                       decibelsToY (values[(size_t) i], plotArea) };

            curve.setPoints (points);
        };

        // The pre curve is a local; the post curve is a member because the painter also receives
        // it.
        SpectrumCurve preSpectrumCurve;
        placeCurve (displayPre, preSpectrumCurve);
        preSpectrumCurve.appendTo (preCurve);

        placeCurve (displayPost, postSpectrumCurve);
        postSpectrumCurve.appendTo (postCurve);
    }

    // The fill is the post curve closed down along the plot's bottom edge.
    postFill = postCurve;

    if (! postFill.isEmpty())
    {
        postFill.lineTo (plotArea.getRight(), plotArea.getBottom());
        postFill.lineTo (plotArea.getX(), plotArea.getBottom());
        postFill.closeSubPath();
    }
}

//==============================================================================
void FrequencyDisplayComponent::resized()
{
    // Insets of 20 pixels left and right, 42 at the top and 20 at the bottom, with sizes that
    // never go negative; the paths depend on the plot, so they are rebuilt here.
    plotArea = juce::Rectangle<float> (20.0f, 42.0f,
                                       (float) juce::jmax (0, getWidth() - 40),
                                       (float) juce::jmax (0, getHeight() - 62));
    rebuildPaths();
}


void FrequencyDisplayComponent::paint (juce::Graphics& g)
{
    painter.paint (g, { { getWidth(), getHeight() }, plotArea, crossoverHz, draggedCrossover, hoveredCrossover,
                        bandMuted, bandSoloed, displayPost, postSpectrumCurve, preCurve, postCurve });
}

//==============================================================================
void FrequencyDisplayComponent::sendHelpText (const juce::String& text)
{
    if (onHelpText)
        onHelpText (text);
}

void FrequencyDisplayComponent::mouseMove (const juce::MouseEvent& e)
{
    const auto previouslyHovered = hoveredCrossover;
    // Only the horizontal position matters for picking a handle.
    hoveredCrossover = pickCrossover (e.position.x, crossoverHz, plotArea);

    if (hoveredCrossover >= 0)
    {
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        sendHelpText (crossoverHelpText (hoveredCrossover, crossoverHz[(size_t) hoveredCrossover]));
    }
    else
    {
        setMouseCursor (juce::MouseCursor());
        sendHelpText ({});
    }

    // The drawing changes with the hovered handle, not with every move of the mouse.
    if (hoveredCrossover != previouslyHovered)
        repaint();
}

void FrequencyDisplayComponent::mouseExit (const juce::MouseEvent&)
{
    hoveredCrossover = -1;
    setMouseCursor (juce::MouseCursor());
    sendHelpText ({});
    repaint();
}

void FrequencyDisplayComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto k = pickCrossover (e.position.x, crossoverHz, plotArea);

    if (k < 0)
        return;

    draggedCrossover = k;

    // A fresh transaction, so the whole drag undoes as one step.
    if (apvts.undoManager != nullptr)
        apvts.undoManager->beginNewTransaction ("Adjust crossover " + juce::String (k + 1));

    // Paired with endChangeGesture in mouseUp, or in the destructor if the editor closes mid-drag.
    if (auto* parameter = getCrossoverParameter (k))
        parameter->beginChangeGesture();
}

void FrequencyDisplayComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedCrossover < 0)
        return;

    const auto k = draggedCrossover;
    auto* parameter = getCrossoverParameter (k);

    // A plot without width has no frequency under the mouse.
    if (parameter != nullptr && plotArea.getWidth() > 0.0f)
    {
        const auto f = limitCrossover (k, xToFrequency (e.position.x, plotArea), crossoverHz);
        parameter->setValueNotifyingHost (parameter->getNormalisableRange().convertTo0to1 (f));
        // Reads back the value the parameter actually holds after its range has converted it, so
        // the handle shows the stored frequency.
        crossoverHz[(size_t) k] = parameter->convertFrom0to1 (parameter->getValue());
    }

    repaint();
}

void FrequencyDisplayComponent::mouseUp (const juce::MouseEvent&)
{
    if (draggedCrossover >= 0)
        if (auto* parameter = getCrossoverParameter (draggedCrossover))
            parameter->endChangeGesture();

    // Reset even when no drag was running, so mouseDrag ignores the mouse until the next press on
    // a handle.
    draggedCrossover = -1;
    repaint();
}

} // namespace Kestrelon
