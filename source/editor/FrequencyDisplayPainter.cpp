/*
 * Draws the frequency display from a Scene snapshot of sizes, curves, crossovers and mute and solo
 * flags. paint turns the crossovers into band edges in x and the mute and solo flags into one
 * emphasis factor per band, then hands both to every layer. The still layers (background, band
 * tints, legend, dB grid, frequency scale) go through the stillLayers cache, along with the
 * flattened edges and factors, and are drawn directly when its draw call returns false. The
 * spectrum with its per-band glow, then the mute and solo badges, then the crossover handles are
 * painted on top on every call, in that order.
 */
#include "FrequencyDisplayPainter.h"

#include "Constants.h"
#include "FrequencyDisplayComponent.h"
#include "KestrelonLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Kestrelon
{

namespace
{
    using Display = FrequencyDisplayComponent;
    using Scene = FrequencyDisplayPainter::Scene;
    // The plot's left edge, the crossovers' x, its right edge.
    using BandEdges = std::array<float, Parameters::numBands + 1>;
    using BandFactors = std::array<float, Parameters::numBands>;

    constexpr int numBands = Parameters::numBands;
    constexpr int numCrossovers = Parameters::numCrossovers;

    // Stroke widths for each band's glow, widest first; every stroke uses the same low alpha and
    // is centred on the same curve, so where they overlap near the curve the glow builds up.
    constexpr float glowThicknesses[] { 32.0f, 18.0f, 8.0f };

    // A stroke's outline lies within half its width of the curve, so a stretch of the curve strokes like the
    // whole except within that distance of its ends: it runs this far past a column on both sides (half
    // the stroke's width, one pixel for the column's partly covered edge pixel and one to spare). The fill
    // under a stretch is the whole's fill except at its two vertical sides, so it needs only the two pixels.
    constexpr float reachPastColumn (float strokeWidth) { return strokeWidth / 2.0f + 2.0f; }

    // Each column gets a faint wash at 0.045 times its emphasis and a one-pixel line on the plot's
    // bottom edge at 0.45 times it; at full emphasis that is alpha 0.045 and 0.45.
    void paintBandTints (juce::Graphics& g, const Scene& scene, const BandEdges& edges, const BandFactors& emphasis)
    {
        for (size_t b = 0; b < (size_t) numBands; ++b)
        {
            const auto width = edges[b + 1] - edges[b];

            // Columns of zero or negative width, from crossovers that coincide or sit out of order
            // in x, draw nothing.
            if (width <= 0.0f)
                continue;

            const auto colour = Constants::kBandColours[b];
            g.setColour (colour.withAlpha (0.045f * emphasis[b]));
            g.fillRect (juce::Rectangle<float> (edges[b], scene.plot.getY(), width, scene.plot.getHeight()));
            g.setColour (colour.withAlpha (0.45f * emphasis[b]));
            g.fillRect (juce::Rectangle<float> (edges[b], scene.plot.getBottom() - 1.0f, width, 1.0f));
        }
    }

    // Fixed pixel positions in an 18-pixel row at the top of the component; only the dBFS caption
    // follows the width, ending 20 pixels from the right edge.
    void paintLegend (juce::Graphics& g, const Scene& scene)
    {
        g.setFont (KestrelonLookAndFeel::getMainFont (10.0f));

        g.setColour (Constants::kDimText);
        g.drawLine (20.0f, 9.0f, 36.0f, 9.0f, 1.2f);
        g.drawText ("INPUT", juce::Rectangle<int> (42, 0, 42, 18), juce::Justification::centredLeft, true);

        g.setColour (Constants::kAccent);
        g.drawLine (98.0f, 9.0f, 114.0f, 9.0f, 1.6f);
        g.drawText ("OUTPUT", juce::Rectangle<int> (120, 0, 52, 18), juce::Justification::centredLeft, true);

        g.setColour (Constants::kFaintText);
        g.drawText ("dBFS", juce::Rectangle<int> (scene.size.x - 60, 0, 40, 18), juce::Justification::centredRight, true);
    }

    void paintGrid (juce::Graphics& g, const Scene& scene)
    {
        g.setFont (KestrelonLookAndFeel::getMainFont (9.0f));

        // Labels sit in a 12-pixel box just above each line, right-aligned 2 pixels inside the
        // plot's right edge.
        for (const auto db : { 0, -24, -48, -72 })
        {
            const auto gy = Display::decibelsToY ((float) db, scene.plot);
            g.setColour (juce::Colour (0x1A9AAAB9));
            g.drawHorizontalLine (juce::roundToInt (gy), scene.plot.getX(), scene.plot.getRight());
            g.setColour (juce::Colour (0xB2687988));
            g.drawText (juce::String (db), juce::Rectangle<float> (scene.plot.getRight() - 25.0f, gy - 12.0f, 23.0f, 12.0f),
                        juce::Justification::centredRight, true);
        }
    }

    void paintFrequencyScale (juce::Graphics& g, const Scene& scene)
    {
        struct Tick
        {
            float hz;
            const char* text;
        };

        // Each label is a 40-pixel box centred on its tick's x, 2 pixels below the plot; ellipsis
        // is turned off, so the text is never shortened.
        constexpr Tick ticks[] { { 20.0f, "20" },    { 50.0f, "50" },   { 100.0f, "100" },  { 200.0f, "200" },
                                 { 500.0f, "500" },  { 1000.0f, "1k" }, { 2000.0f, "2k" },  { 5000.0f, "5k" },
                                 { 10000.0f, "10k" }, { 20000.0f, "20k" } };

        g.setFont (KestrelonLookAndFeel::getMainFont (11.0f));
        g.setColour (Constants::kFaintText);

        for (const auto& tick : ticks)
            g.drawText (tick.text,
                        juce::Rectangle<float> (Display::frequencyToX (tick.hz, scene.plot) - 20.0f,
                                                scene.plot.getBottom() + 2.0f, 40.0f, 14.0f),
                        juce::Justification::centred, false);
    }

    void paintStillLayers (juce::Graphics& g, const Scene& scene, const BandEdges& edges, const BandFactors& emphasis)
    {
        // The frequency scale lies below the plot, where nothing later draws, so it can go with the layers under the
        // curves.
        g.fillAll (Constants::kBackground);
        paintBandTints (g, scene, edges, emphasis);
        paintLegend (g, scene);
        paintGrid (g, scene);
        paintFrequencyScale (g, scene);
    }

    void paintSpectrum (juce::Graphics& g, const Scene& scene, const BandEdges& edges, const BandFactors& emphasis)
    {
        // The plot clip holds until the function returns, so the input and output curves at its
        // end are also cut to the plot.
        juce::Graphics::ScopedSaveState plotClip (g);
        g.reduceClipRegion (scene.plot.toNearestInt());
        juce::Path sectionCurve, sectionFill;

        for (size_t b = 0; b < (size_t) numBands; ++b)
        {
            const auto left = edges[b];
            const auto width = edges[b + 1] - left;

            if (width <= 0.0f)
                continue;

            // Starting at the floor means a column too narrow to hold any display point gets k
            // below zero and is skipped.
            auto peak = Display::floorDb;

            for (int i = 0; i < Display::numPoints; ++i)
            {
                // Display points spread evenly across the plot's width, matching their even
                // spacing in log frequency; a point exactly on a shared edge counts for both
                // neighbouring bands.
                const auto xi = scene.plot.getX() + (float) i * scene.plot.getWidth() / (float) (Display::numPoints - 1);

                if (xi >= left && xi <= edges[b + 1])
                    peak = juce::jmax (peak, scene.displayPost[(size_t) i]);
            }

            // Maps the band's peak from -72 dB to -12 dB onto 0 to 1: a peak of -42 dB gives (-42
            // + 72) / 60 = 0.5, and at emphasis 1 the fill starts at alpha 0.3 * 0.5 = 0.15.
            const auto k = juce::jlimit (0.0f, 1.0f, (peak + 72.0f) / 60.0f) * emphasis[b];

            if (k <= 0.0f)
                continue;

            juce::Graphics::ScopedSaveState columnClip (g);
            juce::Path column;
            column.addRectangle (left, scene.plot.getY(), width, scene.plot.getHeight());
            g.reduceClipRegion (column);

            // Only the stretches of the curve that can reach the column, rather than the whole curve once per
            // band: inside the column the pixels are the same.
            scene.postCurvePoints.buildSection (left - reachPastColumn (0.0f), edges[b + 1] + reachPastColumn (0.0f),
                                                scene.plot.getBottom(), sectionCurve, sectionFill);

            const auto colour = Constants::kBandColours[b];
            const auto centreX = left + width / 2.0f;
            // The gradient runs down the column's centre from the y of the band's peak to the
            // plot's bottom, so louder bands start their fill higher.
            g.setGradientFill ({ colour.withAlpha (0.3f * k), centreX, Display::decibelsToY (peak, scene.plot),
                                 colour.withAlpha (0.015f * k), centreX, scene.plot.getBottom(), false });
            g.fillPath (sectionFill);

            // The glow stays under the output curve.
            g.reduceClipRegion (sectionFill);
            // From here the clip is the plot, the column and the area under the output curve
            // together.
            g.setColour (colour.withAlpha (0.075f * k));

            for (const auto thickness : glowThicknesses)
            {
                // Each width builds its own stretch, since a wider stroke needs the curve to reach
                // further past the column for its outline to match the whole curve's inside it.
                scene.postCurvePoints.buildSection (left - reachPastColumn (thickness),
                                                    edges[b + 1] + reachPastColumn (thickness), sectionCurve);
                g.strokePath (sectionCurve,
                              juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
            }
        }

        // After all bands: the input curve thin and dim, then the output curve twice, a wide faint
        // halo under a thin bright line, both above every band's glow.
        g.setColour (juce::Colour (0xB89AAAB9));
        g.strokePath (scene.preCurve, juce::PathStrokeType (1.2f));

        g.setColour (juce::Colour (0x1465DDCD));
        g.strokePath (scene.postCurve, juce::PathStrokeType (4.5f));
        g.setColour (juce::Colour (0xF265DDCD));
        g.strokePath (scene.postCurve, juce::PathStrokeType (1.6f));
    }

    void paintBadges (juce::Graphics& g, const Scene& scene, const BandEdges& edges)
    {
        // While any band is soloed, every band gets a badge, not only the muted ones.
        const auto anySoloed = std::find (scene.soloed.begin(), scene.soloed.end(), true) != scene.soloed.end();

        for (size_t b = 0; b < (size_t) numBands; ++b)
        {
            const auto left = edges[b];
            const auto width = edges[b + 1] - left;

            if (! (scene.muted[b] || anySoloed) || width <= 0.0f)
                continue;

            struct Badge
            {
                bool overlay;
                juce::Colour bar, text;
                const char* caption;
            };

            // Mute wins over solo: a muted band shows MUTED even if soloed, an unsoloed band under
            // an active solo shows DIMMED, and only the soloed band skips the darkening overlay.
            const auto badge = scene.muted[b]    ? Badge { true, juce::Colour (0x80EF4444), juce::Colour (0xFFEF4444), "MUTED" }
                             : ! scene.soloed[b] ? Badge { true, juce::Colour (0x80687988), juce::Colour (0xFF687988), "DIMMED" }
                                                 : Badge { false, juce::Colour (0xE6F59E0B), juce::Colour (0xFFF59E0B), "SOLO" };

            if (badge.overlay)
            {
                g.setColour (juce::Colour (0xC711161C));
                g.fillRect (juce::Rectangle<float> (left, scene.plot.getY(), width, scene.plot.getHeight()));
            }

            g.setColour (badge.bar);
            g.fillRect (juce::Rectangle<float> (left, scene.plot.getY(), width, 2.0f));

            g.setFont (KestrelonLookAndFeel::getMainFont (10.0f));
            g.setColour (badge.text);

            // The caption is dropped below 54 pixels, which leaves it at least 42 pixels between
            // its 6-pixel margins.
            if (width >= 54.0f)
                g.drawText (badge.caption,
                            juce::Rectangle<float> (left + 6.0f, scene.plot.getY() + 7.0f, juce::jmax (0.0f, width - 12.0f), 16.0f),
                            juce::Justification::centred, true);
        }
    }

    void paintHandles (juce::Graphics& g, const Scene& scene)
    {
        const auto boxes = Display::placeLabelBoxes (scene.crossoverHz, scene.plot, (float) scene.size.x);
        const auto midY = scene.plot.getY() + scene.plot.getHeight() / 2.0f;

        for (int k = 0; k < numCrossovers; ++k)
        {
            const auto cx = Display::frequencyToX (scene.crossoverHz[(size_t) k], scene.plot);
            const auto xi = juce::roundToInt (cx);
            // A handle is drawn highlighted while it is either dragged or hovered.
            const auto active = k == scene.draggedCrossover || k == scene.hoveredCrossover;

            g.setColour (juce::Colour (active ? 0xD965DDCD : 0x669AAAB9));
            g.drawVerticalLine (xi, scene.plot.getY(), scene.plot.getBottom());

            if (active)
            {
                g.setColour (juce::Colour (0x1265DDCD));
                g.fillRoundedRectangle (cx - 11.0f, midY - 17.0f, 22.0f, 34.0f, 9.0f);
                g.fillRoundedRectangle (cx - 8.0f, midY - 14.0f, 16.0f, 28.0f, 6.0f);
            }

            g.setColour (juce::Colour (active ? 0xFF65DDCD : 0xFF1B232C));
            g.fillRoundedRectangle (cx - 5.0f, midY - 11.0f, 10.0f, 22.0f, 3.0f);

            g.setColour (juce::Colour (active ? 0xFF11161C : 0xFF9AAAB9));
            // Two short grip lines, one pixel left and two right of the handle's line.
            g.drawVerticalLine (xi - 1, midY - 5.0f, midY + 5.0f);
            g.drawVerticalLine (xi + 2, midY - 5.0f, midY + 5.0f);

            const auto box = boxes[(size_t) k];
            g.setFont (KestrelonLookAndFeel::getMainFont (12.0f));
            g.setColour (juce::Colour (active ? 0xFF65DDCD : 0xFF9AAAB9));
            g.drawText (Display::crossoverLabelText (scene.crossoverHz[(size_t) k]),
                        juce::Rectangle<float> (box, 20.0f, Display::labelBoxWidth, 18.0f), juce::Justification::centred, true);

            const auto boxCentre = box + Display::labelBoxWidth / 2.0f;

            // The connector runs from the label box's bottom (20 + 18 = 38) to the plot's top, and
            // only when placeLabelBoxes has moved the box more than a pixel off its handle.
            if (std::abs (boxCentre - cx) > 1.0f)
            {
                g.setColour (juce::Colour (active ? 0x4C65DDCD : 0x4C9AAAB9));
                g.drawLine (boxCentre, 38.0f, cx, scene.plot.getY(), 1.0f);
            }
        }
    }
} // namespace

//==============================================================================
void FrequencyDisplayPainter::paint (juce::Graphics& g, const Scene& scene)
{
    // With an empty plot only the background is filled; nothing else is computed or drawn.
    if (scene.plot.getWidth() <= 0.0f || scene.plot.getHeight() <= 0.0f)
    {
        g.fillAll (Constants::kBackground);
        return;
    }

    // Band b spans edges[b] to edges[b + 1]: the plot's left edge, each crossover's x in order,
    // then the plot's right edge.
    BandEdges edges {};
    edges.front() = scene.plot.getX();
    edges.back() = scene.plot.getRight();

    for (size_t k = 0; k < (size_t) numCrossovers; ++k)
        edges[k + 1] = Display::frequencyToX (scene.crossoverHz[k], scene.plot);

    BandFactors emphasis {};

    for (int b = 0; b < numBands; ++b)
        emphasis[(size_t) b] = Display::emphasisFactor (b, scene.muted, scene.soloed);

    // Flattens the band edges, then the emphasis factors, into one list that goes with the size to
    // the still-layer cache; the vector is reused across calls.
    stillLayerInputs.assign (edges.begin(), edges.end());
    stillLayerInputs.insert (stillLayerInputs.end(), emphasis.begin(), emphasis.end());

    const auto paintStill = [&] (juce::Graphics& layers) { paintStillLayers (layers, scene, edges, emphasis); };

    if (! stillLayers.draw (g, scene.size, stillLayerInputs, paintStill))
        paintStill (g);

    // Order matters: the badges' overlay darkens the spectrum below it, and the handles come last
    // so they stay bright over any overlay.
    paintSpectrum (g, scene, edges, emphasis);
    paintBadges (g, scene, edges);
    paintHandles (g, scene);
}

} // namespace Kestrelon
