/*
 * Checks the spectrum display's static mappings and its per-tick behaviour. The static functions
 * are tested alone: frequency and level to plot coordinates, the log-spaced display points, the
 * reduction of an analyzer spectrum to those points by power-weighted triangles, and the rise and
 * fall easing. The fixture tests then drive a live display: feedFrame supplies a frame of input
 * and output signals, and each advanceAnimation tick takes the newest frame into the targets,
 * eases the shown curves toward them, drops stale targets after a timeout and decides whether to
 * repaint.
 */
#include "FrequencyDisplayFixture.h"

// The display's mappings, spectrum reduction and animation.

namespace
{

using namespace KestrelonTest;

//==============================================================================
TEST (FrequencyDisplayMapping, FrequencyToXSpreadsThreeDecadesEvenlyOverThePlotWidth)
{
    // The plot spans x 20 to 1020, so each decade of the 20 Hz to 20 kHz axis takes 1000/3 px.
    // 632.46 Hz, the geometric middle of the axis, lands at x 520. 10 Hz lies log10(2)/3 =
    // 0.100343 of the width below 20 Hz, so it lands left of x 20 with no clamping.
    struct Case
    {
        float hz, x;
    };

    const Case cases[] {
        { 20.0f, 20.0f }, { 200.0f, 20.0f + 1000.0f / 3.0f }, { 2000.0f, 20.0f + 2000.0f / 3.0f },
        { 20000.0f, 1020.0f }, { 632.455532f, 520.0f }, { 10.0f, 20.0f - 1000.0f * 0.100343f }, // below the axis: left of the plot
    };

    for (const auto& c : cases)
        EXPECT_NEAR (Display::frequencyToX (c.hz, editorPlot), c.x, 0.01f) << c.hz;
}

TEST (FrequencyDisplayMapping, XToFrequencyInvertsFrequencyToX)
{
    // The round trip goes through a pixel x, and the tolerance is relative, 1e-5 of the frequency.
    // A fixed tolerance in Hz would be too loose at 20 Hz and too tight at 20 kHz.
    for (const auto hz : { 20.0f, 57.3f, 200.0f, 1234.0f, 9999.0f, 20000.0f })
        EXPECT_NEAR (Display::xToFrequency (Display::frequencyToX (hz, editorPlot), editorPlot), hz, hz * 1e-5f) << hz;
}

TEST (FrequencyDisplayMapping, DecibelsToYPutsPlusSixOnTopAndMinus84OnTheBottomAndClampsBeyond)
{
    // The 90 dB range from +6 to -84 maps onto y 42 to 156, 114 px. So -39 dB, the middle, sits at
    // y 99, and 0 dB sits 84/90 of the height above the bottom. +20 and -100 are held at the
    // edges.
    struct Case
    {
        float db, y;
    };

    const Case cases[] { { 6.0f, 42.0f }, { -84.0f, 156.0f }, { -39.0f, 99.0f }, { 0.0f, 156.0f - 114.0f * 84.0f / 90.0f },
                         { 20.0f, 42.0f }, { -100.0f, 156.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (Display::decibelsToY (c.db, editorPlot), c.y, 1e-4f) << c.db;
}

TEST (FrequencyDisplayMapping, DisplayPointsRunFrom20HzTo20kHzInEqualRatios)
{
    // Points are spaced by a constant ratio of 85 steps per decade, so point 85 is 200 Hz and
    // point 255 is 20 kHz: three decades over 255 steps.
    struct Case
    {
        int point;
        float hz;
    };

    const Case cases[] { { 0, 20.0f }, { 85, 200.0f }, { 170, 2000.0f }, { 255, 20000.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (Display::pointFrequency (c.point), c.hz, c.hz * 1e-5f) << c.point;
}

//==============================================================================
TEST (FrequencyDisplayReduction, AConstantSpectrumReadsItsLevelAtEveryPoint)
{
    // 23.4375 Hz is 48000 / 2048, the bin width at 48 kHz. A flat spectrum reads its own level
    // everywhere only if each point's weights are normalised.
    Display::Spectrum spectrum;
    spectrum.fill (-30.0f);
    Display::Points points;
    Display::reduceSpectrum (spectrum, 23.4375f, points);

    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (points[i], -30.0f, 1e-3f) << i;
}

TEST (FrequencyDisplayReduction, LevelsAreHeldBetweenMinus84AndPlus6)
{
    // Levels inside the range pass unchanged (5.5, -83.5). Anything louder than +6 or quieter than
    // -84 is clamped, so with a flat spectrum the minimum and maximum points both equal the
    // clamped level.
    struct Case
    {
        float spectrumDb, pointDb;
    };

    const Case cases[] { { 12.0f, 6.0f }, { 5.5f, 5.5f }, { -83.5f, -83.5f }, { -90.0f, -84.0f }, { -100.0f, -84.0f } };

    for (const auto& c : cases)
    {
        Display::Spectrum spectrum;
        spectrum.fill (c.spectrumDb);
        Display::Points points;
        Display::reduceSpectrum (spectrum, 23.4375f, points);

        EXPECT_NEAR (*std::min_element (points.begin(), points.end()), c.pointDb, 1e-3f) << c.spectrumDb;
        EXPECT_NEAR (*std::max_element (points.begin(), points.end()), c.pointDb, 1e-3f) << c.spectrumDb;
    }
}

TEST (FrequencyDisplayReduction, PointsAboveHalfTheSampleRateReadTheFloor)
{
    // The bin width is rate / 2048. A point above Nyquist has no bins, so it reads the -84 floor
    // rather than extrapolating, while points below it read the flat -20. At 22050 Hz this blanks
    // every point above 11025 Hz.
    for (const auto rate : { 22050.0, 32000.0, 44100.0, 48000.0, 96000.0 })
    {
        Display::Spectrum spectrum;
        spectrum.fill (-20.0f);
        Display::Points points;
        Display::reduceSpectrum (spectrum, (float) (rate / 2048.0), points);

        for (int i = 0; i < Display::numPoints; ++i)
        {
            const auto hz = Display::pointFrequency (i);
            EXPECT_NEAR (points[(size_t) i], hz > rate / 2.0 ? -84.0f : -20.0f, 1e-3f) << rate << " Hz rate, point at " << hz;
        }
    }
}

TEST (FrequencyDisplayReduction, TheLowestPointAt48kTakesBinOneAloneAndNeverDC)
{
    // The 20 Hz point lies at 20 / 23.4375 = 0.853 bins. Bin 1 is 0.147 bins away, and bin 2 is
    // past the one-bin triangle. DC at bin 0 is skipped, so its loud 6 dB must not leak in, and
    // point 0 reads bin 1's -20 dB alone.
    Display::Spectrum spectrum;
    spectrum.fill (-100.0f);
    spectrum[0] = 6.0f; // DC
    spectrum[1] = -20.0f;
    spectrum[2] = -60.0f; // 1.147 bins from the 20 Hz point: outside its one-bin triangle

    Display::Points points;
    Display::reduceSpectrum (spectrum, 23.4375f, points);

    EXPECT_NEAR (points[0], -20.0f, 1e-3f);
}

TEST (FrequencyDisplayReduction, NeighbouringBinsAreAveragedAsPowerNotAsDecibels)
{
    // -10 dB is power 0.1 and -100 dB is power 1e-10. With equal weights of 0.5, the expected
    // value is 10·log10((0.1 + 1e-10) / 2), about -13 dB.
    Display::Spectrum spectrum;
    spectrum.fill (-100.0f);
    spectrum[1] = -10.0f;
    spectrum[2] = -100.0f;

    // A bin width that puts the 20 Hz point half-way between bins 1 and 2.
    Display::Points points;
    Display::reduceSpectrum (spectrum, 20.0f / 1.5f, points);

    const auto powerMean = 10.0f * std::log10 ((0.1f + 1e-10f) / 2.0f);
    EXPECT_NEAR (points[0], powerMean, 1e-3f); // the mean in dB would be -55
}

TEST (FrequencyDisplayReduction, HigherPointsAverageOverATriangle3Point5PercentOfTheirBinWide)
{
    // Point 200 placed exactly on bin 400: the triangle spans 14 bins each side, weights summing to 14.
    const auto binHz = Display::pointFrequency (200) / 400.0f;
    // The half-width is 3.5% of 400 = 14 bins, and weights fall as 1 - d/14: d = 0 counts 1 and d
    // = 13 counts 1/14, so the total is 1 + 2·(13 - 91/14) = 14. A lone 0 dB bin at the centre
    // therefore gives 10·log10(1/14), about -11.5 dB, since the -100 dB bins add negligible power.
    Display::Spectrum spectrum;
    spectrum.fill (-100.0f);
    spectrum[400] = 0.0f;

    Display::Points points;
    Display::reduceSpectrum (spectrum, binHz, points);

    EXPECT_NEAR (points[200], -10.0f * std::log10 (14.0f), 0.01f);

    // Bin 413 lies 13 bins away: weight 1/14 of 14.
    spectrum[400] = -100.0f;
    spectrum[413] = 0.0f;
    // 13 bins off the centre weighs 1 - 13/14 = 1/14, so the point reads 10·log10(1/196), about
    // -22.9 dB. The wider tolerance absorbs the small power of the -100 dB bins.
    Display::reduceSpectrum (spectrum, binHz, points);
    EXPECT_NEAR (points[200], 10.0f * std::log10 (1.0f / 14.0f / 14.0f), 0.05f);

    // Bin 415 lies outside the triangle.
    spectrum[413] = -100.0f;
    spectrum[415] = 0.0f;
    // At 15 bins the triangle weight would be negative, so the bin is left out. Only -100 dB bins
    // remain, and their level is clamped to -84.
    Display::reduceSpectrum (spectrum, binHz, points);
    EXPECT_NEAR (points[200], -84.0f, 1e-3f);
}

//==============================================================================
TEST (FrequencyDisplayAnimation, EasingRisesFastFallsSlowAndSnapsWhenClose)
{
    // Rising uses a 0.028 s time constant and falling uses 0.18 s, each closing 1 - exp(-t / tau)
    // of the remaining gap. A gap of 0.049 dB jumps straight to the target while 0.06 dB still
    // eases, so curves reach their targets exactly instead of approaching forever.
    struct Case
    {
        const char* name;
        float display, target, seconds, expected;
    };

    const Case cases[] {
        { "rise", -84.0f, 0.0f, 0.016f, -84.0f + (1.0f - std::exp (-0.016f / 0.028f)) * 84.0f },
        { "fall", 0.0f, -84.0f, 0.016f, -84.0f * (1.0f - std::exp (-0.016f / 0.18f)) },
        { "snap up", -10.0f, -9.96f, 0.001f, -9.96f },
        { "snap down", -10.0f, -10.049f, 0.001f, -10.049f },
        { "just outside the snap", -10.0f, -9.94f, 0.016f, -10.0f + (1.0f - std::exp (-0.016f / 0.028f)) * 0.06f },
        { "settled", -30.0f, -30.0f, 0.016f, -30.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (Display::easeTowards (c.display, c.target, c.seconds), c.expected) << c.name;
}

TEST_F (DisplayTest, TheTargetsAreTheFramesInputAndOutputSpectraReducedToTheDisplayPoints)
{
    // The input is a 440 Hz sine at 0.5 and the output a 3000 Hz sine at 0.25, so the two targets
    // differ and swapping them would fail.
    feedFrame (sine (440.0, 0.5f), sine (3000.0, 0.25f));

    // The same frame through a second analyzer, reduced by hand.
    SpectrumAnalyzer reference;
    // The frame is rebuilt sample by sample on both channels from the same generators, so a
    // separate analyzer yields the spectra the display should have used.
    SpectrumFrame frame;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < SpectrumFrame::size; ++i)
        {
            frame.pre[(size_t) channel][(size_t) i] = sine (440.0, 0.5f) (channel, i);
            frame.post[(size_t) channel][(size_t) i] = sine (3000.0, 0.25f) (channel, i);
        }

    Display::Spectrum preDb, postDb;
    reference.calculateSpectrum (frame.pre, preDb);
    reference.calculateSpectrum (frame.post, postDb);
    Display::Points expectedPre, expectedPost;
    Display::reduceSpectrum (preDb, 23.4375f, expectedPre);
    Display::reduceSpectrum (postDb, 23.4375f, expectedPost);

    // One tick takes the fed frame. The comparison is exact, so the display must reduce with the
    // same 23.4375 Hz bin width as the hand reduction.
    display.advanceAnimation (0.016f);

    for (size_t i = 0; i < (size_t) Display::numPoints; ++i)
    {
        EXPECT_EQ (display.getTargetPre()[i], expectedPre[i]) << i;
        EXPECT_EQ (display.getTargetPost()[i], expectedPost[i]) << i;
    }
}

TEST_F (DisplayTest, AToneShowsAtItsFrequencyWithTheOutputsLevelRelativeToTheInput)
{
    // 100 · 48000 / 2048 = 2343.75 Hz sits exactly on bin 100. The output is 0.1 of the input, 20
    // dB down, and the peak difference checks this to 0.01 dB.
    const auto hz = 100.0 * 48000.0 / 2048.0; // on bin 100
    feedFrame (sine (hz, 1.0f), sine (hz, 0.1f));
    display.advanceAnimation (0.016f);

    const auto& pre = display.getTargetPre();
    const auto& post = display.getTargetPost();
    const auto peak = (int) (std::max_element (pre.begin(), pre.end()) - pre.begin());

    // The peak point may miss the tone by up to 3.5%, the same relative width as a reduction
    // triangle.
    EXPECT_NEAR (Display::pointFrequency (peak), hz, hz * 0.035);
    EXPECT_GT (pre[(size_t) peak], -8.0f);
    EXPECT_NEAR (pre[(size_t) peak] - post[(size_t) peak], 20.0f, 0.01f);
    EXPECT_LT (pre[50], -60.0f); // about 75 Hz, far from the tone
}

TEST (FrequencyDisplayOnProcessor, TheProcessorsOwnFramesReachTheDisplay)
{
    KestrelonTest::ProcessorFixture fixture;
    // The display reads the processor's own analyzer, so the targets must come from a processed
    // buffer rather than a fed frame. Both pre and post carry the 3000 Hz tone.
    Display display (fixture.processor.apvts, &fixture.processor.spectrumAnalyzer);

    const auto hz = 3000.0;
    auto buffer = KestrelonTest::sineBuffer (2, 4096, hz, fixture.sampleRate, 0.5f);
    fixture.process (buffer);
    display.advanceAnimation (0.016f);

    for (const auto* points : { &display.getTargetPre(), &display.getTargetPost() })
    {
        const auto peak = (int) (std::max_element (points->begin(), points->end()) - points->begin());
        EXPECT_NEAR (Display::pointFrequency (peak), hz, hz * 0.035);
        EXPECT_GT ((*points)[(size_t) peak], -20.0f);
    }
}

TEST_F (DisplayTest, SilentFramesPutEveryTargetOnTheFloor)
{
    // The first tick with a tone raises the targets. The check after the silent frame therefore
    // shows that they fall to -84 at once instead of holding the previous frame.
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.advanceAnimation (0.016f);
    feedFrame (silence, silence);
    display.advanceAnimation (0.016f);

    for (size_t i = 0; i < (size_t) Display::numPoints; ++i)
    {
        EXPECT_EQ (display.getTargetPre()[i], -84.0f) << i;
        EXPECT_EQ (display.getTargetPost()[i], -84.0f) << i;
    }
}

TEST_F (DisplayTest, TheFramesSampleRateSetsTheBinWidth)
{
    // At 22050 Hz a bin is 10.77 Hz: a tone on bin 100 is at 1076.66 Hz, and nothing exists above 11025 Hz.
    const auto rate = 22050.0;
    const auto hz = 100.0 * rate / 2048.0;
    // Both sines and the frame carry the 22050 rate, so the display must take the bin width from
    // the frame instead of assuming 48 kHz.
    feedFrame (sine (hz, 1.0f, rate), sine (hz, 1.0f, rate), rate);
    display.advanceAnimation (0.016f);

    const auto& pre = display.getTargetPre();
    const auto peak = (int) (std::max_element (pre.begin(), pre.end()) - pre.begin());
    EXPECT_NEAR (Display::pointFrequency (peak), hz, hz * 0.035);

    for (int i = 0; i < Display::numPoints; ++i)
    {
        // The 5 Hz margin above Nyquist keeps points right at 11025 Hz out of the check.
        if (Display::pointFrequency (i) > 11030.0f)
        {
            EXPECT_EQ (pre[(size_t) i], -84.0f) << i;
        }
    }
}

TEST_F (DisplayTest, OneTickEasesByItsTimeStepHeldBetweenAMillisecondAndATenthOfASecond)
{
    struct Case
    {
        float seconds, easedBy;
    };

    // Each case starts a fresh display whose shown curves begin at -84. One tick's result is
    // therefore easeTowards from -84 by the clamped step: 2 s becomes 0.1, while 0.0005, 0 and -1
    // become 0.001.
    const Case cases[] { { 2.0f, 0.1f }, { 0.1f, 0.1f }, { 0.05f, 0.05f }, { 0.0005f, 0.001f }, { 0.0f, 0.001f }, { -1.0f, 0.001f } };

    for (const auto& c : cases)
    {
        Display fresh (processor.apvts, &analyzer);
        // The frame goes to the analyzer that fresh reads, so each case's display takes its own
        // new frame on its first tick.
        feedFrame (sine (500.0, 0.5f), sine (500.0, 0.05f));
        fresh.advanceAnimation (c.seconds);

        for (size_t i = 0; i < (size_t) Display::numPoints; ++i)
        {
            EXPECT_FLOAT_EQ (fresh.getDisplayPre()[i], Display::easeTowards (-84.0f, fresh.getTargetPre()[i], c.easedBy)) << c.seconds << " s, point " << i;
            EXPECT_FLOAT_EQ (fresh.getDisplayPost()[i], Display::easeTowards (-84.0f, fresh.getTargetPost()[i], c.easedBy)) << c.seconds << " s, point " << i;
        }
    }
}

TEST_F (DisplayTest, TargetsDropToTheFloorOnceNoFrameCameForTheTimeOut)
{
    struct Case
    {
        double rate;
        std::vector<float> stillHeldAfter, droppedAfter; // tick lengths, one after the other
    };

    // The timeout is the longer of 0.15 s and one 4096-sample frame, counted from the ticks after
    // the one that took the frame. At 48 kHz, 0.1 + 0.04 = 0.14 s still holds and 0.02 more passes
    // 0.15. At 22050 Hz, 0.18 holds and 0.19 passes 0.1858. A 2 s tick counts as 0.1, so only the
    // following 0.1 tick passes the limit.
    const Case cases[] {
        { 48000.0, { 0.1f, 0.04f }, { 0.02f } },  // 0.15 s
        { 96000.0, { 0.1f, 0.04f }, { 0.02f } },  // 0.15 s, not 4096 / 96000
        { 44100.0, { 0.1f, 0.04f }, { 0.02f } },  // 0.15 s
        { 22050.0, { 0.1f, 0.08f }, { 0.01f } },  // 4096 / 22050 = 0.1858 s
        { 22050.0, { 2.0f }, { 0.1f } },          // a stall counts as 0.1 s
    };

    for (const auto& c : cases)
    {
        // The same display is reused across cases, so each new frame must lift the targets again
        // after the previous case dropped them.
        feedFrame (sine (1000.0, 0.5f, c.rate), sine (1000.0, 0.5f, c.rate), c.rate);
        display.advanceAnimation (0.016f);
        const auto peakBefore = *std::max_element (display.getTargetPre().begin(), display.getTargetPre().end());
        ASSERT_GT (peakBefore, -30.0f);

        for (auto seconds : c.stillHeldAfter)
            display.advanceAnimation (seconds);

        EXPECT_EQ (*std::max_element (display.getTargetPre().begin(), display.getTargetPre().end()), peakBefore) << c.rate;

        for (auto seconds : c.droppedAfter)
            display.advanceAnimation (seconds);

        EXPECT_EQ (*std::max_element (display.getTargetPre().begin(), display.getTargetPre().end()), -84.0f) << c.rate;
        EXPECT_EQ (*std::max_element (display.getTargetPost().begin(), display.getTargetPost().end()), -84.0f) << c.rate;
    }
}

TEST_F (DisplayTest, ANewFrameResetsTheNoFrameTime)
{
    // Without the second frame, the ticks after the first frame would total 0.216 s, past the 0.15
    // s timeout. The new frame restarts the count, so the tone is still held.
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.advanceAnimation (0.016f);
    display.advanceAnimation (0.1f);
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.advanceAnimation (0.016f);
    display.advanceAnimation (0.1f);

    EXPECT_GT (*std::max_element (display.getTargetPre().begin(), display.getTargetPre().end()), -30.0f);
}

TEST_F (DisplayTest, BeforeTheFirstFrameTheCurvesLieOnTheBottomEdgeAndNothingRepaints)
{
    // With no frame ever taken, the curves sit at -84, which maps to y 156. They lie on the bottom
    // edge across the full 1000 px width with zero height, and ticks that change nothing must not
    // repaint.
    RepaintRecorder repaints (display);
    settle (0.016f, 50);

    EXPECT_EQ (repaints.count(), 0u);
    EXPECT_EQ (display.getPreCurve().getBounds(), juce::Rectangle<float> (20.0f, 156.0f, 1000.0f, 0.0f));
    EXPECT_EQ (display.getPostCurve().getBounds(), juce::Rectangle<float> (20.0f, 156.0f, 1000.0f, 0.0f));
}

TEST_F (DisplayTest, AConstantSpectrumSettlesExactlyAndThenStopsRepainting)
{
    RepaintRecorder repaints (display);
    auto ticks = 0;

    // Feeding the same frame each tick keeps the targets fixed. The loop ends at the first tick
    // that repaints nothing, which must come within 1000 ticks. It can only come once the shown
    // curves equal the targets exactly, which the snap in easeTowards makes possible.
    for (; ticks < 1000; ++ticks)
    {
        feedFrame (sine (700.0, 0.3f), sine (700.0, 0.2f));
        repaints.clear();
        display.advanceAnimation (0.016f);

        if (repaints.count() == 0)
            break;
    }

    EXPECT_LT (ticks, 1000);
    EXPECT_EQ (display.getDisplayPre(), display.getTargetPre());
    EXPECT_EQ (display.getDisplayPost(), display.getTargetPost());
}

TEST_F (DisplayTest, APolledChangeRepaintsOnTheNextTickEvenWhileTheCurvesAreStill)
{
    struct Case
    {
        const char* id;
        float value;
    };

    // The crossover frequencies and the band solo and mute switches are polled each tick. A change
    // must repaint once even with no analyzer (nullptr here) and no moving curves, and an
    // unchanged value must not repaint again.
    const Case cases[] { { "crossover1", 150.0f }, { "crossover2", 1500.0f }, { "crossover3", 7000.0f },
                         { "band0_solo", 1.0f },   { "band2_solo", 1.0f },    { "band1_mute", 1.0f },
                         { "band3_mute", 1.0f } };

    for (const auto& c : cases)
    {
        KestrelonProcessor owner;
        Display fresh (owner.apvts, nullptr);
        fresh.setVisible (true);
        RepaintRecorder repaints (fresh);

        fresh.advanceAnimation (0.016f);
        EXPECT_EQ (repaints.count(), 0u) << c.id;

        KestrelonTest::setPlainValue (owner.apvts, c.id, c.value);

        fresh.advanceAnimation (0.016f);
        EXPECT_EQ (repaints.count(), 1u) << c.id;

        fresh.advanceAnimation (0.016f);
        EXPECT_EQ (repaints.count(), 1u) << c.id << ": repainted again without a change";
    }
}

TEST_F (DisplayTest, TheConstructorsOwnTickMirrorsTheCrossoversAlready)
{
    // crossover2 is left untouched and reads 1000 Hz. No tick is run, so the values must already
    // be read during construction.
    setPlain ("crossover1", 310.0f);
    setPlain ("crossover3", 12000.0f);
    Display fresh (processor.apvts, &analyzer);

    EXPECT_EQ (fresh.getCrossoverHz (0), 310.0f);
    EXPECT_EQ (fresh.getCrossoverHz (1), 1000.0f);
    EXPECT_EQ (fresh.getCrossoverHz (2), 12000.0f);
}

TEST_F (DisplayTest, TheTimerRunsEvery16Milliseconds)
{
    // 16 ms matches the 0.016 s step the other tests pass to advanceAnimation.
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 16);
}

TEST_F (DisplayTest, TheTimerCallbackAdvancesTheAnimation)
{
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    // Calling the callback directly, without a message loop, must both take the frame and ease the
    // display up from -84.
    display.timerCallback();

    EXPECT_GT (*std::max_element (display.getDisplayPre().begin(), display.getDisplayPre().end()), -84.0f);
}

} // namespace
