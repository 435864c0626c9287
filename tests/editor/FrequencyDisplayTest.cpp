#include <editor/FrequencyDisplayComponent.h>
#include <engine/PluginProcessor.h>
#include <engine/SpectrumAnalyzer.h>

#include "support/MouseEvents.h"
#include "support/PaintedImage.h"
#include "support/ParameterValues.h"
#include "support/ProcessorFixture.h"
#include "support/RepaintRecorder.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using Kestrelon::FrequencyDisplayComponent;
using Kestrelon::KestrelonProcessor;
using Kestrelon::SpectrumAnalyzer;
using Kestrelon::SpectrumFrame;
using KestrelonTest::RepaintRecorder;

namespace
{

using Display = FrequencyDisplayComponent;
using Crossovers = std::array<float, Display::numCrossovers>;

// The plot area of the display at its size in the editor.
const juce::Rectangle<float> editorPlot { 20.0f, 42.0f, 1000.0f, 114.0f };
const Crossovers defaultCrossovers { 200.0f, 1000.0f, 5000.0f };

using KestrelonTest::mouseAt;

// The display reads only the mouse's x.
juce::MouseEvent mouseAt (juce::Component& component, float x)
{
    return KestrelonTest::mouseAt (component, x, 100.0f);
}

using SampleFunction = std::function<float (int channel, int index)>;

float silence (int, int) { return 0.0f; }

SampleFunction sine (double hz, float amplitude, double rate = 48000.0)
{
    return [=] (int, int i)
    { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate); };
}

/** A display on a real processor's parameters, fed by an analyzer of its own so that the test
    chooses exactly what the input and the output of each frame hold. */
class DisplayTest : public ::testing::Test
{
protected:
    DisplayTest()
    {
        display.setBounds (0, 0, 1040, 176);
        display.setVisible (true);
    }

    /** Captures one whole frame of the given input and output through the analyzer's own writer side. */
    void feedFrame (const SampleFunction& pre, const SampleFunction& post, double rate = 48000.0)
    {
        analyzer.prepare (rate, SpectrumFrame::size);
        juce::AudioBuffer<float> in (2, SpectrumFrame::size), out (2, SpectrumFrame::size);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < SpectrumFrame::size; ++i)
            {
                in.setSample (channel, i, pre (channel, i));
                out.setSample (channel, i, post (channel, i));
            }

        analyzer.captureInput (in.getReadPointer (0), in.getReadPointer (1), SpectrumFrame::size);
        analyzer.captureOutput (out.getReadPointer (0), out.getReadPointer (1), SpectrumFrame::size);
    }

    void setPlain (const juce::String& id, float value)
    {
        KestrelonTest::setPlainValue (processor.apvts, id, value);
    }

    float plain (const juce::String& id)
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }

    /** Sets the crossovers and lets the display mirror them. */
    void setCrossovers (const Crossovers& hz)
    {
        setPlain ("crossover1", hz[0]);
        setPlain ("crossover2", hz[1]);
        setPlain ("crossover3", hz[2]);
        display.advanceAnimation (0.016f);
    }

    float handleX (int k) const { return Display::frequencyToX (display.getCrossoverHz (k), display.getPlotArea()); }

    void drag (int k, std::initializer_list<float> xs)
    {
        display.mouseDown (mouseAt (display, handleX (k)));

        for (auto x : xs)
            display.mouseDrag (mouseAt (display, x));

        display.mouseUp (mouseAt (display, xs.size() > 0 ? *(xs.end() - 1) : handleX (k)));
    }

    void settle (float seconds = 0.016f, int maxTicks = 2000)
    {
        for (int i = 0; i < maxTicks; ++i)
            display.advanceAnimation (seconds);
    }

    KestrelonProcessor processor;
    SpectrumAnalyzer analyzer;
    Display display { processor.apvts, &analyzer };
};

//==============================================================================
TEST (FrequencyDisplayMapping, FrequencyToXSpreadsThreeDecadesEvenlyOverThePlotWidth)
{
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
    for (const auto hz : { 20.0f, 57.3f, 200.0f, 1234.0f, 9999.0f, 20000.0f })
        EXPECT_NEAR (Display::xToFrequency (Display::frequencyToX (hz, editorPlot), editorPlot), hz, hz * 1e-5f) << hz;
}

TEST (FrequencyDisplayMapping, DecibelsToYPutsPlusSixOnTopAndMinus84OnTheBottomAndClampsBeyond)
{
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
    Display::Spectrum spectrum;
    spectrum.fill (-30.0f);
    Display::Points points;
    Display::reduceSpectrum (spectrum, 23.4375f, points);

    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (points[i], -30.0f, 1e-3f) << i;
}

TEST (FrequencyDisplayReduction, LevelsAreHeldBetweenMinus84AndPlus6)
{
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
    Display::Spectrum spectrum;
    spectrum.fill (-100.0f);
    spectrum[400] = 0.0f;

    Display::Points points;
    Display::reduceSpectrum (spectrum, binHz, points);

    EXPECT_NEAR (points[200], -10.0f * std::log10 (14.0f), 0.01f);

    // Bin 413 lies 13 bins away: weight 1/14 of 14.
    spectrum[400] = -100.0f;
    spectrum[413] = 0.0f;
    Display::reduceSpectrum (spectrum, binHz, points);
    EXPECT_NEAR (points[200], 10.0f * std::log10 (1.0f / 14.0f / 14.0f), 0.05f);

    // Bin 415 lies outside the triangle.
    spectrum[413] = -100.0f;
    spectrum[415] = 0.0f;
    Display::reduceSpectrum (spectrum, binHz, points);
    EXPECT_NEAR (points[200], -84.0f, 1e-3f);
}

//==============================================================================
TEST (FrequencyDisplayAnimation, EasingRisesFastFallsSlowAndSnapsWhenClose)
{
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
    feedFrame (sine (440.0, 0.5f), sine (3000.0, 0.25f));

    // The same frame through a second analyzer, reduced by hand.
    SpectrumAnalyzer reference;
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

    display.advanceAnimation (0.016f);

    for (size_t i = 0; i < (size_t) Display::numPoints; ++i)
    {
        EXPECT_EQ (display.getTargetPre()[i], expectedPre[i]) << i;
        EXPECT_EQ (display.getTargetPost()[i], expectedPost[i]) << i;
    }
}

TEST_F (DisplayTest, AToneShowsAtItsFrequencyWithTheOutputsLevelRelativeToTheInput)
{
    const auto hz = 100.0 * 48000.0 / 2048.0; // on bin 100
    feedFrame (sine (hz, 1.0f), sine (hz, 0.1f));
    display.advanceAnimation (0.016f);

    const auto& pre = display.getTargetPre();
    const auto& post = display.getTargetPost();
    const auto peak = (int) (std::max_element (pre.begin(), pre.end()) - pre.begin());

    EXPECT_NEAR (Display::pointFrequency (peak), hz, hz * 0.035);
    EXPECT_GT (pre[(size_t) peak], -8.0f);
    EXPECT_NEAR (pre[(size_t) peak] - post[(size_t) peak], 20.0f, 0.01f);
    EXPECT_LT (pre[50], -60.0f); // about 75 Hz, far from the tone
}

TEST (FrequencyDisplayOnProcessor, TheProcessorsOwnFramesReachTheDisplay)
{
    KestrelonTest::ProcessorFixture fixture;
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
    feedFrame (sine (hz, 1.0f, rate), sine (hz, 1.0f, rate), rate);
    display.advanceAnimation (0.016f);

    const auto& pre = display.getTargetPre();
    const auto peak = (int) (std::max_element (pre.begin(), pre.end()) - pre.begin());
    EXPECT_NEAR (Display::pointFrequency (peak), hz, hz * 0.035);

    for (int i = 0; i < Display::numPoints; ++i)
    {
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

    const Case cases[] { { 2.0f, 0.1f }, { 0.1f, 0.1f }, { 0.05f, 0.05f }, { 0.0005f, 0.001f }, { 0.0f, 0.001f }, { -1.0f, 0.001f } };

    for (const auto& c : cases)
    {
        Display fresh (processor.apvts, &analyzer);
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

    const Case cases[] {
        { 48000.0, { 0.1f, 0.04f }, { 0.02f } },  // 0.15 s
        { 96000.0, { 0.1f, 0.04f }, { 0.02f } },  // 0.15 s, not 4096 / 96000
        { 44100.0, { 0.1f, 0.04f }, { 0.02f } },  // 0.15 s
        { 22050.0, { 0.1f, 0.08f }, { 0.01f } },  // 4096 / 22050 = 0.1858 s
        { 22050.0, { 2.0f }, { 0.1f } },          // a stall counts as 0.1 s
    };

    for (const auto& c : cases)
    {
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
    setPlain ("crossover1", 310.0f);
    setPlain ("crossover3", 12000.0f);
    Display fresh (processor.apvts, &analyzer);

    EXPECT_EQ (fresh.getCrossoverHz (0), 310.0f);
    EXPECT_EQ (fresh.getCrossoverHz (1), 1000.0f);
    EXPECT_EQ (fresh.getCrossoverHz (2), 12000.0f);
}

TEST_F (DisplayTest, TheTimerRunsEvery16Milliseconds)
{
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 16);
}

TEST_F (DisplayTest, TheTimerCallbackAdvancesTheAnimation)
{
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.timerCallback();

    EXPECT_GT (*std::max_element (display.getDisplayPre().begin(), display.getDisplayPre().end()), -84.0f);
}

//==============================================================================
TEST_F (DisplayTest, ThePlotAreaLeavesRoomForTheLabelsAboveAndTheScaleBelow)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<float> plot;
    };

    const Case cases[] { { 1040, 176, { 20.0f, 42.0f, 1000.0f, 114.0f } },
                         { 41, 63, { 20.0f, 42.0f, 1.0f, 1.0f } },
                         { 40, 176, { 20.0f, 42.0f, 0.0f, 114.0f } },
                         { 300, 62, { 20.0f, 42.0f, 260.0f, 0.0f } },
                         { 10, 10, { 20.0f, 42.0f, 0.0f, 0.0f } } };

    for (const auto& c : cases)
    {
        display.setSize (c.width, c.height);
        EXPECT_EQ (display.getPlotArea(), c.plot) << c.width << " x " << c.height;
    }
}

TEST_F (DisplayTest, WithoutPlotWidthOrHeightThePathsAreEmptyAndNothingIsPainted)
{
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.advanceAnimation (0.05f);

    for (const auto& size : { juce::Point<int> (40, 176), juce::Point<int> (1040, 62) })
    {
        display.setSize (size.x, size.y);
        display.advanceAnimation (0.05f);

        EXPECT_TRUE (display.getPreCurve().isEmpty()) << size.toString();
        EXPECT_TRUE (display.getPostCurve().isEmpty()) << size.toString();
        EXPECT_TRUE (display.getPostFill().isEmpty()) << size.toString();

        const auto image = KestrelonTest::paintedImage (display);
        auto ink = false;

        for (int y = 0; y < image.getHeight() && ! ink; ++y)
            for (int x = 0; x < image.getWidth() && ! ink; ++x)
                ink = image.getPixelAt (x, y).getAlpha() > 0;

        EXPECT_FALSE (ink) << size.toString();
    }
}

TEST_F (DisplayTest, TheOutputCurveReachesItsHighestPointAndItsFillClosesAlongTheBottom)
{
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.advanceAnimation (0.05f);

    const auto& post = display.getDisplayPost();
    const auto top = Display::decibelsToY (*std::max_element (post.begin(), post.end()), editorPlot);

    EXPECT_NEAR (display.getPostCurve().getBounds().getY(), top, 1e-3f);
    EXPECT_NEAR (display.getPostCurve().getBounds().getX(), 20.0f, 1e-3f);
    EXPECT_NEAR (display.getPostCurve().getBounds().getRight(), 1020.0f, 1e-3f);
    EXPECT_EQ (display.getPostFill().getBounds().getBottom(), 156.0f);
    EXPECT_TRUE (display.getPostFill().contains (Display::frequencyToX (1000.0f, editorPlot), 155.5f)); // closed along the bottom under the tone
    EXPECT_FALSE (display.getPostCurve().contains (20.5f, 155.5f)); // open curve hugging the floor on the left
}

//==============================================================================
TEST (FrequencyDisplayHandles, APickFindsTheNearestHandleWithinTenPixelsAndTheLowestOnATie)
{
    struct Case
    {
        const char* name;
        Crossovers crossovers;
        float x;
        int picked;
    };

    const auto x200 = 20.0f + 1000.0f / 3.0f;

    const Case cases[] {
        { "on handle 1", defaultCrossovers, x200, 0 },
        { "9.9 px right of handle 1", defaultCrossovers, x200 + 9.9f, 0 },
        { "10 px left of handle 1", defaultCrossovers, x200 - 10.0f, -1 },
        { "on handle 2", defaultCrossovers, 20.0f + 1000.0f * std::log (50.0f) / std::log (1000.0f), 1 },
        { "far from all", defaultCrossovers, 100.0f, -1 },
        { "nearer the higher of two", { 200.0f, 215.0f, 5000.0f }, x200 + 8.0f, 1 },
        { "equally near two", { 200.0f, 200.0f, 5000.0f }, x200 + 3.0f, 0 },
        { "all three on one spot", { 20.0f, 20.0f, 20.0f }, 25.0f, 0 },
        { "the vertical position does not count", defaultCrossovers, x200, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Display::pickCrossover (c.x, c.crossovers, editorPlot), c.picked) << c.name;
}

TEST (FrequencyDisplayHandles, ADraggedFrequencyIsHeldInItsRangeAndAwayFromItsNeighbours)
{
    struct Case
    {
        const char* name;
        int k;
        float hz;
        Crossovers crossovers;
        float expected;
    };

    const Case cases[] {
        { "crossover 1 free", 0, 300.0f, defaultCrossovers, 300.0f },
        { "crossover 1 below 20 Hz", 0, 5.0f, defaultCrossovers, 20.0f },
        { "crossover 1 under crossover 2", 0, 2000.0f, defaultCrossovers, 1000.0f / 1.26f },
        { "crossover 1 above its range", 0, 3000.0f, { 200.0f, 8000.0f, 20000.0f }, 2000.0f },
        { "crossover 2 above crossover 1", 1, 210.0f, defaultCrossovers, 200.0f * 1.26f },
        { "crossover 2 under crossover 3", 1, 6000.0f, defaultCrossovers, 5000.0f / 1.26f },
        { "crossover 2 below its range", 1, 100.0f, { 20.0f, 1000.0f, 5000.0f }, 200.0f },
        { "crossover 2 squeezed: the upper bound wins", 1, 1100.0f, { 1000.0f, 1100.0f, 1200.0f }, 1200.0f / 1.26f },
        { "crossover 3 above crossover 2", 2, 1000.0f, { 200.0f, 8000.0f, 5000.0f }, 8000.0f * 1.26f },
        { "crossover 3 past 20 kHz", 2, 40000.0f, defaultCrossovers, 20000.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (Display::limitCrossover (c.k, c.hz, c.crossovers), c.expected) << c.name;
}

TEST_F (DisplayTest, DraggingAHandleSetsItsParameterWithinTheLimitsAndTheMirrorFollowsTheSnappedValue)
{
    struct Case
    {
        const char* name;
        Crossovers start;
        int k;
        float toHz;
        float expected;
    };

    const Case cases[] {
        { "crossover 2 to 2500 Hz", defaultCrossovers, 1, 2500.0f, 2500.0f },
        { "crossover 1 far to the left", defaultCrossovers, 0, 1.0f, 20.0f },
        { "crossover 3 past the right edge", defaultCrossovers, 2, 100000.0f, 20000.0f },
        { "crossover 1 against crossover 2 at 1000 Hz", defaultCrossovers, 0, 1500.0f, 794.0f },
        { "crossover 3 against crossover 2 at 8000 Hz", { 200.0f, 8000.0f, 12000.0f }, 2, 2000.0f, 10080.0f },
        { "crossover 2 between 1000 and 1200 Hz", { 1000.0f, 1100.0f, 1200.0f }, 1, 5000.0f, 952.0f },
    };

    const auto ids = { "crossover1", "crossover2", "crossover3" };

    for (const auto& c : cases)
    {
        setCrossovers (c.start);
        const auto id = *(ids.begin() + c.k);

        // Off the axis, the x of a frequency is still the place to drag to.
        drag (c.k, { handleX (c.k) + 2.0f, Display::frequencyToX (c.toHz, display.getPlotArea()) });

        EXPECT_NEAR (plain (id), c.expected, 0.01f) << c.name;
        EXPECT_EQ (display.getCrossoverHz (c.k), plain (id)) << c.name;
        EXPECT_EQ (display.getDraggedCrossover(), -1) << c.name;
    }
}

TEST_F (DisplayTest, ADragFollowsThePointerAndKeepsOnlyTheDraggedHandleActive)
{
    display.mouseDown (mouseAt (display, handleX (1)));
    EXPECT_EQ (display.getDraggedCrossover(), 1);

    for (const auto hz : { 1500.0f, 2000.0f, 700.0f })
    {
        display.mouseDrag (mouseAt (display, Display::frequencyToX (hz, display.getPlotArea()), 20.0f));
        EXPECT_NEAR (plain ("crossover2"), hz, 1.0f);
    }

    EXPECT_EQ (plain ("crossover1"), 200.0f);
    EXPECT_EQ (plain ("crossover3"), 5000.0f);
    display.mouseUp (mouseAt (display, 0.0f));
    EXPECT_EQ (display.getDraggedCrossover(), -1);
}

TEST_F (DisplayTest, APressAwayFromTheHandlesStartsNoDrag)
{
    display.mouseDown (mouseAt (display, 100.0f));
    display.mouseDrag (mouseAt (display, handleX (1)));
    display.mouseDrag (mouseAt (display, 700.0f));
    display.mouseUp (mouseAt (display, 700.0f));

    EXPECT_EQ (display.getDraggedCrossover(), -1);
    EXPECT_EQ (plain ("crossover1"), 200.0f);
    EXPECT_EQ (plain ("crossover2"), 1000.0f);
    EXPECT_EQ (plain ("crossover3"), 5000.0f);
}

TEST_F (DisplayTest, ADragOnAPlotWithoutWidthChangesNoValue)
{
    display.setSize (40, 176);
    display.mouseDown (mouseAt (display, 20.0f)); // every handle sits on x 20
    ASSERT_EQ (display.getDraggedCrossover(), 0);
    display.mouseDrag (mouseAt (display, 30.0f));
    display.mouseUp (mouseAt (display, 30.0f));

    EXPECT_EQ (plain ("crossover1"), 200.0f);
    EXPECT_EQ (display.getCrossoverHz (0), 200.0f);
}

//==============================================================================
class CrossoverUndoTest : public DisplayTest
{
protected:
    CrossoverUndoTest()
    {
        processor.apvts.copyState(); // flushes whatever the start-up left unwritten
        processor.undoManager.clearUndoHistory();
    }

    /** What the parameter state's own timer does: writes changed values into the tree, recording them. */
    void flush() { processor.apvts.copyState(); }
};

TEST_F (CrossoverUndoTest, ADragIsOneUndoStepNamedAfterItsCrossover)
{
    struct Case
    {
        int k;
        const char* id;
        const char* name;
        float to1, to2;
    };

    const Case cases[] { { 0, "crossover1", "Adjust crossover 1", 300.0f, 400.0f },
                         { 1, "crossover2", "Adjust crossover 2", 1500.0f, 2500.0f },
                         { 2, "crossover3", "Adjust crossover 3", 8000.0f, 9000.0f } };

    for (const auto& c : cases)
    {
        const auto before = plain (c.id);
        display.mouseDown (mouseAt (display, handleX (c.k)));
        display.mouseDrag (mouseAt (display, Display::frequencyToX (c.to1, editorPlot)));
        flush();
        display.mouseDrag (mouseAt (display, Display::frequencyToX (c.to2, editorPlot)));
        flush();
        display.mouseUp (mouseAt (display, Display::frequencyToX (c.to2, editorPlot)));
        flush();

        EXPECT_EQ (processor.undoManager.getUndoDescription(), juce::String (c.name));
        ASSERT_TRUE (processor.undoManager.undo()) << c.name;
        EXPECT_EQ (plain (c.id), before) << c.name;
        EXPECT_FALSE (processor.undoManager.canUndo()) << c.name << ": more than one step";

        processor.undoManager.clearUndoHistory();
    }
}

TEST_F (CrossoverUndoTest, APressAndReleaseWithoutMovementLeavesNoUndoStep)
{
    display.mouseDown (mouseAt (display, handleX (1)));
    display.mouseUp (mouseAt (display, handleX (1)));
    flush();

    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (CrossoverUndoTest, ADragAfterAnotherEditDoesNotJoinItsUndoStep)
{
    processor.undoManager.beginNewTransaction ("Earlier edit");
    setPlain ("mix", 0.5f);
    flush();

    drag (0, { Display::frequencyToX (300.0f, editorPlot) });
    flush();

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Adjust crossover 1");
    processor.undoManager.undo();
    EXPECT_EQ (plain ("mix"), 0.5f);
    EXPECT_EQ (plain ("crossover1"), 200.0f);
}

//==============================================================================
/** Records what the host would see of the processor's parameters. */
struct HostRecorder final : public juce::AudioProcessorListener
{
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    juce::String idOf (int index) const
    {
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return withID->paramID;

        return {};
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.add ("change " + idOf (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + idOf (index)); }

    juce::AudioProcessor& processor;
    juce::StringArray events;
};

TEST_F (DisplayTest, ADragIsOneChangeGestureAroundItsValueChanges)
{
    HostRecorder host (processor);

    display.mouseDown (mouseAt (display, handleX (2)));
    EXPECT_EQ (host.events, juce::StringArray ("begin crossover3"));

    display.mouseDrag (mouseAt (display, Display::frequencyToX (6000.0f, editorPlot)));
    display.mouseDrag (mouseAt (display, Display::frequencyToX (7000.0f, editorPlot)));
    display.mouseUp (mouseAt (display, Display::frequencyToX (7000.0f, editorPlot)));

    EXPECT_EQ (host.events, juce::StringArray ({ "begin crossover3", "change crossover3", "change crossover3", "end crossover3" }));
}

TEST_F (DisplayTest, ClosingTheDisplayMidDragEndsTheHostsGesture)
{
    HostRecorder host (processor);
    auto closing = std::make_unique<Display> (processor.apvts, nullptr);
    closing->setBounds (display.getBounds());

    closing->mouseDown (mouseAt (*closing, handleX (1)));
    closing->mouseDrag (mouseAt (*closing, Display::frequencyToX (1500.0f, editorPlot)));
    closing.reset();

    EXPECT_EQ (host.events, juce::StringArray ({ "begin crossover2", "change crossover2", "end crossover2" }));
}

TEST_F (DisplayTest, APressAwayFromTheHandlesTellsTheHostNothing)
{
    HostRecorder host (processor);
    display.mouseDown (mouseAt (display, 100.0f));
    display.mouseDrag (mouseAt (display, 600.0f));
    display.mouseUp (mouseAt (display, 600.0f));

    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

//==============================================================================
TEST (FrequencyDisplayTexts, LabelsAndHelpTextsShowHertzBelowAKilohertzAndKilohertzFromThere)
{
    struct Case
    {
        int k;
        float hz;
        const char* label;
        const char* help;
    };

    const Case cases[] { { 0, 200.0f, "200 Hz", "Crossover 1 - 200 Hz" },
                         { 0, 20.0f, "20 Hz", "Crossover 1 - 20 Hz" },
                         { 1, 999.0f, "999 Hz", "Crossover 2 - 999 Hz" },
                         { 1, 1000.0f, "1.00 kHz", "Crossover 2 - 1.0 kHz" },
                         { 1, 1234.0f, "1.23 kHz", "Crossover 2 - 1.2 kHz" },
                         { 2, 5000.0f, "5.00 kHz", "Crossover 3 - 5.0 kHz" },
                         { 2, 20000.0f, "20.00 kHz", "Crossover 3 - 20.0 kHz" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Display::crossoverLabelText (c.hz), juce::String (c.label));
        EXPECT_EQ (Display::crossoverHelpText (c.k, c.hz), juce::String (c.help));
    }
}

TEST_F (DisplayTest, MovesOverAHandleSendItsHelpTextAndEveryOtherMoveAnEmptyOne)
{
    juce::StringArray texts;
    display.onHelpText = [&] (const juce::String& text) { texts.add (text); };

    struct Case
    {
        const char* name;
        std::function<float()> x;
        const char* text;
        int hovered;
    };

    const Case cases[] {
        { "over crossover 1", [&] { return handleX (0) + 4.0f; }, "Crossover 1 - 200 Hz", 0 },
        { "away", [] { return 100.0f; }, "", -1 },
        { "away again", [] { return 110.0f; }, "", -1 },
        { "over crossover 3", [&] { return handleX (2) - 9.0f; }, "Crossover 3 - 5.0 kHz", 2 },
        { "over crossover 2", [&] { return handleX (1); }, "Crossover 2 - 1.0 kHz", 1 },
        { "over crossover 2 again", [&] { return handleX (1) + 1.0f; }, "Crossover 2 - 1.0 kHz", 1 },
    };

    for (const auto& c : cases)
    {
        texts.clear();
        display.mouseMove (mouseAt (display, c.x()));

        EXPECT_EQ (texts, juce::StringArray (c.text)) << c.name;
        EXPECT_EQ (display.getHoveredCrossover(), c.hovered) << c.name;
        EXPECT_EQ (display.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor, c.hovered >= 0) << c.name;
    }
}

TEST_F (DisplayTest, LeavingTheDisplayEndsTheHoverAndClearsTheHelpText)
{
    juce::StringArray texts;
    display.onHelpText = [&] (const juce::String& text) { texts.add (text); };
    display.mouseMove (mouseAt (display, handleX (0)));
    texts.clear();

    display.mouseExit (mouseAt (display, -5.0f));

    EXPECT_EQ (texts, juce::StringArray (""));
    EXPECT_EQ (display.getHoveredCrossover(), -1);
    EXPECT_TRUE (display.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

TEST_F (DisplayTest, TheMouseHandlersWorkWithoutAHelpCallback)
{
    display.mouseMove (mouseAt (display, handleX (0)));
    display.mouseMove (mouseAt (display, 100.0f));
    display.mouseExit (mouseAt (display, 100.0f));

    EXPECT_EQ (display.getHoveredCrossover(), -1);
}

TEST_F (DisplayTest, TheNewHelpTextFollowsTheDraggedValue)
{
    juce::StringArray texts;
    display.onHelpText = [&] (const juce::String& text) { texts.add (text); };

    drag (0, { Display::frequencyToX (450.0f, editorPlot) });
    display.mouseMove (mouseAt (display, handleX (0)));

    EXPECT_EQ (texts, juce::StringArray ("Crossover 1 - 450 Hz"));
}

//==============================================================================
TEST (FrequencyDisplayLayout, LabelBoxesSitAboveTheirHandlesEightyPixelsApartInsideTheWidth)
{
    struct Case
    {
        const char* name;
        Crossovers crossovers;
        float width;
        std::array<float, 3> boxes;
    };

    const auto x = [] (float hz) { return Display::frequencyToX (hz, editorPlot) - 38.0f; };

    const Case cases[] {
        { "spread out", defaultCrossovers, 1040.0f, { x (200.0f), x (1000.0f), x (5000.0f) } },
        { "all at 20 Hz", { 20.0f, 20.0f, 20.0f }, 1040.0f, { 0.0f, 80.0f, 160.0f } },
        { "all at 20 kHz", { 20000.0f, 20000.0f, 20000.0f }, 1040.0f, { 804.0f, 884.0f, 964.0f } },
        { "two close together", { 200.0f, 210.0f, 5000.0f }, 1040.0f, { x (200.0f), x (200.0f) + 80.0f, x (5000.0f) } },
        { "all at 20 kHz in a narrow display", { 20000.0f, 20000.0f, 20000.0f }, 236.0f, { 0.0f, 80.0f, 160.0f } },
    };

    for (const auto& c : cases)
    {
        const auto boxes = Display::placeLabelBoxes (c.crossovers, editorPlot, c.width);

        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR (boxes[k], c.boxes[k], 1e-3f) << c.name << ", box " << k;
    }
}

TEST (FrequencyDisplayLayout, BandEmphasisDimsMutedAndSoloedOutBandsAndBrightensSoloedOnes)
{
    struct Case
    {
        const char* name;
        std::array<bool, 4> muted, soloed;
        std::array<float, 4> emphasis;
    };

    const Case cases[] {
        { "none", {}, {}, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "band 2 soloed", {}, { false, false, true, false }, { 0.18f, 0.18f, 1.2f, 0.18f } },
        { "band 1 muted", { false, true, false, false }, {}, { 1.0f, 0.18f, 1.0f, 1.0f } },
        { "soloed and muted", { true, false, false, false }, { true, false, false, false }, { 0.18f, 0.18f, 0.18f, 0.18f } },
    };

    for (const auto& c : cases)
        for (int b = 0; b < 4; ++b)
            EXPECT_FLOAT_EQ (Display::emphasisFactor (b, c.muted, c.soloed), c.emphasis[(size_t) b]) << c.name << ", band " << b;
}

//==============================================================================
TEST_F (DisplayTest, BadgesCoverMutedAndSoloedOutColumnsAndMarkTheSoloedOne)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> switchedOn;
        std::array<bool, 4> covered;
    };

    const Case cases[] {
        { "nothing switched", {}, { false, false, false, false } },
        { "band 2 soloed", { "band2_solo" }, { true, true, false, true } },
        { "band 1 muted", { "band1_mute" }, { false, true, false, false } },
        { "band 3 soloed and muted", { "band3_solo", "band3_mute" }, { true, true, true, true } },
    };

    // Just below the badge bar, above the text and the 0 dB line, in the middle of each column.
    const auto columnCentre = [this] (int b)
    {
        const float edges[] { 20.0f, handleX (0), handleX (1), handleX (2), 1020.0f };
        return juce::roundToInt ((edges[b] + edges[b + 1]) / 2.0f);
    };

    for (const auto& c : cases)
    {
        KestrelonProcessor owner;
        Display fresh (owner.apvts, nullptr);
        fresh.setBounds (0, 0, 1040, 176);

        for (auto* id : c.switchedOn)
            owner.apvts.getParameter (id)->setValueNotifyingHost (1.0f);

        fresh.advanceAnimation (0.016f);
        const auto image = KestrelonTest::paintedImage (fresh);

        for (int b = 0; b < 4; ++b)
        {
            const auto alpha = image.getPixelAt (columnCentre (b), 46).getAlpha();
            EXPECT_EQ (alpha >= 0xC7, c.covered[(size_t) b]) << c.name << ", band " << b << ", alpha " << (int) alpha;
        }

        if (juce::String (c.name) == "band 2 soloed")
        {
            const auto bar = image.getPixelAt (columnCentre (2), 42);
            EXPECT_NEAR (bar.getRed(), 0xF5, 4);
            EXPECT_NEAR (bar.getGreen(), 0x9E, 4);
            EXPECT_NEAR (bar.getBlue(), 0x0B, 4);
        }
    }
}

TEST_F (DisplayTest, BadgeTextNeedsAColumnAtLeast54PixelsWide)
{
    struct Case
    {
        Crossovers crossovers;
        bool text;
    };

    // The muted second band spans 640 to 800 Hz (32 px) in the first case, 200 to 1000 Hz in the second.
    const Case cases[] { { { 640.0f, 800.0f, 1000.0f }, false }, { { 200.0f, 1000.0f, 5000.0f }, true } };

    setPlain ("band1_mute", 1.0f);

    for (const auto& c : cases)
    {
        setCrossovers (c.crossovers);
        const auto image = KestrelonTest::paintedImage (display);

        const auto left = juce::roundToInt (handleX (0)) + 4;
        const auto right = juce::roundToInt (handleX (1)) - 4;
        const auto reference = image.getPixelAt (left, 60);
        auto uniform = true;

        for (int y = 52; y < 65; ++y)
            for (int x = left; x < right; ++x)
                uniform = uniform && image.getPixelAt (x, y) == reference;

        EXPECT_EQ (! uniform, c.text) << c.crossovers[0];
    }
}

TEST_F (DisplayTest, AHoveredOrDraggedHandleIsDrawnActive)
{
    const juce::Colour accent (0xFF65DDCD), idle (0xFF1B232C);
    const auto gripPixel = [this] (int k)
    {
        const auto image = KestrelonTest::paintedImage (display);
        return image.getPixelAt (juce::roundToInt (handleX (k)), 99);
    };

    EXPECT_EQ (gripPixel (1), idle);

    display.mouseMove (mouseAt (display, handleX (1) + 5.0f));
    EXPECT_EQ (gripPixel (1), accent);
    EXPECT_EQ (gripPixel (0), idle);

    display.mouseExit (mouseAt (display, -5.0f));
    display.mouseDown (mouseAt (display, handleX (0)));
    display.mouseDrag (mouseAt (display, Display::frequencyToX (2000.0f, editorPlot))); // held at 794 Hz, away from the pointer
    EXPECT_EQ (gripPixel (0), accent);
    EXPECT_EQ (gripPixel (1), idle);

    display.mouseUp (mouseAt (display, 0.0f));
    EXPECT_EQ (gripPixel (0), idle);
}

} // namespace
