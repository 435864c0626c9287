#include <engine/SaturationEngine.h>
#include <support/SignalAnalysis.h>

#include <gtest/gtest.h>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
constexpr int tape = (int) SaturationType::Tape;
constexpr int tube = (int) SaturationType::Tube;
constexpr int overdrive = (int) SaturationType::Overdrive;
constexpr int fuzz = (int) SaturationType::Fuzz;
constexpr int digital = (int) SaturationType::Digital;
constexpr int wavefolder = (int) SaturationType::Wavefolder;

struct EngineRig
{
    explicit EngineRig (double rate = 48000.0, int blockSize = 512)
        : sampleRate (rate)
    {
        engine.prepare (sampleRate, blockSize);
    }

    void setBand (int band, float drive, int type, float outputDb = 0.0f, float feedback = 0.0f,
                  bool solo = false, bool mute = false)
    {
        engine.setBandSettings (band, { drive, type, outputDb, feedback, solo, mute });
    }

    double sampleRate;
    SaturationEngine engine;
};
} // namespace

TEST (SaturationCurves, CurveAndSmallSignalGainMatchTheTable)
{
    struct Case
    {
        const char* name;
        int type;
        float drive;
        float input;
        double expected;
        double gain;
    };

    const Case cases[] {
        { "tape", tape, 0.5f, 0.3f, 0.783233489220472, 3.506388999772552 },
        { "tape at drive 0", tape, 0.0f, 0.5f, 0.6067761335170363, 1.3130352854993315 },
        { "tube positive", tube, 0.25f, 0.4f, 0.5506710358827784, 2.0 },
        { "tube negative", tube, 0.25f, -0.4f, -0.38546972511794486, 2.0 },
        { "tube towards -0.7", tube, 1.0f, -3.0f, -0.6999997858683756, 5.0 },
        { "overdrive", overdrive, 0.5f, 0.2f, 0.5, 5.0 },
        { "overdrive negative", overdrive, 0.5f, -0.6f, -0.75, 5.0 },
        { "fuzz", fuzz, 0.1f, 0.25f, 0.75, 4.0 },
        { "fuzz negative", fuzz, 0.1f, -0.25f, -0.75, 4.0 },
        { "fuzz limited", fuzz, 0.1f, 2.0f, 1.0, 4.0 },
        { "digital at drive 1", digital, 1.0f, 0.3f, 0.25, 1.0 },
        { "digital rounds halves away from zero", digital, 1.0f, -0.375f, -0.5, 1.0 },
        { "digital at drive 0", digital, 0.0f, 0.1f, 6554.0 / 65536.0, 1.0 },
        { "wavefolder inside", wavefolder, 0.25f, 0.25f, 0.5, 2.0 },
        { "wavefolder folds", wavefolder, 0.25f, 0.75f, 0.5, 2.0 },
        { "wavefolder back to zero", wavefolder, 0.25f, 1.0f, 0.0, 2.0 },
        { "unknown type", 6, 0.7f, 0.9f, 0.9, 1.0 },
        { "negative type", -1, 0.7f, -0.9f, -0.9, 1.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (Saturation::curve (c.type, c.drive, c.input), c.expected, 1.0e-6) << c.name;
        EXPECT_NEAR (Saturation::smallSignalGain (c.type, c.drive), c.gain, 1.0e-5) << c.name;
    }
}

TEST (SaturationCurves, DriveOfOneHalfPercentBlendsTheCurveInAtHalf)
{
    // Tape at drive 0.005: k = 1.025, curve(0.8) = tanh(0.82) / tanh(1.025) = 0.87456152.
    EXPECT_NEAR (Saturation::saturate (tape, 0.005f, 0.8f), 0.8372807617502083, 1.0e-6);
}

TEST (SaturationCurves, DriveZeroLeavesTheInputUntouched)
{
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ (Saturation::saturate (type, 0.0f, 0.6f), 0.6f) << type;
}

TEST (SaturationCurves, DigitalAtDriveOneQuantisesToQuarterSteps)
{
    for (auto u = -2.0f; u <= 2.0f; u += 0.0137f)
    {
        const auto y = Saturation::curve (digital, 1.0f, u);
        EXPECT_EQ (y * 4.0f, std::round (y * 4.0f)) << u;
        EXPECT_LE (std::abs (y - u), 0.125f) << u;
    }
}

TEST (SaturationCurves, FuzzNeverExceedsOne)
{
    for (auto drive = 0.0f; drive <= 1.0f; drive += 0.05f)
        for (auto u = -50.0f; u <= 50.0f; u += 0.173f)
            EXPECT_LE (std::abs (Saturation::curve (fuzz, drive, u)), 1.0f) << drive << ", " << u;
}

TEST (SaturationCurves, FeedbackIsTheCompensatedOutputOrTheDigitalInputWithinFour)
{
    struct Case
    {
        int type;
        float drive;
        float input, output;
        float expected;
    };

    const Case cases[] { { tape, 0.5f, 0.2f, 0.7f, 0.7f / 3.5063890f },  // output / G
                         { overdrive, 0.004f, 0.2f, 0.6f, 0.6f / (1.0f + 0.4f * 0.032f) }, // compensation fades in like the blend
                         { digital, 0.5f, 0.3f, 0.25f, 0.3f },              // Digital feeds back its input
                         { digital, 0.0f, 9.0f, 9.0f, 4.0f },
                         { tube, 0.0f, -7.0f, -7.0f, -4.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (Saturation::feedbackValue (c.type, c.drive, c.input, c.output), c.expected, 1.0e-6) << c.type;
}

TEST (SaturationEngineBands, BandOutputIsLimitedToFour)
{
    EngineRig rig;

    for (int band = 0; band < 4; ++band)
        rig.setBand (band, 0.0f, tape, 24.0f, 0.0f, band == 1);

    auto buffer = sineBuffer (2, 512, 500.0, rig.sampleRate, 0.9f);
    auto peak = 0.0f;

    for (int block = 0; block < 8; ++block)
    {
        fillSine (buffer.getWritePointer (0), 512, 500.0, rig.sampleRate, 0.9f, block * 512);
        fillSine (buffer.getWritePointer (1), 512, 500.0, rig.sampleRate, 0.9f, block * 512);
        rig.engine.processBands (buffer, 2, 512);
        peak = std::max (peak, buffer.getMagnitude (0, 512));
    }

    EXPECT_EQ (peak, 4.0f);
}

TEST (SaturationEngineBands, FeedbackMemoryIsLimitedToFour)
{
    EngineRig rig (48000.0, 1);

    for (int band = 0; band < 4; ++band)
        rig.setBand (band, 0.0f, digital, 0.0f, 1.0f);

    juce::AudioBuffer<float> sample (2, 1);
    auto largest = 0.0f;

    for (int i = 0; i < 4800; ++i)
    {
        sample.setSample (0, 0, 2.0f * (float) std::sin (0.01 * i));
        sample.setSample (1, 0, 2.0f * (float) std::sin (0.01 * i));
        rig.engine.processBands (sample, 2, 1);

        for (int band = 0; band < 4; ++band)
            largest = std::max (largest, std::abs (rig.engine.getFeedbackMemory (band, 0)));
    }

    EXPECT_EQ (largest, 4.0f);
}

TEST (SaturationEngineBands, FullFeedbackOnDigitalAccumulatesEightTenthsOfThePreviousInput)
{
    // Without saturation the chain is linear, so the fed-back band is the plain band run through
    // u[n] = x[n] + 0.8 u[n-1].
    const auto blocks = 4;
    const auto input = noiseBuffer (1, 512 * blocks, 0.05f);

    auto render = [&] (float feedback)
    {
        EngineRig rig;

        for (int band = 0; band < 4; ++band)
            rig.setBand (band, 0.0f, digital, 0.0f, band == 2 ? feedback : 0.0f, band == 2);

        std::vector<float> out;

        for (int block = 0; block < blocks; ++block)
        {
            juce::AudioBuffer<float> buffer (1, 512);
            buffer.copyFrom (0, 0, input, 0, block * 512, 512);
            rig.engine.processBands (buffer, 1, 512);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }

        return out;
    };

    const auto plain = render (0.0f);
    const auto fedBack = render (1.0f);

    for (size_t i = 1; i < plain.size(); ++i)
        ASSERT_NEAR (fedBack[i], plain[i] + 0.8f * fedBack[i - 1], 1.0e-5f) << i;
}

TEST (SaturationEngineBands, DryIsTheSumOfAllFourBandsWhateverMuteSays)
{
    EngineRig rig;

    for (int band = 0; band < 4; ++band)
        rig.setBand (band, 1.0f, band, 6.0f, 0.5f, false, true);

    auto buffer = sineBuffer (2, 512, 1000.0, rig.sampleRate, 0.5f);
    juce::AudioBuffer<float> reference (buffer);
    EngineRig clean;

    for (int band = 0; band < 4; ++band)
        clean.setBand (band, 0.0f, tape);

    rig.engine.processBands (buffer, 2, 512);
    clean.engine.processBands (reference, 2, 512);

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 512), 0.0f);

        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (rig.engine.getDrySum().getSample (channel, i), reference.getSample (channel, i), 1.0e-6f) << i;
    }
}

TEST (SaturationEngineMix, MixBlendsWetWithDry)
{
    EngineRig rig;

    for (int band = 0; band < 4; ++band)
        rig.setBand (band, 0.0f, tape, 0.0f, 0.0f, false, band == 0);

    rig.engine.setMix (0.25f);
    rig.engine.primeGlobalStage();

    auto buffer = noiseBuffer (2, 512, 0.5f);
    rig.engine.processBands (buffer, 2, 512);
    juce::AudioBuffer<float> wet (buffer);
    rig.engine.applyMix (buffer, 512);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (channel, i),
                             0.25f * wet.getSample (channel, i) + 0.75f * rig.engine.getDrySum().getSample (channel, i));
}

TEST (SaturationEngineGains, FirstProcessedBlockJumpsToTheGain)
{
    EngineRig rig;
    rig.engine.setGains (24.0f, 0.0f);
    rig.engine.primeGlobalStage();

    juce::AudioBuffer<float> ones (2, 64);

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (ones.getWritePointer (channel), 1.0f, 64);

    rig.engine.applyInputGain (ones, 64);

    EXPECT_FLOAT_EQ (ones.getSample (0, 0), std::pow (10.0f, 24.0f / 20.0f));
    EXPECT_FLOAT_EQ (ones.getSample (1, 63), std::pow (10.0f, 24.0f / 20.0f));
}

TEST (SaturationEngineGains, LaterChangeMovesWithAFiveMillisecondTimeConstant)
{
    EngineRig rig;
    rig.engine.setGains (0.0f, 0.0f);
    rig.engine.primeGlobalStage();

    juce::AudioBuffer<float> gains (1, 480);
    juce::FloatVectorOperations::fill (gains.getWritePointer (0), 1.0f, 480);
    rig.engine.applyOutputGain (gains, 480);

    rig.engine.setGains (0.0f, 24.0f);
    juce::FloatVectorOperations::fill (gains.getWritePointer (0), 1.0f, 480);
    rig.engine.applyOutputGain (gains, 480);

    const auto target = std::pow (10.0, 24.0 / 20.0);
    const auto progressAt = [&] (int i) { return (gains.getSample (0, i) - 1.0) / (target - 1.0); };

    EXPECT_LT (progressAt (0), 0.01);
    EXPECT_NEAR (progressAt (239), 1.0 - std::exp (-1.0), 0.005); // 5 ms at 48 kHz
    EXPECT_NEAR (progressAt (479), 1.0 - std::exp (-2.0), 0.005);
}

TEST (SaturationEngineGains, SmootherCoefficientFollowsTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        float coefficient;
    };

    const Case cases[] { { 44100.0, 0.0045248866f }, { 48000.0, 1.0f - std::exp (-1.0f / 240.0f) }, { 96000.0, 1.0f - std::exp (-1.0f / 480.0f) } };

    for (const auto& c : cases)
    {
        GainSmoother smoother;
        smoother.prepare (c.sampleRate);
        EXPECT_NEAR (smoother.coefficient, c.coefficient, 1.0e-9f) << c.sampleRate;
    }

    GainSmoother instant;
    instant.timeMs = 0.0f;
    instant.prepare (48000.0);
    EXPECT_EQ (instant.coefficient, 1.0f);
}

TEST (SaturationEngineBands, TrimChangeAfterTheFirstBlockRampsLinearlyOverTenMilliseconds)
{
    auto render = [] (float secondTrimDb)
    {
        EngineRig rig;

        for (int band = 0; band < 4; ++band)
            rig.setBand (band, 0.0f, tape, 0.0f, 0.0f, band == 1);

        auto first = sineBuffer (1, 512, 500.0, rig.sampleRate, 0.5f);
        rig.engine.processBands (first, 1, 512);

        for (int band = 0; band < 4; ++band)
            rig.setBand (band, 0.0f, tape, secondTrimDb, 0.0f, band == 1);

        juce::AudioBuffer<float> second (1, 512);
        fillSine (second.getWritePointer (0), 512, 500.0, rig.sampleRate, 0.5f, 512);
        rig.engine.processBands (second, 1, 512);
        return second;
    };

    const auto steady = render (0.0f);
    const auto ramped = render (-24.0f);
    const auto target = std::pow (10.0f, -24.0f / 20.0f);

    for (int i = 0; i < 512; i += 7)
    {
        const auto progress = juce::jmin (1.0f, (float) (i + 1) / 480.0f);
        const auto gain = 1.0f + (target - 1.0f) * progress;
        ASSERT_NEAR (ramped.getSample (0, i), steady.getSample (0, i) * gain, 1.0e-5f) << i;
    }
}

TEST (SaturationCurves, FastTanhIsWithinOneUlpOfTheExactValue)
{
    for (auto x = -25.0f; x <= 25.0f; x = std::nextafter (x, 30.0f) + std::abs (x) * 1.0e-4f + 1.0e-7f)
    {
        const auto exact = (float) std::tanh ((double) x);
        const auto ulp = std::nextafter (std::abs (exact), 2.0f) - std::abs (exact);
        ASSERT_LE (std::abs (Saturation::tanh (x) - exact), ulp) << x;
    }

    EXPECT_EQ (Saturation::tanh (1.0e-30f), 1.0e-30f);
}

TEST (SaturationCurves, FastRoundMatchesTheLibrary)
{
    const float values[] { 0.5f, -0.5f, 1.5f, -2.5f, 0.49999997f, -0.49999997f, 3.7f, -3.2f, 8388609.0f, 1.0e9f, -1.0e9f, 0.0f, 65535.5f };

    for (auto v : values)
        EXPECT_EQ (Saturation::round (v), std::round (v)) << v;

    EXPECT_TRUE (std::isnan (Saturation::round (std::numeric_limits<float>::quiet_NaN())));
}
