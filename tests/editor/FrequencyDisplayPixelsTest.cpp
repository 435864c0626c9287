/*
 * Checks that the frequency display's painted pixels exactly equal a direct reference drawing. The
 * reference paints, in order, the background, band tints, legend, dB grid, spectrum glow clipped
 * to the plot, input and output curves, mute/solo badges, crossover handles with labels, and the
 * frequency scale. `render` paints either drawing into an RGB software image at a chosen scale,
 * origin and clip, and `differingPixels` counts mismatches. `DisplayPixelsTest` drives the
 * fixture's display with deterministic audio and animation ticks, and also checks still-layer
 * repaints and partial repaints. `EditorPixelsTest` compares the real editor with a copy whose
 * display area is painted by the reference instead.
 */
#include "FrequencyDisplayFixture.h"

#include <editor/KestrelonLookAndFeel.h>

// The display's drawing, frame by frame, against a plain rendering of the drawing layer by layer:
// however the display produces its pixels, they are these pixels.

namespace
{

using namespace KestrelonTest;
using Kestrelon::KestrelonLookAndFeel;

// Indexed by band 0 to 3; each colour tints its band's column and colours that band's spectrum
// gradient, glow and bottom strip.
const juce::Colour bandColours[] { juce::Colour (0xFF77CDA5), juce::Colour (0xFF79ADE5), juce::Colour (0xFFB79ADE),
                                   juce::Colour (0xFFE3AA77) };

struct BandStates
{
    // Value-initialised, so every band starts neither muted nor soloed.
    std::array<bool, 4> muted {}, soloed {};
};

/** The display's drawing in the most direct form: every layer in order over the editor's background,
    each glow stroking the whole output curve. */
void paintReference (juce::Graphics& g, const Display& display, const BandStates& bands)
{
    g.fillAll (juce::Colour (0xFF11161C)); // the editor's background, behind the display

    const auto plot = display.getPlotArea();

    // An empty plot leaves only the background, so the legend, grid and everything after it are
    // skipped as well.
    if (plot.getWidth() <= 0.0f || plot.getHeight() <= 0.0f)
        return;

    const auto x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    const auto right = plot.getRight(), bottom = plot.getBottom();
    const auto xOf = [plot] (float hz) { return Display::frequencyToX (hz, plot); };
    const auto yOf = [plot] (float db) { return Display::decibelsToY (db, plot); };

    // Five x positions bounding four columns: band b spans edges[b] to edges[b + 1], from the
    // plot's left edge through the three crossovers to its right edge.
    const float edges[] { x, xOf (display.getCrossoverHz (0)), xOf (display.getCrossoverHz (1)),
                          xOf (display.getCrossoverHz (2)), right };
    const auto anySoloed = std::find (bands.soloed.begin(), bands.soloed.end(), true) != bands.soloed.end();
    float emphasis[4];

    // A mute gives 0.18 whether or not the band is soloed. Otherwise, while any band is soloed,
    // soloed bands get 1.2 and the rest 0.18; with no solo every band gets 1.0. Example: band 1
    // soloed and band 2 muted gives {0.18, 1.2, 0.18, 0.18}.
    for (size_t b = 0; b < 4; ++b)
        emphasis[b] = bands.muted[b] ? 0.18f : anySoloed ? (bands.soloed[b] ? 1.2f : 0.18f) : 1.0f;

    // Band tints.
    for (size_t b = 0; b < 4; ++b)
    {
        const auto cw = edges[b + 1] - edges[b];

        // A column of zero or negative width (crossovers coinciding or out of order) draws nothing
        // in this layer.
        if (cw <= 0.0f)
            continue;

        // A faint tint over the column's full height plus a 1 px strip along the plot's bottom
        // edge, both scaled by emphasis; a soloed band's tint alpha is 0.045 × 1.2 = 0.054.
        g.setColour (bandColours[b].withAlpha (0.045f * emphasis[b]));
        g.fillRect (juce::Rectangle<float> (edges[b], y, cw, h));
        g.setColour (bandColours[b].withAlpha (0.45f * emphasis[b]));
        g.fillRect (juce::Rectangle<float> (edges[b], bottom - 1.0f, cw, 1.0f));
    }

    // Legend.
    g.setFont (KestrelonLookAndFeel::getMainFont (10.0f));
    // The legend sits at fixed display coordinates, independent of the plot area.
    g.setColour (juce::Colour (0xFF9AAAB9));
    g.drawLine (20.0f, 9.0f, 36.0f, 9.0f, 1.2f);
    g.drawText ("INPUT", juce::Rectangle<int> (42, 0, 42, 18), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xFF65DDCD));
    g.drawLine (98.0f, 9.0f, 114.0f, 9.0f, 1.6f);
    g.drawText ("OUTPUT", juce::Rectangle<int> (120, 0, 52, 18), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xFF687988));
    g.drawText ("dBFS", juce::Rectangle<int> (display.getWidth() - 60, 0, 40, 18), juce::Justification::centredRight, true);

    // dB grid.
    g.setFont (KestrelonLookAndFeel::getMainFont (9.0f));

    for (const auto db : { 0, -24, -48, -72 })
    {
        // Each grid line is snapped to a whole pixel row; its label sits in a 12 px box just above
        // the line, right-aligned 2 px inside the plot's right edge.
        const auto gy = yOf ((float) db);
        g.setColour (juce::Colour (0x1A9AAAB9));
        g.drawHorizontalLine (juce::roundToInt (gy), x, right);
        g.setColour (juce::Colour (0xB2687988));
        g.drawText (juce::String (db), juce::Rectangle<float> (right - 25.0f, gy - 12.0f, 23.0f, 12.0f),
                    juce::Justification::centredRight, true);
    }

    // Spectrum.
    {
        // Saving state confines the plot clip to this block, so badges, handles and the scale
        // below can draw outside the plot.
        juce::Graphics::ScopedSaveState plotClip (g);
        g.reduceClipRegion (plot.toNearestInt());
        const auto& post = display.getDisplayPost();

        for (size_t b = 0; b < 4; ++b)
        {
            const auto cw = edges[b + 1] - edges[b];

            if (cw <= 0.0f)
                continue;

            // Starting below the -72 dB floor used for k means a column containing no points gives
            // k = 0 and is skipped.
            auto peak = -84.0f;

            for (int i = 0; i < Display::numPoints; ++i)
            {
                // Point i is placed at x + i·w/255, so point 0 sits on the plot's left edge and
                // point 255 on its right. Because both comparisons are inclusive, a point exactly
                // on a crossover counts for both neighbouring columns.
                const auto xi = x + (float) i * w / 255.0f;

                if (xi >= edges[b] && xi <= edges[b + 1])
                    peak = std::max (peak, post[(size_t) i]);
            }

            // Maps the column's peak from -72..-12 dB onto 0..1, then scales by emphasis. Example:
            // a peak of -42 dB gives 30/60 = 0.5, which becomes 0.6 when soloed and 0.09 when
            // muted.
            const auto k = juce::jlimit (0.0f, 1.0f, (peak + 72.0f) / 60.0f) * emphasis[b];

            if (k <= 0.0f)
                continue;

            // This per-column save state undoes the column clip at each iteration's end, so the
            // next column is not clipped by this one.
            juce::Graphics::ScopedSaveState columnClip (g);
            juce::Path column;
            column.addRectangle (edges[b], y, cw, h);
            g.reduceClipRegion (column);

            const auto centreX = edges[b] + cw / 2.0f;
            // A vertical gradient at the column centre, running from the peak's height down to the
            // plot bottom.
            g.setGradientFill ({ bandColours[b].withAlpha (0.3f * k), centreX, yOf (peak),
                                 bandColours[b].withAlpha (0.015f * k), centreX, bottom, false });
            g.fillPath (display.getPostFill());
            // After the fill, the clip also takes in the output fill path, so the glow strokes
            // show only under the output curve and inside this column.
            g.reduceClipRegion (display.getPostFill());
            g.setColour (bandColours[b].withAlpha (0.075f * k));

            // Three overlapping strokes in the same translucent colour stack up, so the glow is
            // densest nearest the curve.
            for (const auto thickness : { 32.0f, 18.0f, 8.0f })
                g.strokePath (display.getPostCurve(),
                              juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }

        // The curves are drawn once, after all columns and still inside the plot clip: the input
        // line first, then a wide faint halo and a thin bright line for the output.
        g.setColour (juce::Colour (0xB89AAAB9));
        g.strokePath (display.getPreCurve(), juce::PathStrokeType (1.2f));
        g.setColour (juce::Colour (0x1465DDCD));
        g.strokePath (display.getPostCurve(), juce::PathStrokeType (4.5f));
        g.setColour (juce::Colour (0xF265DDCD));
        g.strokePath (display.getPostCurve(), juce::PathStrokeType (1.6f));
    }

    // Badges.
    for (size_t b = 0; b < 4; ++b)
    {
        const auto cw = edges[b + 1] - edges[b];

        // Badges appear only for muted bands, or for every band while any is soloed; with no mute
        // and no solo this layer draws nothing.
        if (! (bands.muted[b] || anySoloed) || cw <= 0.0f)
            continue;

        const auto muted = bands.muted[b];
        // Dimmed means some other band is soloed and this one is neither muted nor soloed; a mute
        // takes precedence over a solo.
        const auto dimmed = ! muted && ! bands.soloed[b];

        // Muted and dimmed columns get a dark overlay across the plot's height; a soloed column
        // stays uncovered.
        if (muted || dimmed)
        {
            g.setColour (juce::Colour (0xC711161C));
            g.fillRect (juce::Rectangle<float> (edges[b], y, cw, h));
        }

        g.setColour (juce::Colour (muted ? 0x80EF4444 : dimmed ? 0x80687988 : 0xE6F59E0B));
        // A 2 px bar along the top of the column, coloured by its state.
        g.fillRect (juce::Rectangle<float> (edges[b], y, cw, 2.0f));
        g.setFont (KestrelonLookAndFeel::getMainFont (10.0f));
        g.setColour (juce::Colour (muted ? 0xFFEF4444 : dimmed ? 0xFF687988 : 0xFFF59E0B));

        // The text is drawn only when the column is at least 54 px wide; the box is inset 6 px on
        // each side.
        if (cw >= 54.0f)
            g.drawText (muted ? "MUTED" : dimmed ? "DIMMED" : "SOLO",
                        juce::Rectangle<float> (edges[b] + 6.0f, y + 7.0f, std::max (0.0f, cw - 12.0f), 16.0f),
                        juce::Justification::centred, true);
    }

    // Crossover handles.
    const Crossovers crossovers { display.getCrossoverHz (0), display.getCrossoverHz (1), display.getCrossoverHz (2) };
    // Each returned value is the left x of a 76 × 18 label box at y = 20, as the drawText call
    // below uses it.
    const auto boxes = Display::placeLabelBoxes (crossovers, plot, (float) display.getWidth());
    const auto midY = y + h / 2.0f;

    for (int k = 0; k < 3; ++k)
    {
        const auto cx = xOf (crossovers[(size_t) k]);
        const auto xi = juce::roundToInt (cx);
        // A handle is highlighted when it is the one being dragged or the one hovered.
        const auto active = k == display.getDraggedCrossover() || k == display.getHoveredCrossover();

        g.setColour (juce::Colour (active ? 0xD965DDCD : 0x669AAAB9));
        // The handle line is snapped to the rounded pixel column xi, and the two grip lines are
        // offset from that same column.
        g.drawVerticalLine (xi, y, bottom);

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
        g.drawText (Display::crossoverLabelText (crossovers[(size_t) k]), juce::Rectangle<float> (box, 20.0f, 76.0f, 18.0f),
                    juce::Justification::centred, true);

        // Box centre = box + 38, half of the 76 px width. A leader runs from the box's bottom (20
        // + 18 = 38) to the plot top only when that centre is more than 1 px from the handle, i.e.
        // when the label box does not sit centred on its handle.
        if (std::abs (box + 38.0f - cx) > 1.0f)
        {
            g.setColour (juce::Colour (active ? 0x4C65DDCD : 0x4C9AAAB9));
            g.drawLine (box + 38.0f, 38.0f, cx, y, 1.0f);
        }
    }

    // Frequency scale.
    g.setFont (KestrelonLookAndFeel::getMainFont (11.0f));
    g.setColour (juce::Colour (0xFF687988));
    const std::pair<float, const char*> ticks[] { { 20.0f, "20" },    { 50.0f, "50" },   { 100.0f, "100" }, { 200.0f, "200" },
                                                  { 500.0f, "500" },  { 1000.0f, "1k" }, { 2000.0f, "2k" }, { 5000.0f, "5k" },
                                                  { 10000.0f, "10k" }, { 20000.0f, "20k" } };

    // Labels go below the plot in 40 px boxes centred on each tick frequency, drawn without
    // ellipsis truncation.
    for (const auto& [hz, text] : ticks)
        g.drawText (text, juce::Rectangle<float> (xOf (hz) - 20.0f, bottom + 2.0f, 40.0f, 14.0f), juce::Justification::centred, false);
}

/** Where and how large a frame is drawn: the scale of the screen, the display's place in the image (its
    place in the editor window, or an odd one that puts it on half pixels at 1.5x), and the part of it a
    repaint covers (empty for the whole display). The partial repaints come first at each scale, so that
    the display may have to build what it reuses while only a part of it is being repainted. */
struct Placement
{
    // Device scale applied before the origin shift.
    float scale;
    // Offset of the display in the image, in unscaled units.
    juce::Point<int> origin;
    // Repaint clip in display coordinates; empty means the whole display.
    juce::Rectangle<int> area;
};

// Around the middle handle, on the 1 kHz crossover of the default state.
const juce::Rectangle<int> handleArea { 500, 60, 30, 60 };
const juce::Rectangle<int> scaleCorner { 0, 120, 260, 56 };

// Origin (21, 67) at 1.5x puts the display at 31.5, 100.5 device pixels, which are half pixels.
// Origin (20, 68) gives 30, 102, which are whole pixels.
const Placement placements[] {
    { 1.0f, { 0, 0 }, handleArea },   { 1.0f, { 0, 0 }, {} },   { 1.0f, { 20, 68 }, {} },  { 1.0f, { 21, 67 }, scaleCorner },
    { 2.0f, { 0, 0 }, handleArea },   { 2.0f, { 0, 0 }, {} },   { 2.0f, { 20, 68 }, {} },  { 2.0f, { 21, 67 }, scaleCorner },
    { 1.5f, { 21, 67 }, handleArea }, { 1.5f, { 21, 67 }, {} }, { 1.5f, { 20, 68 }, {} }, { 1.5f, { 0, 0 }, scaleCorner },
};

// Text for failure messages; the repaint area is mentioned only when there is one.
juce::String describe (Placement placement)
{
    return "at " + juce::String (placement.scale) + "x, origin " + placement.origin.toString()
         + (placement.area.isEmpty() ? juce::String() : ", repainting " + placement.area.toString());
}

template <typename Paint>
juce::Image render (const Display& display, Placement placement, Paint&& paint)
{
    // The image spans from (0, 0) to the display's bounds' bottom-right corner plus the origin,
    // all times the scale, so the whole placed display fits inside it.
    const auto size = (display.getBounds().getBottomRight() + placement.origin).toFloat() * placement.scale;
    // Cleared RGB software images, so both drawings start from identical pixels and go through the
    // same renderer.
    juce::Image image (juce::Image::RGB, juce::roundToInt (size.x), juce::roundToInt (size.y), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (placement.scale));
    // The transform is added first, so this origin is in unscaled units and is multiplied by the
    // scale.
    g.setOrigin (placement.origin);
    // Clips to the repaint area, or to the whole display when the area is empty.
    g.reduceClipRegion (placement.area.isEmpty() ? display.getLocalBounds() : placement.area);
    paint (g);
    return image;
}

// Expects two images of the same size, which `render` gives for one display and placement; pixels
// must match exactly, with no tolerance.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    auto count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                ++count;

    return count;
}

class DisplayPixelsTest : public DisplayTest
{
protected:
    BandStates bandStates()
    {
        BandStates states;

        for (int b = 0; b < 4; ++b)
        {
            // Reads each band's mute and solo through the fixture, treating any value above 0.5 as
            // on.
            states.muted[(size_t) b] = plain (Kestrelon::ParameterIDs::band (b, Kestrelon::BandParameter::mute)) > 0.5f;
            states.soloed[(size_t) b] = plain (Kestrelon::ParameterIDs::band (b, Kestrelon::BandParameter::solo)) > 0.5f;
        }

        return states;
    }

    /** Noise and three tones at the input; the output the same, driven into a soft clip. */
    void feedMusic (float gain, int frame)
    {
        // Input sample at index i of this frame: three tones plus noise, scaled by gain.
        const auto sample = [gain, frame] (int channel, int i)
        {
            auto& random = noiseSource (channel, frame);
            // Time keeps counting across frames (frame × frame size + i at 48 kHz), so the tones'
            // phase carries on from one frame to the next.
            const auto t = (double) (frame * SpectrumFrame::size + i) / 48000.0;
            const auto tones = 0.25 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                             + 0.12 * std::sin (juce::MathConstants<double>::twoPi * 1250.0 * t)
                             + 0.06 * std::sin (juce::MathConstants<double>::twoPi * 7000.0 * t);
            return gain * ((float) tones + 0.05f * (2.0f * random.nextFloat() - 1.0f));
        };

        // The output generator recomputes the input sample and soft-clips it with tanh(3x). The
        // noise source is reseeded on every call, so the input and output see the same noise.
        feedFrame (sample, [&] (int channel, int i) { return std::tanh (3.0f * sample (channel, i)); });
    }

    static juce::Random& noiseSource (int channel, int frame)
    {
        static juce::Random random;
        // Seed frame × 2 + channel differs for each channel and frame, and is reset on every call
        // so results do not depend on call order.
        random.setSeed (frame * 2 + channel);
        return random;
    }

    /** Every placement of the frame as the display draws it against the reference; the number of differing pixels. */
    void expectFrameMatches (const juce::String& state, int frame)
    {
        const auto bands = bandStates();

        for (const auto& placement : placements)
        {
            const auto drawn = render (display, placement, [this] (juce::Graphics& g)
            {
                // Puts the editor's background behind a display that is not opaque, matching the
                // reference, which always fills it.
                if (! display.isOpaque()) // the editor paints its background behind a display that does not
                    g.fillAll (juce::Colour (0xFF11161C));

                display.paint (g);
            });
            // Band states are read once beforehand, so both drawings of each placement use the
            // same mute and solo state.
            const auto reference = render (display, placement, [&] (juce::Graphics& g) { paintReference (g, display, bands); });
            EXPECT_EQ (differingPixels (drawn, reference), 0) << state << ", frame " << frame << ", " << describe (placement);
        }
    }

    int differingFromReference (Placement placement)
    {
        const auto bands = bandStates();
        // Unlike `expectFrameMatches`, no background is filled behind the display here.
        const auto drawn = render (display, placement, [this] (juce::Graphics& g) { display.paint (g); });
        const auto reference = render (display, placement, [&] (juce::Graphics& g) { paintReference (g, display, bands); });
        return differingPixels (drawn, reference);
    }
};

TEST_F (DisplayPixelsTest, EveryFrameInEveryStateIsTheReferenceDrawingPixelForPixel)
{
    struct State
    {
        const char* name;
        Crossovers crossovers;
        const char* switchedOn; // a band's solo or mute, or nothing
        float gain;
        bool audio;
    };

    // The moved crossovers sit on the tones, so the steepest slopes of the curve meet the column edges.
    const State states[] {
        { "default", defaultCrossovers, nullptr, 1.0f, true },
        { "moved crossovers", { 110.0f, 1250.0f, 7000.0f }, nullptr, 1.0f, true },
        { "a soloed band", defaultCrossovers, "band1_solo", 1.0f, true },
        { "a muted band", defaultCrossovers, "band2_mute", 1.0f, true },
        { "loud input", defaultCrossovers, nullptr, 8.0f, true },
        { "audio stopped", defaultCrossovers, nullptr, 1.0f, false },
    };

    constexpr int framesPerState = 5;
    // The frame counter runs across all states, so each state gets fresh noise seeds and continued
    // tone phase.
    auto frame = 0;

    for (const auto& state : states)
    {
        setCrossovers (state.crossovers);

        // Both switches are set on each state, so only the state's named switch is on and the
        // previous state's switch is cleared.
        for (const auto* id : { "band1_solo", "band2_mute" })
            setPlain (id, state.switchedOn != nullptr && juce::String (id) == state.switchedOn ? 1.0f : 0.0f);

        for (int i = 0; i < framesPerState; ++i, ++frame)
        {
            if (state.audio)
                feedMusic (state.gain, frame);

            display.advanceAnimation (0.05f); // a long tick: the curves move a good way every frame
            expectFrameMatches (state.name, frame);
        }
    }
}

TEST_F (DisplayPixelsTest, AHoveredHandleOverTheGlowIsTheReferenceDrawing)
{
    for (int frame = 0; frame < 3; ++frame)
    {
        feedMusic (1.0f, frame);
        display.advanceAnimation (0.05f);
    }

    // Hovering the middle handle after three frames of music puts its highlight over an
    // already-built spectrum glow.
    display.mouseMove (mouseAt (display, handleX (1)));
    expectFrameMatches ("hovered handle", 0);
}

TEST_F (DisplayPixelsTest, WhatTheLayersUnderTheCurvesDependOnRedrawsThemAndNothingElseDoes)
{
    struct Change
    {
        const char* name;
        std::function<void()> apply;
        float scale;
        bool redraws;
    };

    // Changes apply cumulatively and in order. The last entry repeats 2x with no change, so it
    // checks that the layers built at the new scale are reused.
    const Change changes[] {
        { "the spectrum moving", [this] { feedMusic (2.0f, 7); }, 1.0f, false },
        { "a handle hovered", [this] { display.mouseMove (mouseAt (display, handleX (2))); }, 1.0f, false },
        { "a crossover moved", [this] { setCrossovers ({ 150.0f, 1000.0f, 5000.0f }); }, 1.0f, true },
        { "a band muted", [this] { setPlain ("band3_mute", 1.0f); }, 1.0f, true },
        { "a band soloed", [this] { setPlain ("band0_solo", 1.0f); }, 1.0f, true },
        { "the solo released", [this] { setPlain ("band0_solo", 0.0f); }, 1.0f, true },
        { "a new size", [this] { display.setSize (860, 150); }, 1.0f, true },
        { "a new scale", [] {}, 2.0f, true },
        { "nothing at the new scale", [] {}, 2.0f, false },
    };

    for (int frame = 0; frame < 3; ++frame)
    {
        feedMusic (1.0f, frame);
        display.advanceAnimation (0.05f);
    }

    // A baseline check at 1x before any paint counts are compared.
    ASSERT_EQ (differingFromReference ({ 1.0f, { 20, 68 }, {} }), 0);

    for (const auto& change : changes)
    {
        const auto paintsBefore = display.getStillLayers().getPaintCount();
        change.apply();
        display.advanceAnimation (0.05f);

        EXPECT_EQ (differingFromReference ({ change.scale, { 20, 68 }, {} }), 0) << change.name;
        // A change that should redraw the still layers must paint them exactly once; any other
        // change must not paint them at all.
        EXPECT_EQ (display.getStillLayers().getPaintCount() - paintsBefore, change.redraws ? 1 : 0) << change.name;
    }
}

TEST_F (DisplayPixelsTest, RepaintingOnlyWhatTheDisplayAsksForGivesTheWholeNextFrame)
{
    // Collects the areas the display asks to have repainted.
    RepaintRecorder repaints (display);

    for (const auto& placement : { Placement { 1.0f, { 20, 68 }, {} }, Placement { 2.0f, { 20, 68 }, {} },
                                   Placement { 1.5f, { 21, 67 }, {} } })
    {
        // `shown` persists across frames and is updated only inside requested areas, so an area
        // the display fails to request keeps stale pixels that differ from the reference.
        auto shown = render (display, placement, [this] (juce::Graphics& g) { display.paint (g); });

        for (int frame = 0; frame < 6; ++frame)
        {
            // Loud, then silent: the curves rise and fall across the whole plot.
            feedMusic (frame < 3 ? 4.0f : 0.0f, frame);
            repaints.clear();
            display.advanceAnimation (0.05f);

            {
                juce::Graphics g (shown);
                g.addTransform (juce::AffineTransform::scale (placement.scale));
                g.setOrigin (placement.origin);
                juce::RectangleList<int> asked;

                for (const auto& area : repaints.getAreas())
                    asked.add (area.getIntersection (display.getLocalBounds()));

                // Paints only when the requested region is non-empty after clipping.
                if (g.reduceClipRegion (asked))
                    display.paint (g);
            }

            const auto bands = bandStates();
            const auto reference = render (display, placement, [&] (juce::Graphics& g) { paintReference (g, display, bands); });
            EXPECT_EQ (differingPixels (shown, reference), 0) << "frame " << frame << ", " << describe (placement);
        }
    }
}

/** The whole editor, painted as its window paints it, against the editor with the display's place
    painted by the reference drawing instead. */
class EditorPixelsTest : public ::testing::Test
{
protected:
    EditorPixelsTest()
    {
        // The processor is prepared at 48 kHz with 512-sample blocks before any block is played.
        processor.prepareToPlay (48000.0, 512);

        // The display is found among the editor's direct children; if none is found it stays null,
        // which the test asserts.
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<Display*> (child))
                display = found;
    }

    void playFrames (int frames)
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (3);

        // Each frame plays two 512-sample blocks and then advances the display one tick.
        for (int f = 0; f < frames; ++f)
        {
            for (int n = 0; n < 2; ++n, ++blocks)
            {
                for (int i = 0; i < 512; ++i)
                {
                    // `blocks` persists across calls, so tone phase continues between calls; the
                    // noise generator is reseeded with 3 on each call.
                    const auto t = (double) (blocks * 512 + i) / 48000.0;
                    const auto tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 180.0 * t)
                                    + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 3300.0 * t);

                    for (int channel = 0; channel < 2; ++channel)
                        block.setSample (channel, i, (float) tone + 0.04f * (2.0f * random.nextFloat() - 1.0f));
                }

                processor.processBlock (block, midi);
            }

            display->advanceAnimation (0.05f);
        }
    }

    template <typename Paint>
    juce::Image renderEditor (float scale, juce::Rectangle<int> area, Paint&& paint)
    {
        // There is no origin shift here: the image covers the editor at the given scale, and the
        // area is in editor coordinates.
        juce::Image image (juce::Image::RGB, juce::roundToInt ((float) editor->getWidth() * scale),
                           juce::roundToInt ((float) editor->getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        paint (g);
        return image;
    }

    void expectEditorMatches (const juce::String& state)
    {
        BandStates bands;

        for (int b = 0; b < 4; ++b)
        {
            // Reads band states straight from the processor's raw parameter values.
            const auto isOn = [this, b] (Kestrelon::BandParameter parameter)
            { return processor.apvts.getRawParameterValue (Kestrelon::ParameterIDs::band (b, parameter))->load() > 0.5f; };
            bands.muted[(size_t) b] = isOn (Kestrelon::BandParameter::mute);
            bands.soloed[(size_t) b] = isOn (Kestrelon::BandParameter::solo);
        }

        const auto place = display->getBounds();
        // The first crossover's handle x, in display coordinates, is used to centre the second
        // area.
        const auto handle = Display::frequencyToX (display->getCrossoverHz (0), display->getPlotArea());

        // The whole window; a handle's neighbourhood; a strip across the display's lower edge into the
        // band controls below; a strip across its left edge.
        const juce::Rectangle<int> areas[] {
            editor->getLocalBounds(),
            { place.getX() + juce::roundToInt (handle) - 14, place.getY() + 60, 28, 70 },
            { place.getX() + 200, place.getBottom() - 30, 300, 80 },
            { 0, place.getY() + 10, place.getX() + 60, 50 },
        };

        for (const auto scale : { 1.0f, 2.0f, 1.5f })
            for (const auto& area : areas)
            {
                const auto drawn = renderEditor (scale, area, [this] (juce::Graphics& g) { editor->paintEntireComponent (g, false); });

                // Hiding the display makes the editor paint without it. The reference then paints
                // at the display's position, clipped to its bounds, and visibility is restored
                // before the comparison.
                display->setVisible (false);
                const auto reference = renderEditor (scale, area, [&] (juce::Graphics& g)
                {
                    editor->paintEntireComponent (g, false);
                    g.setOrigin (place.getPosition());
                    g.reduceClipRegion (display->getLocalBounds());
                    paintReference (g, *display, bands);
                });
                display->setVisible (true);

                EXPECT_EQ (differingPixels (drawn, reference), 0) << state << ", at " << scale << "x, repainting " << area.toString();
            }
    }

    // Declared before `editor`, so the processor is constructed before the editor it creates and
    // destroyed after it.
    KestrelonProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditorIfNeeded() };
    Display* display = nullptr;
    // Total blocks played, giving the time base for the tones.
    long long blocks = 0;
};

TEST_F (EditorPixelsTest, TheDisplayInsideTheEditorIsTheReferenceDrawingOverEveryRepaint)
{
    ASSERT_NE (display, nullptr);
    // Opacity is expected here because the reference editor render fills nothing behind the
    // display.
    EXPECT_TRUE (display->isOpaque());

    playFrames (4);
    expectEditorMatches ("default");

    // Sets the normalised value, which the display reads through the same parameters.
    processor.apvts.getParameter ("band1_solo")->setValueNotifyingHost (1.0f);
    playFrames (2);
    expectEditorMatches ("a soloed band");

    processor.apvts.getParameter ("band1_solo")->setValueNotifyingHost (0.0f);
    processor.apvts.getParameter ("band2_mute")->setValueNotifyingHost (1.0f);
    // The muted band and the hovered first handle are set together, so this state shows both a
    // mute badge and a highlighted handle.
    display->mouseMove (mouseAt (*display, Display::frequencyToX (display->getCrossoverHz (0), display->getPlotArea())));
    playFrames (2);
    expectEditorMatches ("a muted band and a hovered handle");
}

} // namespace
