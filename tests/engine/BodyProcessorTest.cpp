/*
 * Tests BodyProcessor, a tone stage of four second-order sections set by tilt, body and air. It
 * checks that the neutral setting (0, 0.5, 0.5) passes audio through bit for bit, the gain
 * measured at chosen frequencies, how filter state survives changes of setting, that each channel
 * keeps its own state, and that the sections reproduce the framework's IIR filter exactly. The
 * helpers prepare a stage and measure a sine's gain once the filters have settled.
 */
#include <engine/BodyProcessor.h>
#include <support/SignalAnalysis.h>

#include <gtest/gtest.h>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
// Prepares with a block size of 512 before setting parameters, then returns the stage by value.
BodyProcessor preparedStage (double sampleRate, float tilt, float body, float air)
{
    BodyProcessor stage;
    stage.prepare (sampleRate, 512);
    stage.setParameters (tilt, body, air);
    return stage;
}

// Gain in dB of a sine through the stage, measured once the filters have settled.
double gainDb (BodyProcessor& stage, double frequency, double sampleRate)
{
    // Uses one second of sine at amplitude 0.25 and measures only the second half, so start-up
    // transients are excluded. Dividing by 0.25 gives the linear gain, which is then converted to
    // dB.
    const auto numSamples = (int) sampleRate;
    auto buffer = sineBuffer (1, numSamples, frequency, sampleRate, 0.25f);
    stage.process (buffer);

    const auto half = numSamples / 2;
    return toDecibels (toneAmplitude (buffer.getReadPointer (0, half), half, frequency, sampleRate) / 0.25);
}
} // namespace

// The warm-up under a non-neutral setting leaves filter state behind. The output still has to
// equal the input exactly, so neutral must bypass the filters rather than run them at unity.
TEST (BodyProcessorTone, NeutralSettingIsBitExact)
{
    auto stage = preparedStage (48000.0, 0.5f, 0.8f, 0.1f);
    auto warmUp = noiseBuffer (2, 512, 0.5f, 7);
    stage.process (warmUp);

    stage.setParameters (0.0f, 0.5f, 0.5f);
    const auto input = noiseBuffer (2, 4096, 0.9f);
    auto output = input;
    stage.process (output);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << channel << ", " << i;
}

// Tilt of ±1 gives about ∓6 dB at 50 Hz and ±6 dB at 10 kHz. Body sets ±6 dB at 300 Hz. At 8 kHz
// the air shelf sits at 0.49 * 8000 = 3920 Hz, where it gives half of its 6 dB. At 200 Hz the
// tilt's low shelf likewise gives half of -6 dB.
TEST (BodyProcessorTone, ShelvesAndPeakGiveTheirGains)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        float tilt, body, air;
        double frequency;
        double expectedDb;
        double toleranceDb;
    };

    const Case cases[] {
        { "tilt +1 lows", 48000.0, 1.0f, 0.5f, 0.5f, 50.0, -6.0, 0.6 },
        { "tilt +1 highs", 48000.0, 1.0f, 0.5f, 0.5f, 10000.0, 6.0, 0.6 },
        { "tilt -1 lows", 48000.0, -1.0f, 0.5f, 0.5f, 50.0, 6.0, 0.6 },
        { "tilt -1 highs", 44100.0, -1.0f, 0.5f, 0.5f, 10000.0, -6.0, 0.6 },
        { "body full at its centre", 48000.0, 0.0f, 1.0f, 0.5f, 300.0, 6.0, 0.1 },
        { "body none at its centre", 48000.0, 0.0f, 0.0f, 0.5f, 300.0, -6.0, 0.1 },
        { "air alone leaves the mids", 48000.0, 0.0f, 0.5f, 0.6f, 300.0, 0.0, 0.05 },
        { "air lifts the top", 48000.0, 0.0f, 0.5f, 1.0f, 18000.0, 6.0, 0.6 },
        { "air shelf at 0.49 fs at 8 kHz: half its gain at 3920 Hz", 8000.0, 0.0f, 0.5f, 1.0f, 3920.0, 3.0, 0.1 },
        { "tilt keeps 200 Hz at 8 kHz", 8000.0, 1.0f, 0.5f, 0.5f, 200.0, -3.0, 0.3 },
    };

    for (const auto& c : cases)
    {
        auto stage = preparedStage (c.sampleRate, c.tilt, c.body, c.air);
        EXPECT_NEAR (gainDb (stage, c.frequency, c.sampleRate), c.expectedDb, c.toleranceDb) << c.name;
    }
}

// The stage runs loud, passes through neutral, then returns to a non-neutral setting. Its output
// on silence must be exactly zero, so entering neutral must clear the old filter state.
TEST (BodyProcessorTone, EnteringNeutralDropsTheOldTail)
{
    auto stage = preparedStage (48000.0, 1.0f, 1.0f, 1.0f);
    auto loud = noiseBuffer (2, 2048, 0.9f);
    stage.process (loud);

    stage.setParameters (0.0f, 0.5f, 0.5f);
    auto neutral = noiseBuffer (2, 64, 0.9f, 99);
    stage.process (neutral);

    stage.setParameters (1.0f, 1.0f, 1.0f);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    stage.process (silence);

    EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
}

// Moving straight from one non-neutral setting to another keeps the state, so silence still rings
// above 1e-4.
TEST (BodyProcessorTone, ChangeBetweenTwoSettingsKeepsTheFilterState)
{
    auto stage = preparedStage (48000.0, 1.0f, 1.0f, 1.0f);
    auto loud = noiseBuffer (2, 2048, 0.9f);
    stage.process (loud);

    stage.setParameters (-0.5f, 0.2f, 0.7f);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    stage.process (silence);

    EXPECT_GT (silence.getMagnitude (0, 512), 1.0e-4f);
}

TEST (BodyProcessorTone, MonoBufferLeavesTheSecondChannelsFiltersAlone)
{
    // Channel 1 of a stage that saw a mono block behaves like that of a fresh stage.
    auto used = preparedStage (48000.0, 1.0f, 0.2f, 0.9f);
    // The mono block touches only channel 0's filters. Channel 1 therefore matches a fresh stage
    // sample for sample, while channel 0 differs from the first sample on.
    auto fresh = preparedStage (48000.0, 1.0f, 0.2f, 0.9f);

    auto mono = noiseBuffer (1, 512, 0.9f);
    used.process (mono);

    auto a = noiseBuffer (2, 512, 0.5f, 5);
    auto b = a;
    used.process (a);
    fresh.process (b);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << i;

    EXPECT_NE (a.getSample (0, 0), b.getSample (0, 0));
}

TEST (BodyProcessorTone, SectionsMatchTheFrameworksIirFilterBitForBit)
{
    // Each of the stage's sections runs the framework's second-order filter arithmetic on its own designs.
    const auto sampleRate = 48000.0;
    using Factory = juce::dsp::IIR::ArrayCoefficients<float>;
    // One design for each section shape the stage uses, as low shelf, high shelf, peak and high
    // shelf with linear gain factors.
    const std::array<float, 6> designs[] { Factory::makeLowShelf (sampleRate, 200.0f, 0.7071f, 0.5f),
                                           Factory::makeHighShelf (sampleRate, 2000.0f, 0.7071f, 1.9952623f),
                                           Factory::makePeakFilter (sampleRate, 300.0f, 1.0f, 1.4125376f),
                                           Factory::makeHighShelf (sampleRate, 8000.0f, 0.7071f, 0.7079458f) };

    const auto input = noiseBuffer (1, 4096, 0.9f);

    for (const auto& design : designs)
    {
        // Same coefficients and a reset state on both sides. ASSERT_EQ demands identical floats,
        // so Biquad must repeat the framework's arithmetic step for step.
        juce::dsp::IIR::Filter<float> reference (new juce::dsp::IIR::Coefficients<float> (design));
        reference.reset();

        BodyProcessor::Biquad section;
        section.setCoefficients (design);

        for (int i = 0; i < 4096; ++i)
        {
            const auto x = input.getSample (0, i);
            ASSERT_EQ (section.processSample (x), reference.processSample (x)) << i;
        }
    }
}

// Rebuilds the stage by hand from designFor's four designs, chained in the order low shelf, high
// shelf, peak, high shelf. The output must match the stage bit for bit.
TEST (BodyProcessorTone, StageRunsItsFourSectionsInOrderOnTheDesignedCoefficients)
{
    const auto sampleRate = 44100.0;
    auto stage = preparedStage (sampleRate, 0.3f, 0.7f, 0.2f);

    std::array<BodyProcessor::Biquad, 4> sections;
    const auto design = BodyProcessor::designFor (sampleRate, 0.3f, 0.7f, 0.2f);
    using Factory = juce::dsp::IIR::ArrayCoefficients<float>;
    sections[0].setCoefficients (Factory::makeLowShelf (sampleRate, design[0].frequency, design[0].q, design[0].gainFactor));
    sections[1].setCoefficients (Factory::makeHighShelf (sampleRate, design[1].frequency, design[1].q, design[1].gainFactor));
    sections[2].setCoefficients (Factory::makePeakFilter (sampleRate, design[2].frequency, design[2].q, design[2].gainFactor));
    sections[3].setCoefficients (Factory::makeHighShelf (sampleRate, design[3].frequency, design[3].q, design[3].gainFactor));

    const auto input = noiseBuffer (2, 2048, 0.9f);
    auto output = input;
    stage.process (output);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Reset before each channel, because the stage gives each channel its own filter state.
        for (auto& section : sections)
            section.reset();

        for (int i = 0; i < 2048; ++i)
        {
            auto x = input.getSample (channel, i);

            for (auto& section : sections)
                x = section.processSample (x);

            ASSERT_EQ (output.getSample (channel, i), x) << channel << ", " << i;
        }
    }

    // With tilt 0.3 and air 0.2, the section gains come to -1.8 dB, +2.4 dB and -3.6 dB for
    // sections 0, 2 and 3.
    EXPECT_EQ (design[0].frequency, 200.0f);
    EXPECT_FLOAT_EQ (design[0].gainFactor, std::pow (10.0f, 0.3f * -6.0f / 20.0f));
    EXPECT_FLOAT_EQ (design[2].gainFactor, std::pow (10.0f, 0.2f * 12.0f / 20.0f));
    EXPECT_FLOAT_EQ (design[3].gainFactor, std::pow (10.0f, -0.3f * 12.0f / 20.0f));
}
