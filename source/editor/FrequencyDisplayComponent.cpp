#include "FrequencyDisplayComponent.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"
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
    constexpr float lnAxisDecades = 6.9077554f;

    constexpr float riseSeconds = 0.028f;
    constexpr float fallSeconds = 0.18f;
    constexpr float snapDb = 0.05f;

    constexpr float glowThicknesses[] { 32.0f, 18.0f, 8.0f };

    // A stroke's outline lies within half its width of the curve, so a stretch of the curve strokes like the
    // whole except within that distance of its ends: it runs this far past a column on both sides (half
    // the stroke's width, one pixel for the column's partly covered edge pixel and one to spare). The fill
    // under a stretch is the whole's fill except at its two vertical sides, so it needs only the two pixels.
    constexpr float reachPastColumn (float strokeWidth) { return strokeWidth / 2.0f + 2.0f; }

    // The analyzer's level for a bin without energy.
    const float silentBinDb = 10.0f * std::log10 (1e-10f);

    // Samples that are all zero or not numbers, which the analyzer counts as zero.
    bool isSilent (const SpectrumFrame::Channels& samples)
    {
        for (const auto& channel : samples)
            for (const auto s : channel)
                if (s != 0.0f && std::isfinite (s))
                    return false;

        return true;
    }

    constexpr float labelBoxWidth = 76.0f;
    constexpr float labelBoxSpacing = 80.0f;
} // namespace

//==============================================================================
float FrequencyDisplayComponent::pointFrequency (int point)
{
    return std::pow (axisDecades, (float) point / (float) (numPoints - 1)) * lowestHz;
}

float FrequencyDisplayComponent::frequencyToX (float hz, juce::Rectangle<float> plot)
{
    return plot.getX() + plot.getWidth() * std::log (hz / lowestHz) / lnAxisDecades;
}

float FrequencyDisplayComponent::xToFrequency (float x, juce::Rectangle<float> plot)
{
    const auto t = (x - plot.getX()) / plot.getWidth();
    return std::pow (axisDecades, t) * lowestHz;
}

float FrequencyDisplayComponent::decibelsToY (float db, juce::Rectangle<float> plot)
{
    const auto position = juce::jlimit (0.0f, 1.0f, (db - floorDb) / (ceilingDb - floorDb));
    return plot.getBottom() - position * plot.getHeight();
}

void FrequencyDisplayComponent::reduceSpectrum (const Spectrum& spectrumDb, float binHz, Points& points)
{
    constexpr int highestBin = numBins - 1;

    // Each bin's power once, rather than once for every point whose triangle covers it.
    std::array<float, numBins> binPower {};

    for (size_t k = 1; k < binPower.size(); ++k)
        binPower[k] = std::pow (10.0f, 0.1f * spectrumDb[k]);

    for (int i = 0; i < numPoints; ++i)
    {
        const auto b = pointFrequency (i) / binHz;
        auto value = floorDb;

        if (b <= (float) highestBin)
        {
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

    const auto tau = d > 0.0f ? riseSeconds : fallSeconds;
    return display + (1.0f - std::exp (-seconds / tau)) * d;
}

int FrequencyDisplayComponent::pickCrossover (float x, const std::array<float, numCrossovers>& crossovers,
                                              juce::Rectangle<float> plot)
{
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
    const auto maxX = componentWidth - labelBoxWidth;
    std::array<float, numCrossovers> ideal {};

    for (size_t k = 0; k < ideal.size(); ++k)
    {
        const auto left = frequencyToX (crossovers[k], plot) - labelBoxWidth / 2.0f;
        ideal[k] = left < 0.0f ? 0.0f : juce::jmin (left, maxX);
    }

    std::array<float, numCrossovers> box {};
    box[0] = ideal[0];

    for (size_t k = 1; k < box.size(); ++k)
        box[k] = juce::jmax (box[k - 1] + labelBoxSpacing, ideal[k]);

    box.back() = juce::jmin (maxX, box.back());

    for (size_t k = box.size() - 1; k > 0; --k)
        box[k - 1] = juce::jmin (box[k] - labelBoxSpacing, box[k - 1]);

    return box;
}

float FrequencyDisplayComponent::emphasisFactor (int band, const BandFlags& muted, const BandFlags& soloed)
{
    constexpr float dimmed = 0.18f;

    if (muted[(size_t) band])
        return dimmed;

    if (std::find (soloed.begin(), soloed.end(), true) != soloed.end())
        return soloed[(size_t) band] ? 1.2f : dimmed;

    return 1.0f;
}

juce::String FrequencyDisplayComponent::crossoverLabelText (float hz)
{
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    return juce::String (hz / 1000.0f, 2) + " kHz";
}

juce::String FrequencyDisplayComponent::crossoverHelpText (int k, float hz)
{
    const auto value = hz < 1000.0f ? juce::String (juce::roundToInt (hz)) + " Hz"
                                    : juce::String (hz / 1000.0f, 1) + " kHz";
    return "Crossover " + juce::String (k + 1) + " - " + value;
}

//==============================================================================
FrequencyDisplayComponent::FrequencyDisplayComponent (juce::AudioProcessorValueTreeState& state,
                                                      SpectrumAnalyzer* spectrumAnalyzer)
    : apvts (state), analyzer (spectrumAnalyzer), lastTickMs (juce::Time::getMillisecondCounterHiRes())
{
    targetPre.fill (floorDb);
    targetPost.fill (floorDb);
    displayPre.fill (floorDb);
    displayPost.fill (floorDb);

    // The display paints the editor's background itself, under its cached layers: the editor need not paint there.
    setOpaque (true);

    // The first tick mirrors the parameters before anything is drawn.
    timerCallback();
    startTimer (16);
}

FrequencyDisplayComponent::~FrequencyDisplayComponent()
{
    stopTimer();

    // An editor closed mid-drag gets no mouseUp; the host must not be left inside the gesture.
    if (draggedCrossover >= 0)
        if (auto* parameter = getCrossoverParameter (draggedCrossover))
            parameter->endChangeGesture();
}

void FrequencyDisplayComponent::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    advanceAnimation ((float) ((now - lastTickMs) * 0.001));
    lastTickMs = now;
}

float FrequencyDisplayComponent::readRaw (const juce::String& parameterID) const
{
    auto* value = apvts.getRawParameterValue (parameterID);
    jassert (value != nullptr);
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

        if (muted != bandMuted[(size_t) b] || soloed != bandSoloed[(size_t) b])
            stateChanged = true;

        bandMuted[(size_t) b] = muted;
        bandSoloed[(size_t) b] = soloed;
    }

    for (int k = 0; k < numCrossovers; ++k)
    {
        const auto value = readRaw (ParameterIDs::crossover (k));

        if (value != crossoverHz[(size_t) k])
            stateChanged = true;

        crossoverHz[(size_t) k] = value;
    }

    const auto dt = juce::jlimit (0.001f, 0.1f, seconds);

    if (const auto* frame = analyzer != nullptr ? analyzer->fetchLatestFrame() : nullptr)
    {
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

        SpectrumCurve preSpectrumCurve;
        placeCurve (displayPre, preSpectrumCurve);
        preSpectrumCurve.appendTo (preCurve);

        placeCurve (displayPost, postSpectrumCurve);
        postSpectrumCurve.appendTo (postCurve);
    }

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
    plotArea = juce::Rectangle<float> (20.0f, 42.0f,
                                       (float) juce::jmax (0, getWidth() - 40),
                                       (float) juce::jmax (0, getHeight() - 62));
    rebuildPaths();
}

void FrequencyDisplayComponent::paint (juce::Graphics& g)
{
    if (plotArea.getWidth() <= 0.0f || plotArea.getHeight() <= 0.0f)
    {
        g.fillAll (Constants::kBackground);
        return;
    }

    BandEdges edges {};
    edges.front() = plotArea.getX();
    edges.back() = plotArea.getRight();

    for (size_t k = 0; k < (size_t) numCrossovers; ++k)
        edges[k + 1] = frequencyToX (crossoverHz[k], plotArea);

    BandFactors emphasis {};

    for (int b = 0; b < numBands; ++b)
        emphasis[(size_t) b] = emphasisFactor (b, bandMuted, bandSoloed);

    stillLayerInputs.assign (edges.begin(), edges.end());
    stillLayerInputs.insert (stillLayerInputs.end(), emphasis.begin(), emphasis.end());

    const auto paintStill = [&] (juce::Graphics& layers) { paintStillLayers (layers, edges, emphasis); };

    if (! stillLayers.draw (g, { getWidth(), getHeight() }, stillLayerInputs, paintStill))
        paintStill (g);

    paintSpectrum (g, edges, emphasis);
    paintBadges (g, edges);
    paintHandles (g);
}

void FrequencyDisplayComponent::paintStillLayers (juce::Graphics& g, const BandEdges& edges,
                                                  const BandFactors& emphasis) const
{
    // The frequency scale lies below the plot, where nothing later draws, so it can go with the layers under the curves.
    g.fillAll (Constants::kBackground);
    paintBandTints (g, edges, emphasis);
    paintLegend (g);
    paintGrid (g);
    paintFrequencyScale (g);
}

void FrequencyDisplayComponent::paintBandTints (juce::Graphics& g, const BandEdges& edges,
                                                const BandFactors& emphasis) const
{
    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto width = edges[b + 1] - edges[b];

        if (width <= 0.0f)
            continue;

        const auto colour = Constants::kBandColours[b];
        g.setColour (colour.withAlpha (0.045f * emphasis[b]));
        g.fillRect (juce::Rectangle<float> (edges[b], plotArea.getY(), width, plotArea.getHeight()));
        g.setColour (colour.withAlpha (0.45f * emphasis[b]));
        g.fillRect (juce::Rectangle<float> (edges[b], plotArea.getBottom() - 1.0f, width, 1.0f));
    }
}

void FrequencyDisplayComponent::paintLegend (juce::Graphics& g) const
{
    g.setFont (KestrelonLookAndFeel::getMainFont (10.0f));

    g.setColour (Constants::kDimText);
    g.drawLine (20.0f, 9.0f, 36.0f, 9.0f, 1.2f);
    g.drawText ("INPUT", juce::Rectangle<int> (42, 0, 42, 18), juce::Justification::centredLeft, true);

    g.setColour (Constants::kAccent);
    g.drawLine (98.0f, 9.0f, 114.0f, 9.0f, 1.6f);
    g.drawText ("OUTPUT", juce::Rectangle<int> (120, 0, 52, 18), juce::Justification::centredLeft, true);

    g.setColour (Constants::kFaintText);
    g.drawText ("dBFS", juce::Rectangle<int> (getWidth() - 60, 0, 40, 18), juce::Justification::centredRight, true);
}

void FrequencyDisplayComponent::paintGrid (juce::Graphics& g) const
{
    g.setFont (KestrelonLookAndFeel::getMainFont (9.0f));

    for (const auto db : { 0, -24, -48, -72 })
    {
        const auto gy = decibelsToY ((float) db, plotArea);
        g.setColour (juce::Colour (0x1A9AAAB9));
        g.drawHorizontalLine (juce::roundToInt (gy), plotArea.getX(), plotArea.getRight());
        g.setColour (juce::Colour (0xB2687988));
        g.drawText (juce::String (db), juce::Rectangle<float> (plotArea.getRight() - 25.0f, gy - 12.0f, 23.0f, 12.0f),
                    juce::Justification::centredRight, true);
    }
}

void FrequencyDisplayComponent::paintSpectrum (juce::Graphics& g, const BandEdges& edges,
                                               const BandFactors& emphasis) const
{
    juce::Graphics::ScopedSaveState plotClip (g);
    g.reduceClipRegion (plotArea.toNearestInt());
    juce::Path sectionCurve, sectionFill;

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto left = edges[b];
        const auto width = edges[b + 1] - left;

        if (width <= 0.0f)
            continue;

        auto peak = floorDb;

        for (int i = 0; i < numPoints; ++i)
        {
            const auto xi = plotArea.getX() + (float) i * plotArea.getWidth() / (float) (numPoints - 1);

            if (xi >= left && xi <= edges[b + 1])
                peak = juce::jmax (peak, displayPost[(size_t) i]);
        }

        const auto k = juce::jlimit (0.0f, 1.0f, (peak + 72.0f) / 60.0f) * emphasis[b];

        if (k <= 0.0f)
            continue;

        juce::Graphics::ScopedSaveState columnClip (g);
        juce::Path column;
        column.addRectangle (left, plotArea.getY(), width, plotArea.getHeight());
        g.reduceClipRegion (column);

        // Only the stretches of the curve that can reach the column, rather than the whole curve once per
        // band: inside the column the pixels are the same.
        postSpectrumCurve.buildSection (left - reachPastColumn (0.0f), edges[b + 1] + reachPastColumn (0.0f),
                                        plotArea.getBottom(), sectionCurve, sectionFill);

        const auto colour = Constants::kBandColours[b];
        const auto centreX = left + width / 2.0f;
        g.setGradientFill ({ colour.withAlpha (0.3f * k), centreX, decibelsToY (peak, plotArea),
                             colour.withAlpha (0.015f * k), centreX, plotArea.getBottom(), false });
        g.fillPath (sectionFill);

        // The glow stays under the output curve.
        g.reduceClipRegion (sectionFill);
        g.setColour (colour.withAlpha (0.075f * k));

        for (const auto thickness : glowThicknesses)
        {
            postSpectrumCurve.buildSection (left - reachPastColumn (thickness), edges[b + 1] + reachPastColumn (thickness), sectionCurve);
            g.strokePath (sectionCurve, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
    }

    g.setColour (juce::Colour (0xB89AAAB9));
    g.strokePath (preCurve, juce::PathStrokeType (1.2f));

    g.setColour (juce::Colour (0x1465DDCD));
    g.strokePath (postCurve, juce::PathStrokeType (4.5f));
    g.setColour (juce::Colour (0xF265DDCD));
    g.strokePath (postCurve, juce::PathStrokeType (1.6f));
}

void FrequencyDisplayComponent::paintBadges (juce::Graphics& g, const BandEdges& edges) const
{
    const auto anySoloed = std::find (bandSoloed.begin(), bandSoloed.end(), true) != bandSoloed.end();

    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        const auto left = edges[b];
        const auto width = edges[b + 1] - left;

        if (! (bandMuted[b] || anySoloed) || width <= 0.0f)
            continue;

        struct Badge
        {
            bool overlay;
            juce::Colour bar, text;
            const char* caption;
        };

        const auto badge = bandMuted[b]        ? Badge { true, juce::Colour (0x80EF4444), juce::Colour (0xFFEF4444), "MUTED" }
                         : ! bandSoloed[b]     ? Badge { true, juce::Colour (0x80687988), juce::Colour (0xFF687988), "DIMMED" }
                                               : Badge { false, juce::Colour (0xE6F59E0B), juce::Colour (0xFFF59E0B), "SOLO" };

        if (badge.overlay)
        {
            g.setColour (juce::Colour (0xC711161C));
            g.fillRect (juce::Rectangle<float> (left, plotArea.getY(), width, plotArea.getHeight()));
        }

        g.setColour (badge.bar);
        g.fillRect (juce::Rectangle<float> (left, plotArea.getY(), width, 2.0f));

        g.setFont (KestrelonLookAndFeel::getMainFont (10.0f));
        g.setColour (badge.text);

        if (width >= 54.0f)
            g.drawText (badge.caption, juce::Rectangle<float> (left + 6.0f, plotArea.getY() + 7.0f, juce::jmax (0.0f, width - 12.0f), 16.0f),
                        juce::Justification::centred, true);
    }
}

void FrequencyDisplayComponent::paintHandles (juce::Graphics& g) const
{
    const auto boxes = placeLabelBoxes (crossoverHz, plotArea, (float) getWidth());
    const auto midY = plotArea.getY() + plotArea.getHeight() / 2.0f;

    for (int k = 0; k < numCrossovers; ++k)
    {
        const auto cx = frequencyToX (crossoverHz[(size_t) k], plotArea);
        const auto xi = juce::roundToInt (cx);
        const auto active = k == draggedCrossover || k == hoveredCrossover;

        g.setColour (juce::Colour (active ? 0xD965DDCD : 0x669AAAB9));
        g.drawVerticalLine (xi, plotArea.getY(), plotArea.getBottom());

        if (active)
        {
            g.setColour (juce::Colour (0x1265DDCD));
            g.fillRoundedRectangle (cx - 11.0f, midY - 17.0f, 22.0f, 34.0f, 9.0f);
            g.fillRoundedRectangle (cx - 8.0f, midY - 14.0f, 16.0f, 28.0f, 6.0f);
        }

        g.setColour (juce::Colour (active ? 0xFF65DDCD : 0xFF1B232C));
        g.fillRoundedRectangle (cx - 5.0f, midY - 11.0f, 10.0f, 22.0f, 3.0f);

        g.setColour (juce::Colour (active ? 0xFF11161C : 0xFF9AAAB9));
        g.drawVerticalLine (xi - 1, midY - 5.0f, midY + 5.0f);
        g.drawVerticalLine (xi + 2, midY - 5.0f, midY + 5.0f);

        const auto box = boxes[(size_t) k];
        g.setFont (KestrelonLookAndFeel::getMainFont (12.0f));
        g.setColour (juce::Colour (active ? 0xFF65DDCD : 0xFF9AAAB9));
        g.drawText (crossoverLabelText (crossoverHz[(size_t) k]), juce::Rectangle<float> (box, 20.0f, labelBoxWidth, 18.0f),
                    juce::Justification::centred, true);

        const auto boxCentre = box + labelBoxWidth / 2.0f;

        if (std::abs (boxCentre - cx) > 1.0f)
        {
            g.setColour (juce::Colour (active ? 0x4C65DDCD : 0x4C9AAAB9));
            g.drawLine (boxCentre, 38.0f, cx, plotArea.getY(), 1.0f);
        }
    }
}

void FrequencyDisplayComponent::paintFrequencyScale (juce::Graphics& g) const
{
    struct Tick
    {
        float hz;
        const char* text;
    };

    constexpr Tick ticks[] { { 20.0f, "20" },    { 50.0f, "50" },   { 100.0f, "100" },  { 200.0f, "200" },
                             { 500.0f, "500" },  { 1000.0f, "1k" }, { 2000.0f, "2k" },  { 5000.0f, "5k" },
                             { 10000.0f, "10k" }, { 20000.0f, "20k" } };

    g.setFont (KestrelonLookAndFeel::getMainFont (11.0f));
    g.setColour (Constants::kFaintText);

    for (const auto& tick : ticks)
        g.drawText (tick.text, juce::Rectangle<float> (frequencyToX (tick.hz, plotArea) - 20.0f, plotArea.getBottom() + 2.0f, 40.0f, 14.0f),
                    juce::Justification::centred, false);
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

    if (apvts.undoManager != nullptr)
        apvts.undoManager->beginNewTransaction ("Adjust crossover " + juce::String (k + 1));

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
        crossoverHz[(size_t) k] = parameter->convertFrom0to1 (parameter->getValue());
    }

    repaint();
}

void FrequencyDisplayComponent::mouseUp (const juce::MouseEvent&)
{
    if (draggedCrossover >= 0)
        if (auto* parameter = getCrossoverParameter (draggedCrossover))
            parameter->endChangeGesture();

    draggedCrossover = -1;
    repaint();
}

} // namespace Kestrelon
