/*
 * Tests LevelMeterComponent by driving its timer by hand and reading its paintings back. It covers
 * the decibel-to-position mapping, how bars rise, fall and hold a peak from tick to tick, which
 * ticks repaint, and the fill colours and layout. setLevels only stores the levels and the tick
 * moves the bars, so each test calls setLevels, then ticks, then reads. Most tests use TallMeter,
 * a meter without a scale whose bars are 10000 rows tall, so a bar's height in rows divided by
 * 10000 gives its position. Each test builds its own meter, so no state passes from one test to
 * the next.
 */
#include <editor/Constants.h>
#include <editor/LevelMeterComponent.h>

#include "support/JucePrinters.h"
#include "support/PaintedImage.h"
#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Kestrelon::LevelMeterComponent;
using KestrelonTest::RepaintRecorder;

namespace
{

// The colours the meter is expected to paint: track for the unlit part of a bar, and three
// gradient stops for the fill. Empty rows are compared exactly against track, so an unlit bar must
// match it to the last bit.
const juce::Colour track { 0xFF293540 };
const juce::Colour teal { 0xFF57BFB2 };
const juce::Colour amber { 0xFFDAB575 };
const juce::Colour red { 0xFFE57570 };

/** The level that puts a bar at the given position. */
float levelForPosition (float position)
{
    // The inverse of the mapping in DecibelsToBarPosition, where positions span the 66 dB from -60
    // to +6. For example, position 0.5 gives 0.5 * 66 - 60 = -27 dB.
    return position * 66.0f - 60.0f;
}

// Tells whether anything was drawn in an area, since regions the meter leaves alone read as fully
// transparent.
bool hasInk (const juce::Image& image, juce::Rectangle<int> area)
{
    // Scans row by row and returns at the first painted pixel; an empty area returns false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;

    return false;
}

/** A band-strip style meter (no scale) with bars 10000 pixels high, so that positions on a bar
    can be read from the painting to a ten-thousandth. */
class TallMeter
{
public:
    static constexpr int barHeight = 10000;
    static constexpr int barBottom = 1 + barHeight; // the meter area starts 1 below the top
    static constexpr int leftColumn = 10;           // left bar is x 0 to 20, right bar x 22 to 42
    static constexpr int rightColumn = 32;
    // Two rows of the bar, 0.0002 in position: the slack every read-back comparison allows.
    static constexpr float tolerance = 2.0f / barHeight;

    // With the scale off only the two bars are drawn. The height leaves one row above the bar area
    // and one below it.
    TallMeter()
    {
        meter.setShowScale (false);
        meter.setBounds (0, 0, 42, barHeight + 2);
        meter.setVisible (true);
    }

    // Calls timerCallback directly, so each tick is one deterministic animation step without a
    // running timer.
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            meter.timerCallback();
    }

    struct Bar
    {
        float level; // top of the lit part
        float peak;  // top of the peak line, or of the lit part when there is no line
    };

    /** Reads one bar of the painting: the lit part grows up from the bottom, the peak line is
        the first row from the top that is not the bare track. */
    Bar read (int column)
    {
        // Paints afresh on every read, so the result reflects the latest tick.
        const auto image = KestrelonTest::paintedImage (meter);

        // Climbs from the bottom row while the pixel is lit. If rows 5001 to 10000 are lit, the
        // scan stops at row 5000, giving (10000 - 5000) / 10000 = 0.5. An empty bar stops at once
        // and reads 0.
        int row = barBottom - 1;
        while (row >= 1 && image.getPixelAt (column, row) != track)
            --row;

        // Walks down from the top to the first pixel that is not track. A line whose top is at row
        // 1 reads (10001 - 1) / 10000 = 1.0. If nothing is drawn, top reaches barBottom and the
        // result is 0.
        int top = 1;
        while (top < barBottom && image.getPixelAt (column, top) == track)
            ++top;

        return { (float) (barBottom - 1 - row) / barHeight, (float) (barBottom - top) / barHeight };
    }

    Bar left() { return read (leftColumn); }
    Bar right() { return read (rightColumn); }

    // Counts position up from the bottom row: 0.3 lands at about row 10000 - 3000 = 7000.
    juce::Colour pixelAtPosition (int column, float position)
    {
        return KestrelonTest::paintedImage (meter).getPixelAt (column, barBottom - 1 - (int) (position * barHeight));
    }

    LevelMeterComponent meter;
};

} // namespace

// Levels at or below -60 dB map to 0 and levels at or above +6 dB map to 1, with a straight line
// between. For example, -24 dB is 36 dB above the floor, which gives 36/66. The infinities clamp
// to the ends.
TEST (LevelMeterMapping, DecibelsToBarPosition)
{
    struct Case
    {
        float levelDb;
        float position;
    };

    const Case cases[] {
        { -100.0f, 0.0f },         { -60.0f, 0.0f },          { -24.0f, 36.0f / 66.0f }, { -12.0f, 48.0f / 66.0f },
        { 0.0f, 60.0f / 66.0f },   { 3.0f, 63.0f / 66.0f },   { 6.0f, 1.0f },            { 20.0f, 1.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },    { std::numeric_limits<float>::infinity(), 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (LevelMeterComponent::levelToPosition (c.levelDb), c.position) << c.levelDb << " dBFS";
}

// NaN fails every comparison, so this pins down that the mapping still gives 0 for it.
TEST (LevelMeterMapping, NotANumberReadsAsSilence)
{
    EXPECT_EQ (LevelMeterComponent::levelToPosition (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// A rise has no smoothing: the first tick after setLevels already shows the full height.
TEST (LevelMeterTicks, ARisingLevelIsShownInFullOnTheNextTick)
{
    TallMeter m;
    m.meter.setLevels (-12.0f, -24.0f);

    EXPECT_EQ (m.left().level, 0.0f) << "levels are picked up by the tick, not by setLevels";

    m.tick();
    EXPECT_NEAR (m.left().level, 48.0f / 66.0f, TallMeter::tolerance);
    EXPECT_NEAR (m.right().level, 36.0f / 66.0f, TallMeter::tolerance);
}

// Each tick moves a falling bar 30% of the way to its target, so after n ticks the position is
// target + (start - target) * 0.7^n. From 1 toward 0, two ticks give 0.49. A target of -100 dB
// behaves like -60 dB, since both map to 0.
TEST (LevelMeterTicks, AFallingBarCoversThirtyPercentOfTheGapPerTick)
{
    struct Case
    {
        float fromDb, toDb;
        int ticks;
        float expected;
    };

    const Case cases[] {
        { 6.0f, -60.0f, 1, 0.7f },
        { 6.0f, -60.0f, 2, 0.49f },
        { 6.0f, -100.0f, 3, 0.343f },
        { 6.0f, -24.0f, 1, 1.0f + 0.3f * (36.0f / 66.0f - 1.0f) },
        { 0.0f, -12.0f, 2, 48.0f / 66.0f + 0.49f * (12.0f / 66.0f) },
    };

    for (const auto& c : cases)
    {
        TallMeter m;
        // The first setLevels and tick place the bar at its starting height in one step, because
        // rises are immediate.
        m.meter.setLevels (c.fromDb, c.fromDb);
        m.tick();
        m.meter.setLevels (c.toDb, c.toDb);
        m.tick (c.ticks);

        EXPECT_NEAR (m.left().level, c.expected, TallMeter::tolerance) << c.fromDb << " to " << c.toDb << " dBFS, " << c.ticks << " ticks";
        EXPECT_NEAR (m.right().level, c.expected, TallMeter::tolerance) << c.fromDb << " to " << c.toDb << " dBFS, " << c.ticks << " ticks";
    }
}

// On the same tick the left bar falls to 0.7 under a peak still held at 1, while the right bar
// jumps to 60/66. Each channel keeps its own bar and peak.
TEST (LevelMeterTicks, ChannelsMoveIndependently)
{
    TallMeter m;
    m.meter.setLevels (6.0f, -60.0f);
    m.tick();
    m.meter.setLevels (-60.0f, 0.0f);
    m.tick();

    EXPECT_NEAR (m.left().level, 0.7f, TallMeter::tolerance);
    EXPECT_NEAR (m.left().peak, 1.0f, TallMeter::tolerance);
    EXPECT_NEAR (m.right().level, 60.0f / 66.0f, TallMeter::tolerance);
}

// After a drop the peak stays put for 30 ticks, then falls 0.02 per tick. Tick 40 is the tenth
// fall, 0.2 below the peak.
TEST (LevelMeterTicks, APeakHoldsForThirtyTicksThenFallsTwoHundredthsPerTick)
{
    const auto peak = 60.0f / 66.0f;

    struct Case
    {
        int ticksAfterDrop;
        float expectedPeak;
    };

    const Case cases[] { { 1, peak }, { 30, peak }, { 31, peak - 0.02f }, { 32, peak - 0.04f }, { 40, peak - 0.2f } };

    for (const auto& c : cases)
    {
        TallMeter m;
        m.meter.setLevels (0.0f, 0.0f);
        m.tick();
        m.meter.setLevels (-60.0f, -60.0f);
        m.tick (c.ticksAfterDrop);

        EXPECT_NEAR (m.left().peak, c.expectedPeak, TallMeter::tolerance) << c.ticksAfterDrop << " ticks after the drop";
    }
}

TEST (LevelMeterTicks, AConstantLevelKeepsThePeakOnTopOfTheBar)
{
    TallMeter m;
    m.meter.setLevels (-12.0f, -12.0f);
    m.tick (31); // one tick longer than the hold: only re-arming on every tick keeps the peak up

    EXPECT_NEAR (m.left().level, 48.0f / 66.0f, TallMeter::tolerance);

    m.meter.setLevels (-60.0f, -60.0f);
    m.tick(); // the bar drops away from the line, which was held all along

    // The bar has fallen to 0.7 * 48/66 ≈ 0.51, so the line at 48/66 is now separate and readable
    // as the peak.
    EXPECT_NEAR (m.left().peak, 48.0f / 66.0f, TallMeter::tolerance);
}

// The peak starts at 1.0. After 30 held ticks and 49 falls it stands at 1 - 0.98 = 0.02, while the
// bar, at 0.7^79, has long been at rest.
TEST (LevelMeterTicks, APeakFromTheTopIsGoneAfterFiftyFallingTicks)
{
    TallMeter m;
    m.meter.setLevels (6.0f, 6.0f);
    m.tick();
    m.meter.setLevels (-60.0f, -60.0f);
    m.tick (30 + 49);

    EXPECT_NEAR (m.left().peak, 0.02f, TallMeter::tolerance) << "still drawn after 49 falls";

    m.tick();
    EXPECT_EQ (m.left().peak, 0.0f) << "no line at or below 0.01";
    EXPECT_EQ (m.left().level, 0.0f);
}

// Both -80 and -60 dB map to 0, so a meter starting at rest has nothing to move on any of the 80
// ticks.
TEST (LevelMeterRepaint, ARestingMeterNeverRepaints)
{
    TallMeter m;
    RepaintRecorder repaints (m.meter);

    m.tick (40);
    m.meter.setLevels (-80.0f, -60.0f);
    m.tick (40);

    EXPECT_EQ (repaints.count(), 0u);
}

// Records for each of 100 ticks after a drop from the top whether any repaint happened, and checks
// that every repaint covers the whole component.
TEST (LevelMeterRepaint, RepaintsExactlyOnTheTicksThatMoveABarOrAPeak)
{
    TallMeter m;
    m.meter.setLevels (6.0f, 6.0f);
    m.tick();
    m.meter.setLevels (-60.0f, -60.0f);

    RepaintRecorder repaints (m.meter);
    // Slot 0 is a placeholder, so repainted[t] holds tick t.
    std::vector<bool> repainted (1, false); // index = tick after the drop

    for (int tick = 1; tick <= 100; ++tick)
    {
        // Cleared before each tick, so the count covers that tick alone.
        repaints.clear();
        m.tick();
        repainted.push_back (repaints.count() > 0);

        for (const auto& area : repaints.getAreas())
            EXPECT_EQ (area, m.meter.getLocalBounds());
    }

    // The bar falls to 0.7^25 = 0.000134 by tick 25 and is set to rest (below 0.0001) on tick 26.
    for (int tick = 1; tick <= 26; ++tick)
        EXPECT_TRUE (repainted[(size_t) tick]) << "tick " << tick << ": the bar moves";

    // Bar at rest, peak held: nothing moves.
    for (int tick = 27; tick <= 30; ++tick)
        EXPECT_FALSE (repainted[(size_t) tick]) << "tick " << tick << ": nothing moves";

    // The hold ends at tick 30, and ticks 31 to 80 are the fifty falls of 0.02 from 1.0. Tick 81
    // is not asserted either way.
    for (int tick = 31; tick <= 80; ++tick)
        EXPECT_TRUE (repainted[(size_t) tick]) << "tick " << tick << ": the peak falls";

    // Fifty falls of 0.02 in float leave a residue that the 51st clears; from then on all is at rest.
    for (int tick = 82; tick <= 100; ++tick)
        EXPECT_FALSE (repainted[(size_t) tick]) << "tick " << tick << ": at rest";
}

// The fixture starts without a scale, so turning it on is a change and must cause exactly one
// repaint.
TEST (LevelMeterRepaint, SwitchingTheScaleRepaints)
{
    TallMeter m;
    RepaintRecorder repaints (m.meter);

    m.meter.setShowScale (true);
    EXPECT_EQ (repaints.count(), 1u);
}

// After three ticks at position 0 no row is lit. Sampling every 97th row spans the bar without
// reading all 10000 rows, and ASSERT stops at the first mismatch.
TEST (LevelMeterPainting, EmptyBarsShowOnlyTheirTracks)
{
    TallMeter m;
    m.meter.setLevels (-60.0f, -60.0f);
    m.tick (3);

    const auto image = KestrelonTest::paintedImage (m.meter);

    for (int y = 1; y < TallMeter::barBottom; y += 97)
    {
        ASSERT_EQ (image.getPixelAt (TallMeter::leftColumn, y), track) << "row " << y;
        ASSERT_EQ (image.getPixelAt (TallMeter::rightColumn, y), track) << "row " << y;
    }
}

// The left level sits at position 0.0009, below the drawing threshold, so it stays blank; the
// right level at 0.0015 is drawn.
TEST (LevelMeterPainting, AFillBelowAThousandthIsNotDrawn)
{
    TallMeter m;
    m.meter.setLevels (levelForPosition (0.0009f), levelForPosition (0.0015f));
    m.tick();

    EXPECT_EQ (m.left().level, 0.0f);
    EXPECT_NEAR (m.right().level, 0.0015f, TallMeter::tolerance);
}

// Colours are sampled at fixed heights, mostly on a full bar. The gradient runs over the whole bar
// height, so a given height has the same colour however far the lit part reaches. The -30 dB case
// tops out near 0.4545, and 0.44 just below its top is still teal. The midpoint cases allow 2
// units for blending.
TEST (LevelMeterPainting, TheFillColoursAreTiedToTheBarNotToTheLitPart)
{
    struct Case
    {
        float levelDb;
        float position;
        juce::Colour expected;
        int tolerance;
    };

    const Case cases[] {
        { 6.0f, 0.02f, teal, 0 },
        { 6.0f, 0.30f, teal, 0 },
        { 6.0f, 0.65f, teal.interpolatedWith (amber, 0.5f), 2 },
        { 6.0f, 0.80f, amber, 0 },
        { 6.0f, 0.94f, amber.interpolatedWith (red, 0.5f), 2 },
        { -30.0f, 0.44f, teal, 0 }, // a low level is teal up to its top
    };

    for (const auto& c : cases)
    {
        TallMeter m;
        m.meter.setLevels (c.levelDb, c.levelDb);
        m.tick();

        const auto pixel = m.pixelAtPosition (TallMeter::leftColumn, c.position);
        EXPECT_TRUE (KestrelonTest::coloursMatch (pixel, c.expected, c.tolerance))
            << "at " << c.position << ": " << pixel.toDisplayString (true) << ", expected " << c.expected.toDisplayString (true);
    }
}

// The bar is set at the peak height and then dropped, so after one more tick it sits at 0.7 of the
// peak under the held line. The 0.95 case blends amber into red by (0.95 - 0.88) / 0.12 ≈ 0.58.
TEST (LevelMeterPainting, ThePeakLineIsTheBrightenedGradientColourAtThePeak)
{
    // brighter (0.3): each of red, green and blue becomes 255 - (255 - c) / 1.3, truncated.
    const auto brightened = [] (juce::Colour c)
    {
        const auto up = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / 1.3f); };
        return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()));
    };

    struct Case
    {
        float peak;
        juce::Colour expected;
    };

    const Case cases[] {
        { 0.30f, brightened (teal) },
        { 0.65f, brightened (teal.interpolatedWith (amber, 0.5f)) },
        { 0.80f, brightened (amber) },
        { 0.95f, brightened (amber.interpolatedWith (red, (0.95f - 0.88f) / 0.12f)) },
    };

    for (const auto& c : cases)
    {
        TallMeter m;
        m.meter.setLevels (levelForPosition (c.peak), -100.0f);
        m.tick();
        m.meter.setLevels (-100.0f, -100.0f);
        m.tick(); // the bar drops below the line; the line holds

        // Turns the peak into its row: 0.8 gives 10001 - 8000 = 2001. The rows two above and three
        // below must be bare track, which bounds the line's height.
        const auto row = (int) std::lround (TallMeter::barBottom - TallMeter::barHeight * c.peak);
        const auto image = KestrelonTest::paintedImage (m.meter);
        const auto pixel = image.getPixelAt (TallMeter::leftColumn, row);

        EXPECT_TRUE (KestrelonTest::coloursMatch (pixel, c.expected, 1))
            << "peak " << c.peak << ": " << pixel.toDisplayString (true) << ", expected " << c.expected.toDisplayString (true);
        EXPECT_EQ (image.getPixelAt (TallMeter::leftColumn, row - 2), track) << "the line is 1.5 pixels high";
        EXPECT_EQ (image.getPixelAt (TallMeter::leftColumn, row + 3), track) << "the line is 1.5 pixels high";
    }
}

// A default meter with its scale, at 32 by 70. Probes with {} expect transparent black, which is
// what a default juce::Colour holds.
TEST (LevelMeterPainting, TheEditorsMeterHasItsScaleTicksCaptionsAndBarsInPlace)
{
    LevelMeterComponent meter;
    meter.setBounds (0, 0, 32, 70);

    const auto image = KestrelonTest::paintedImage (meter);
    const auto dim = Kestrelon::Constants::kDimText;

    struct Probe
    {
        int x, y;
        juce::Colour expected;
        const char* what;
    };

    // The framework's path filling may leave an edge pixel a shade short of full cover: 2 of 255.
    const Probe probes[] {
        { 17, 6, dim, "0 dB tick" },          { 18, 6, dim, "0 dB tick" },         { 17, 16, dim, "-12 dB tick" },
        { 17, 26, dim, "-24 dB tick" },       { 17, 7, {}, "below the 0 dB tick" }, { 19, 6, {}, "between tick and bar" },
        { 22, 30, track, "left bar" },        { 20, 30, track, "left bar's left edge" }, { 24, 30, track, "left bar's right edge" },
        { 25, 30, {}, "gap" },                { 26, 30, {}, "gap" },               { 27, 30, track, "right bar" },
        { 31, 30, track, "right bar's right edge" }, { 22, 1, track, "top of the bars" }, { 22, 55, track, "bottom of the bars" },
        { 22, 56, {}, "below the bars" },
    };

    for (const auto& p : probes)
        EXPECT_TRUE (KestrelonTest::coloursMatch (image.getPixelAt (p.x, p.y), p.expected, 2))
            << p.what << " at " << p.x << ", " << p.y << ": " << image.getPixelAt (p.x, p.y).toDisplayString (true);

    // The number captions must appear left of x 16 near each tick, and the L and R captions must
    // appear under their own bars from y 58.
    EXPECT_TRUE (hasInk (image, { 0, 1, 16, 10 })) << "\"0\"";
    EXPECT_TRUE (hasInk (image, { 0, 11, 16, 10 })) << "\"-12\"";
    EXPECT_TRUE (hasInk (image, { 0, 21, 16, 10 })) << "\"-24\"";
    EXPECT_FALSE (hasInk (image, { 0, 33, 20, 25 })) << "nothing between the marks and the captions";
    EXPECT_TRUE (hasInk (image, { 19, 58, 7, 12 })) << "\"L\"";
    EXPECT_TRUE (hasInk (image, { 26, 58, 7, 12 })) << "\"R\"";
    EXPECT_FALSE (hasInk (image, { 0, 56, 19, 14 })) << "captions only under the bars";
}

// At 8 by 122 without a scale there are two 3-pixel bars with a 2-pixel gap, and one blank row
// above and below them.
TEST (LevelMeterPainting, WithoutTheScaleOnlyTheBarsAreDrawn)
{
    LevelMeterComponent meter;
    meter.setShowScale (false);
    meter.setBounds (0, 0, 8, 122);

    const auto image = KestrelonTest::paintedImage (meter);

    EXPECT_EQ (image.getPixelAt (1, 60), track) << "left bar from x 0, 3 wide";
    EXPECT_EQ (image.getPixelAt (6, 60), track) << "right bar from x 5, 3 wide";
    EXPECT_FALSE (hasInk (image, { 3, 0, 2, 122 })) << "gap";
    EXPECT_FALSE (hasInk (image, { 0, 0, 8, 1 })) << "above the bars";
    EXPECT_FALSE (hasInk (image, { 0, 121, 8, 1 })) << "below the bars";
    EXPECT_TRUE (hasInk (image, { 0, 1, 8, 120 }));
}
