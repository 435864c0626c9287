/*
 * Drives SaturationEngine through its public calls and checks numeric results: the ceilings on
 * band output and feedback memory, the feedback recurrence, the dry sum, the wet/dry mix, and the
 * timing of gain and trim changes. EngineRig prepares an engine when it is built and packs all of
 * a band's settings into one call, so each test sets all four bands before it processes audio.
 * Tests that touch the global stage call setGains or setMix and then primeGlobalStage before any
 * audio is processed. Signals come from sineBuffer, fillSine and noiseBuffer. The last argument of
 * fillSine continues the phase across blocks.
 */
#include <engine/SaturationEngine.h>
#include <support/SignalAnalysis.h>

#include <gtest/gtest.h>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
// setBand takes the saturation type as an int, so the two enum values used here are converted
// once.
constexpr int tape = (int) SaturationType::Tape;
constexpr int digital = (int) SaturationType::Digital;

struct EngineRig
{
    // Preparing in the constructor makes every rig ready for processBands as soon as it exists,
    // and no test feeds more samples per call than the block size given here.
    explicit EngineRig (double rate = 48000.0, int blockSize = 512)
        : sampleRate (rate)
    {
        engine.prepare (sampleRate, blockSize);
    }

    // Arguments follow the order of the band settings aggregate: drive, type, output trim in dB,
    // feedback amount, solo, mute. The defaults are 0 dB, no feedback, not soloed and not muted.
    void setBand (int band, float drive, int type, float outputDb = 0.0f, float feedback = 0.0f,
                  bool solo = false, bool mute = false)
    {
        engine.setBandSettings (band, { drive, type, outputDb, feedback, solo, mute });
    }

    // Kept so the signal helpers generate audio at the same rate the engine was prepared with.
    double sampleRate;
    SaturationEngine engine;
};
} // namespace

// A +24 dB trim multiplies by about 15.85, so a 0.9 sine soloed on band 1 would go far past 4 if
// the band passed any sizeable share of it. An exact peak of 4.0 over eight blocks shows that band
// output is clamped at that value.
TEST (SaturationEngineBands, BandOutputIsLimitedToFour)
{
    EngineRig rig;

    for (int band = 0; band < 4; ++band)
        rig.setBand (band, 0.0f, tape, 24.0f, 0.0f, band == 1);

    auto buffer = sineBuffer (2, 512, 500.0, rig.sampleRate, 0.9f);
    auto peak = 0.0f;

    for (int block = 0; block < 8; ++block)
    {
        // The block * 512 offset keeps the sine continuous across blocks, so the clamp meets a
        // steady tone rather than a restarted phase.
        fillSine (buffer.getWritePointer (0), 512, 500.0, rig.sampleRate, 0.9f, block * 512);
        fillSine (buffer.getWritePointer (1), 512, 500.0, rig.sampleRate, 0.9f, block * 512);
        rig.engine.processBands (buffer, 2, 512);
        // Only channel 0 is measured, because both channels carry the same signal.
        peak = std::max (peak, buffer.getMagnitude (0, 512));
    }

    EXPECT_EQ (peak, 4.0f);
}

// With a block size of 1, each processBands call handles one sample, so getFeedbackMemory can be
// read after every sample. Full feedback adds 0.8 of the previous value, which near DC can
// multiply a signal by up to five. The slow 2.0-amplitude sine (0.01 rad per sample, about 628
// samples per cycle, about 7.6 cycles in 4800 samples) could therefore push the memory toward 10,
// so a maximum of exactly 4 shows a ceiling.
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

// The same noise is rendered twice with band 2 soloed, once with its feedback at 0 and once at 1,
// so feedback is the only difference between the outputs. A 0.05 noise level times the fivefold
// gain stays far below the ceiling of 4, so the clamp never interferes.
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

    // Starts at 1 because fedBack[0] has no previous sample. The check runs straight across the
    // block boundaries at 512, 1024 and 1536, so feedback memory must carry over between
    // processBands calls.
    for (size_t i = 1; i < plain.size(); ++i)
        ASSERT_NEAR (fedBack[i], plain[i] + 0.8f * fedBack[i - 1], 1.0e-5f) << i;
}

// Every band is muted and given drive 1, its own type index from 0 to 3, a +6 dB trim and feedback
// 0.5. The buffer must come out silent while getDrySum matches the output of a rig with neutral
// settings, so the dry sum ignores drive, type, trim, feedback and mute.
TEST (SaturationEngineBands, DryIsTheSumOfAllFourBandsWhateverMuteSays)
{
    EngineRig rig;

    for (int band = 0; band < 4; ++band)
        rig.setBand (band, 1.0f, band, 6.0f, 0.5f, false, true);

    auto buffer = sineBuffer (2, 512, 1000.0, rig.sampleRate, 0.5f);
    // Copied before processing so both rigs see the same input.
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

// Band 0 is muted so the wet signal differs from the dry sum. With mix at 0.25, every output
// sample must equal 0.25 wet plus 0.75 dry to float precision from the very first sample, which
// leaves no room for a ramp.
TEST (SaturationEngineMix, MixBlendsWetWithDry)
{
    EngineRig rig;

    for (int band = 0; band < 4; ++band)
        rig.setBand (band, 0.0f, tape, 0.0f, 0.0f, false, band == 0);

    rig.engine.setMix (0.25f);
    rig.engine.primeGlobalStage();

    auto buffer = noiseBuffer (2, 512, 0.5f);
    rig.engine.processBands (buffer, 2, 512);
    // Snapshot of the wet signal taken between processBands and applyMix. getDrySum is read after
    // applyMix, so applyMix must leave the dry sum untouched.
    juce::AudioBuffer<float> wet (buffer);
    rig.engine.applyMix (buffer, 512);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (channel, i),
                             0.25f * wet.getSample (channel, i) + 0.75f * rig.engine.getDrySum().getSample (channel, i));
}

// 24 dB is 10^(24/20), about 15.85. Both the first sample of channel 0 and the last sample of
// channel 1 must hold exactly that value, so input gain does not ramp during the first block after
// priming.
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

// A first 480-sample block at 0 dB settles the output gain at 1. The step to +24 dB must then
// follow a one-pole curve: after n updates the progress is 1 - (1 - c)^n, and with c = 1 -
// exp(-1/240) that equals 1 - exp(-n/240). Sample 0 has moved about 0.4 %. Sample 239 is the 240th
// update, at about 63.2 %, and sample 479 reaches about 86.5 %.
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
    // Rescales each sample so the old gain of 1 maps to 0 and the target of about 15.85 maps to 1.
    const auto progressAt = [&] (int i) { return (gains.getSample (0, i) - 1.0) / (target - 1.0); };

    EXPECT_LT (progressAt (0), 0.01);
    EXPECT_NEAR (progressAt (239), 1.0 - std::exp (-1.0), 0.005); // 5 ms at 48 kHz
    EXPECT_NEAR (progressAt (479), 1.0 - std::exp (-2.0), 0.005);
}

// The coefficient is 1 - exp(-1 / samples), where samples is the time constant multiplied by the
// rate. The 48 kHz case gives 240 samples (5 ms) and the 96 kHz case gives 480. At 44.1 kHz the
// time constant is 220.5 samples, and 1 - exp(-1/220.5) ≈ 0.0045248866.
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
    // A zero time constant must give a coefficient of 1, so each step lands on its target at once.
    instant.timeMs = 0.0f;
    instant.prepare (48000.0);
    EXPECT_EQ (instant.coefficient, 1.0f);
}

// Band 1 is soloed at drive 0, and the first block settles its trim at 0 dB. A -24 dB trim set for
// the second block must then ramp linearly over 480 samples (10 ms at 48 kHz) to 10^(-24/20),
// about 0.063. Rendering with the trim kept at 0 dB gives the reference, so each checked sample
// must equal the reference times the ramp gain.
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
        // The 512 offset continues the sine from the first block, so both renders see one unbroken
        // tone.
        fillSine (second.getWritePointer (0), 512, 500.0, rig.sampleRate, 0.5f, 512);
        rig.engine.processBands (second, 1, 512);
        return second;
    };

    const auto steady = render (0.0f);
    const auto ramped = render (-24.0f);
    const auto target = std::pow (10.0f, -24.0f / 20.0f);

    for (int i = 0; i < 512; i += 7)
    {
        // Progress counts i + 1 because the block's first sample already takes one step, giving a
        // gain of 1 - 0.937/480 at i = 0. The gain reaches the target at i = 479 and stays there.
        // Every seventh sample is checked.
        const auto progress = juce::jmin (1.0f, (float) (i + 1) / 480.0f);
        const auto gain = 1.0f + (target - 1.0f) * progress;
        ASSERT_NEAR (ramped.getSample (0, i), steady.getSample (0, i) * gain, 1.0e-5f) << i;
    }
}

