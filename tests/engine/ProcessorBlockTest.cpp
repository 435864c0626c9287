/*
 * Block-level tests of KestrelonProcessor run through ProcessorFixture. They cover exact bypass
 * passthrough with meters still running, resets that cut filter and feedback tails, the declick
 * fade when the playhead moves backward, meter floors, gain gliding, solo and mute routing,
 * spectrum frames, and stereo against mono output. Tests change parameters with fixture.set,
 * process buffers, then read the processor's meters or compare samples. driveEveryBandHard sets a
 * heavy state that leaves a ringing tail and saturation. DeclickRig joins a TestPlayHead to a
 * bypassed fixture, so each block can be given a timeline position and the output is the declicked
 * input.
 */
#include <support/ProcessorFixture.h>
#include <support/SignalAnalysis.h>
#include <support/TestPlayHead.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
// band + 1 gives each band a different type, indices 1 to 4. Drive 0.9 and feedback 0.6 leave a
// tail that is still ringing after the input stops, as WithoutAResetTheTailRingsOn confirms.
void driveEveryBandHard (ProcessorFixture& fixture)
{
    for (int band = 0; band < 4; ++band)
    {
        fixture.set (ParameterIDs::band (band, BandParameter::drive), 0.9f);
        fixture.set (ParameterIDs::band (band, BandParameter::type), (float) band + 1.0f);
        fixture.set (ParameterIDs::band (band, BandParameter::feedback), 0.6f);
        fixture.set (ParameterIDs::band (band, BandParameter::output), 3.0f);
    }

    fixture.set (ParameterIDs::tilt, 0.4f);
    fixture.set (ParameterIDs::body, 0.8f);
    fixture.set (ParameterIDs::air, 0.3f);
    fixture.set (ParameterIDs::inputGain, 6.0f);
    // A mix of 0.7 keeps both dry and wet paths in the output.
    fixture.set (ParameterIDs::mix, 0.7f);
}

// Samples are compared exactly, and the first mismatch ends the comparison with its channel and
// index. An ASSERT inside this helper returns only from the helper, not from the calling test.
void expectBitIdentical (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());

    for (int channel = 0; channel < actual.getNumChannels(); ++channel)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << channel << ", " << i;
}
} // namespace

//==============================================================================
TEST (ProcessorBypass, OutputIsTheInputBitForBitWithLevelsRunningAndActivitiesZero)
{
    ProcessorFixture fixture;
    driveEveryBandHard (fixture);

    // The warm-up leaves the processor with live band activity, so the zero reading after bypass
    // is a real change.
    auto warmUp = noiseBuffer (2, 2048, 0.5f);
    fixture.process (warmUp);
    ASSERT_GT (fixture.processor.getBandLevel (1), 0.0f);

    fixture.set (ParameterIDs::bypass, 1.0f);
    const auto input = noiseBuffer (2, 512, 0.5f, 77);
    auto output = input;
    fixture.processBlock (output);

    // Even after hard driving, bypass must hand back the input unchanged.
    expectBitIdentical (output, input);

    for (int channel = 0; channel < 2; ++channel)
    {
        // With bypass on the meters keep running: 0.5 noise reads above -20 dB, and the output
        // meter equals the input meter because the samples are the same.
        EXPECT_GT (fixture.processor.getInputLevel (channel), -20.0f);
        EXPECT_EQ (fixture.processor.getOutputLevel (channel), fixture.processor.getInputLevel (channel));
    }

    for (int band = 0; band < 4; ++band)
        EXPECT_EQ (fixture.processor.getBandLevel (band), 0.0f) << band;
}

TEST (ProcessorBlock, DefaultSettingsKeepTheLevelOfASine)
{
    ProcessorFixture fixture;
    // One second of a 1 kHz sine at half scale.
    const auto input = sineBuffer (2, 48000, 1000.0, fixture.sampleRate, 0.5f);
    auto output = input;
    fixture.process (output);

    const auto half = 24000;
    // RMS over the second half only, from sample 24000, so the start-up settling of the crossover
    // is left out; within 0.05 dB means the default chain is unity gain.
    const auto inputRms = rms (input.getReadPointer (0, half), half);
    const auto outputRms = rms (output.getReadPointer (0, half), half);

    EXPECT_NEAR (toDecibels (outputRms / inputRms), 0.0, 0.05);
}

TEST (ProcessorBlock, SilenceWithEveryBandMutedReadsMinus60)
{
    ProcessorFixture fixture;

    for (int band = 0; band < 4; ++band)
        fixture.set (ParameterIDs::band (band, BandParameter::mute), 1.0f);

    // The noise block first raises the meters, so reading exactly -60 afterwards shows they follow
    // the latest block rather than holding a peak.
    auto buffer = noiseBuffer (2, 512, 0.5f);
    fixture.processBlock (buffer);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    fixture.processBlock (silence);

    EXPECT_EQ (fixture.processor.getInputLevel (0), -60.0f);
    EXPECT_EQ (fixture.processor.getOutputLevel (0), -60.0f);
}

//==============================================================================
namespace
{
// A named action that should clear the engine's state; operator<< prints the name when a
// parameterised case fails.
struct EngineResetCase
{
    const char* name;
    void (*reset) (ProcessorFixture&);
};

std::ostream& operator<< (std::ostream& out, const EngineResetCase& c) { return out << c.name; }
} // namespace

class ProcessorEngineReset : public ::testing::TestWithParam<EngineResetCase> {};

TEST_P (ProcessorEngineReset, CutsEveryFilterFeedbackAndDcBlockerTail)
{
    ProcessorFixture fixture;
    driveEveryBandHard (fixture);

    // 4096 samples of loud noise at the heavy settings leave filter, feedback and DC-blocker
    // tails.
    auto loud = noiseBuffer (2, 4096, 0.8f);
    fixture.process (loud);

    GetParam().reset (fixture);

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    fixture.processBlock (silence);

    // The two-argument getMagnitude takes the peak across both channels, which must be exactly
    // zero.
    EXPECT_EQ (silence.getMagnitude (0, 512), 0.0f);
}

TEST (ProcessorEngineReset, WithoutAResetTheTailRingsOn)
{
    ProcessorFixture fixture;
    driveEveryBandHard (fixture);

    auto loud = noiseBuffer (2, 4096, 0.8f);
    fixture.process (loud);

    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    // Without a reset the same history is still audible here, so the reset cases test a real
    // effect.
    fixture.processBlock (silence);

    EXPECT_GT (silence.getMagnitude (0, 512), 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Causes, ProcessorEngineReset,
                          ::testing::Values (EngineResetCase { "bypass on and off again",
                                                               [] (ProcessorFixture& f)
                                                               {
                                                                   // A block is processed while bypass is on, so the
                                                                   // processor sees the switch before it is turned off
                                                                   // again.
                                                                   f.set (ParameterIDs::bypass, 1.0f);
                                                                   auto block = noiseBuffer (2, 512, 0.8f, 3);
                                                                   f.processBlock (block);
                                                                   f.set (ParameterIDs::bypass, 0.0f);
                                                               } },
                                             EngineResetCase { "release", [] (ProcessorFixture& f) { f.processor.releaseResources(); } },
                                             EngineResetCase { "preparation", [] (ProcessorFixture& f) { f.processor.prepareToPlay (44100.0, 512); } }));

//==============================================================================
namespace
{
struct DeclickRig
{
    // 44100 Hz and 128-sample blocks, with the play head attached before any block is processed.
    DeclickRig()
        : fixture (44100.0, 128)
    {
        fixture.processor.setPlayHead (&playHead);
        fixture.set (ParameterIDs::bypass, 1.0f); // the output is then the declicked input
    }

    // std::nullopt makes the play head report a position without a time. The right channel carries
    // the negated value, so a swapped or shared channel would show.
    juce::AudioBuffer<float> block (std::optional<juce::int64> time, float value, int numSamples = 128)
    {
        playHead.setTimeInSamples (time);
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), channel == 0 ? value : -value, numSamples);

        fixture.processBlock (buffer);
        return buffer;
    }

    // True only when every sample matches exactly, meaning no fade touched the block.
    static bool isConstant (const juce::AudioBuffer<float>& buffer, float value)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (0, i) != value || buffer.getSample (1, i) != -value)
                return false;

        return true;
    }

    TestPlayHead playHead;
    ProcessorFixture fixture;
};
} // namespace

TEST (ProcessorDeclick, BackwardJumpFadesFromTheLastSampleOver264SamplesAcrossBlocks)
{
    DeclickRig rig;
    // Two contiguous blocks at +0.5 leave 0.5 as the last sample before the jump.
    rig.block (0, 0.5f);
    rig.block (128, 0.5f);

    std::vector<float> left, right;

    // Time goes back to 0, then runs on contiguously through 128 and 256, so only the first block
    // starts a fade and it carries on across the next two.
    for (juce::int64 time : { 0, 128, 256 })
    {
        const auto out = rig.block (time, -0.5f);
        left.insert (left.end(), out.getReadPointer (0), out.getReadPointer (0) + 128);
        right.insert (right.end(), out.getReadPointer (1), out.getReadPointer (1) + 128);
    }

    for (size_t j = 0; j < left.size(); ++j)
    {
        const auto k = (float) (j + 1);
        // A raised-cosine weight over 264 samples, with k running from 1. At j = 0, w = 0.5 -
        // 0.5cos(pi/265), about 3.5e-5. At j = 263 it is close to 1, and from j = 264 on it is 1,
        // so the output equals the new input.
        const auto w = j < 264 ? 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * k / 265.0f) : 1.0f;
        // The output moves from the last held sample, 0.5, toward the new input, -0.5; the right
        // channel mirrors it.
        ASSERT_FLOAT_EQ (left[j], 0.5f + (-0.5f - 0.5f) * w) << j;
        ASSERT_FLOAT_EQ (right[j], -0.5f + (0.5f + 0.5f) * w) << j;
    }

    // The first sample after the jump stays at the old level, so there is no step.
    EXPECT_NEAR (left[0], 0.5f, 1.0e-4f);
}

TEST (ProcessorDeclick, TimelineThatMovesForwardOrStandsStillNeverFades)
{
    // The three timelines run contiguously, stand still, and skip forward by more than a block.
    // The sign flips every block, so any fade would show.
    const std::vector<juce::int64> timelines[] { { 0, 128, 256, 384 }, { 0, 0, 0, 0 }, { 500, 700, 10000, 10128 } };

    for (const auto& timeline : timelines)
    {
        DeclickRig rig;
        auto value = 0.5f;

        for (auto time : timeline)
        {
            value = -value;
            EXPECT_TRUE (DeclickRig::isConstant (rig.block (time, value), value)) << time;
        }
    }
}

TEST (ProcessorDeclick, FirstBlockAfterPreparationNeverFades)
{
    DeclickRig rig;
    rig.block (5000, 0.5f);
    // prepareToPlay drops the stored position, so the jump from 5000 back to 0 is not treated as a
    // backward move.
    rig.fixture.processor.prepareToPlay (44100.0, 128);

    EXPECT_TRUE (DeclickRig::isConstant (rig.block (0, -0.5f), -0.5f));
}

TEST (ProcessorDeclick, PositionWithoutATimeKeepsTheStoredOne)
{
    DeclickRig rig;
    rig.block (1000, 0.5f);
    // A block with no time leaves the stored position from 1000, so the later 500 still counts as
    // a backward jump.
    rig.block (std::nullopt, 0.5f);

    EXPECT_FALSE (DeclickRig::isConstant (rig.block (500, -0.5f), -0.5f));
}

TEST (ProcessorDeclick, ReleaseKeepsTheTimelinePosition)
{
    DeclickRig rig;
    rig.block (1000, 0.5f);
    // Unlike preparation, releasing resources keeps the stored position, so 0 after 1000 still
    // fades.
    rig.fixture.processor.releaseResources();

    EXPECT_FALSE (DeclickRig::isConstant (rig.block (0, -0.5f), -0.5f));
}

//==============================================================================
TEST (ProcessorLevels, LevelRuleGivesDecibelsWithFloors)
{
    struct Case
    {
        const char* name;
        float value;
        int numSamples;
        float expected;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();
    // Levels are 20·log10 of the block RMS, with a floor for RMS below 1e-5. That floor is not a
    // clamp at -60: 2e-5 gives -93.98, while 5e-6 gives -60. Full scale gives 0, half scale
    // -6.0206, and 3e38 gives about 769.54 dB. Non-finite and empty blocks read -60.
    const Case cases[] { { "full scale", 1.0f, 512, 0.0f },
                         { "half scale", 0.5f, 512, -6.0206f },
                         { "just above the floor", 2.0e-5f, 512, -93.9794f },
                         { "below 1e-5", 5.0e-6f, 512, -60.0f },
                         { "silence", 0.0f, 512, -60.0f },
                         { "not a number reads as silence", nan, 512, -60.0f },
                         { "infinity reads as silence", infinity, 512, -60.0f },
                         { "minus infinity reads as silence", -infinity, 512, -60.0f },
                         { "near the float maximum, past what a float sum of squares holds", 3.0e38f, 512, 769.5424f },
                         { "empty block", 1.0f, 0, -60.0f } };

    for (const auto& c : cases)
    {
        ProcessorFixture fixture;
        // Bypass makes input and output the same samples, so both meters must agree.
        fixture.set (ParameterIDs::bypass, 1.0f);

        // Loud noise first, so a stale reading left over from this block would fail the -60 cases.
        auto loud = noiseBuffer (2, 512, 0.9f);
        fixture.processBlock (loud);

        juce::AudioBuffer<float> block (2, c.numSamples);

        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (block.getWritePointer (channel), c.value, c.numSamples);

        fixture.processBlock (block);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (fixture.processor.getInputLevel (channel), c.expected, 1.0e-3f) << c.name;
            EXPECT_NEAR (fixture.processor.getOutputLevel (channel), c.expected, 1.0e-3f) << c.name;
        }
    }
}

TEST (ProcessorLevels, MonoLeavesTheSecondChannelsValuesUntouched)
{
    ProcessorFixture fixture (48000.0, 512, 1);
    auto buffer = noiseBuffer (1, 512, 0.5f);
    fixture.processBlock (buffer);

    EXPECT_GT (fixture.processor.getInputLevel (0), -20.0f);
    EXPECT_GT (fixture.processor.getOutputLevel (0), -20.0f);
    // The second channel's meters keep their -60 reading, since a mono buffer never writes them.
    EXPECT_EQ (fixture.processor.getInputLevel (1), -60.0f);
    EXPECT_EQ (fixture.processor.getOutputLevel (1), -60.0f);
}

//==============================================================================
TEST (ProcessorGains, FirstBlockJumpsToTheInputGainWhileLaterChangesGlide)
{
    const auto amplitude = 0.01f;

    // Level over one millisecond from a sample of the block on, relative to the input.
    auto millisecondDb = [&] (ProcessorFixture& fixture, int streamPosition, int from)
    {
        juce::AudioBuffer<float> block (2, 512);

        for (int channel = 0; channel < 2; ++channel)
            fillSine (block.getWritePointer (channel), 512, 1000.0, 48000.0, amplitude, streamPosition);

        const auto input = block;
        fixture.processBlock (block);
        return toDecibels (rms (block.getReadPointer (0, from), 48) / rms (input.getReadPointer (0, from), 48));
    };

    // Measured after the crossover has settled from silence.
    ProcessorFixture jumped;
    jumped.set (ParameterIDs::inputGain, 24.0f);
    // Set before the first block, the gain is in full effect by sample 200: within 1 dB of +24.
    EXPECT_NEAR (millisecondDb (jumped, 0, 200), 24.0, 1.0);

    ProcessorFixture glided;
    millisecondDb (glided, 0, 0);
    glided.set (ParameterIDs::inputGain, 24.0f);
    // A change after a block at 0 dB glides in, so the next block's first millisecond stays under
    // 14 dB instead of jumping to 24.
    EXPECT_LT (millisecondDb (glided, 512, 0), 14.0);
}

//==============================================================================
TEST (ProcessorSoloMute, SoloAndMuteDecideWhichBandsAreHeard)
{
    // A 60 Hz tone in band 0 and a 4 kHz tone in band 2 (crossovers 200, 1000, 20000).
    struct Case
    {
        const char* name;
        std::vector<int> solos, mutes;
        float mix;
        double low, high; // expected amplitudes
    };

    // With mix 0.5 and band 0 muted, the low tone is 0.5 × 0.25 dry plus nothing wet, which is
    // 0.125; the high tone is 0.5 × 0.25 dry plus 0.5 × 0.25 wet, which is 0.25. When one band is
    // both soloed and muted, the mute wins, and since a solo is still active every other band is
    // soloed out.
    const Case cases[] { { "nothing soloed or muted", {}, {}, 1.0f, 0.25, 0.25 },
                         { "solo on the low band", { 0 }, {}, 1.0f, 0.25, 0.0 },
                         { "two solos at once are both heard", { 0, 2 }, {}, 1.0f, 0.25, 0.25 },
                         { "mute on the low band", {}, { 0 }, 1.0f, 0.0, 0.25 },
                         { "solo and mute on one band: mute wins and the rest is soloed out", { 2 }, { 2 }, 1.0f, 0.0, 0.0 },
                         { "a muted band is still in the dry sum", {}, { 0 }, 0.5f, 0.125, 0.25 } };

    for (const auto& c : cases)
    {
        ProcessorFixture fixture;
        // Moving the top crossover to 20000 keeps the 4 kHz tone in band 2.
        fixture.set (ParameterIDs::crossover3, 20000.0f);
        fixture.set (ParameterIDs::mix, c.mix);

        for (auto band : c.solos)
            fixture.set (ParameterIDs::band (band, BandParameter::solo), 1.0f);

        for (auto band : c.mutes)
            fixture.set (ParameterIDs::band (band, BandParameter::mute), 1.0f);

        juce::AudioBuffer<float> buffer (2, 24576);

        for (int channel = 0; channel < 2; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            fillSine (samples, 24576, 60.0, 48000.0, 0.25f);

            for (int i = 0; i < 24576; ++i)
                samples[i] += 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 4000.0 * i / 48000.0);
        }

        fixture.process (buffer);

        for (int channel = 0; channel < 2; ++channel)
        {
            // Amplitudes are read over 16384 samples from sample 8192 on, so the start-up settling
            // is left out.
            const auto* tail = buffer.getReadPointer (channel, 8192);
            EXPECT_NEAR (toneAmplitude (tail, 16384, 60.0, 48000.0), c.low, 0.01) << c.name;
            EXPECT_NEAR (toneAmplitude (tail, 16384, 4000.0, 48000.0), c.high, 0.01) << c.name;
        }
    }
}

TEST (ProcessorSoloMute, SilencedBandsShowNoActivity)
{
    struct Case
    {
        const char* name;
        std::vector<int> solos, mutes;
        std::array<bool, 4> active;
    };

    const Case cases[] { { "one band muted", {}, { 1 }, { true, false, true, true } },
                         { "two bands soloed", { 2, 3 }, {}, { false, false, true, true } },
                         { "soloed and muted", { 0 }, { 0 }, { false, false, false, false } } };

    for (const auto& c : cases)
    {
        ProcessorFixture fixture;

        for (auto band : c.solos)
            fixture.set (ParameterIDs::band (band, BandParameter::solo), 1.0f);

        for (auto band : c.mutes)
            fixture.set (ParameterIDs::band (band, BandParameter::mute), 1.0f);

        auto buffer = noiseBuffer (2, 2048, 0.5f);
        fixture.process (buffer);

        for (int band = 0; band < 4; ++band)
        {
            // Silenced bands must read exactly zero activity, and heard bands above 0.1.
            if (c.active[(size_t) band])
                EXPECT_GT (fixture.processor.getBandLevel (band), 0.1f) << c.name << ", band " << band;
            else
                EXPECT_EQ (fixture.processor.getBandLevel (band), 0.0f) << c.name << ", band " << band;
        }
    }
}

TEST (ProcessorSoloMute, BandOutsideTheFourReadsNoActivity)
{
    ProcessorFixture fixture;
    auto buffer = noiseBuffer (2, 2048, 0.5f);
    fixture.process (buffer);

    // Indices outside 0 to 3 read 0.
    EXPECT_EQ (fixture.processor.getBandLevel (4), 0.0f);
    EXPECT_EQ (fixture.processor.getBandLevel (-1), 0.0f);
}

//==============================================================================
TEST (ProcessorSpectrum, FramesPairTheUnprocessedInputWithTheFinalOutput)
{
    ProcessorFixture fixture;
    driveEveryBandHard (fixture);

    const auto input = noiseBuffer (2, 2048, 0.5f);
    auto output = input;
    fixture.process (output);

    // The frame must carry the fixture's 48 kHz rate. Its first 2048 pre entries must equal the
    // input exactly, and its post entries the processed output.
    const auto* frame = fixture.processor.spectrumAnalyzer.fetchLatestFrame();
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->sampleRate, 48000.0);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < 2048; ++i)
        {
            ASSERT_EQ (frame->pre[channel][(size_t) i], input.getSample ((int) channel, i)) << i;
            ASSERT_EQ (frame->post[channel][(size_t) i], output.getSample ((int) channel, i)) << i;
        }
    }
}

//==============================================================================
TEST (ProcessorChannels, EachStereoChannelComesOutAsAMonoRunOfItWould)
{
    // The two-channel path runs both channels side by side; it must do the one-channel arithmetic, lane by lane.
    const auto input = noiseBuffer (2, 4096, 0.7f);

    // Both runs use the same settings and the same call, so any difference comes from running
    // channels side by side.
    ProcessorFixture stereo;
    driveEveryBandHard (stereo);
    auto both = input;
    stereo.process (both, 300);

    for (int channel = 0; channel < 2; ++channel)
    {
        ProcessorFixture mono (48000.0, 512, 1);
        driveEveryBandHard (mono);
        juce::AudioBuffer<float> alone (1, input.getNumSamples());
        alone.copyFrom (0, 0, input, channel, 0, input.getNumSamples());
        mono.process (alone, 300);

        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (both.getSample (channel, i), alone.getSample (0, i)) << "channel " << channel << ", sample " << i;
    }
}
