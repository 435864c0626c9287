/*
 * Renders test signals through the built bundle with the command-line host at 48 kHz and checks
 * the audio that comes back: unity level with default settings, exact pass-through under the
 * product bypass, and third-harmonic content that rises when one band is driven. Each render
 * writes its input and output WAVs into the scratch directory under the name it is given, so every
 * render here uses a name of its own.
 */
#include "HostRunner.h"

using namespace KestrelonTest;

namespace
{
constexpr double renderRate = 48000.0;

// A nonzero host exit fails the test, but the output file is still read; an unreadable file comes
// back as an empty buffer.
juce::AudioBuffer<float> render (const juce::String& name, const juce::AudioBuffer<float>& input, const juce::StringArray& options)
{
    const auto run = renderThroughBundle (name, input, renderRate, options);
    EXPECT_EQ (run.exitCode, 0) << run.output;

    return readWav (renderOutput (name));
}

// Amplitude of the third harmonic relative to the fundamental, in dB, over the second half of channel 0.
double thirdHarmonicDb (const juce::AudioBuffer<float>& audio, double fundamental)
{
    // With 48000 samples this analyses samples 24000 to 47999, leaving out the first half second
    // of output.
    const auto half = audio.getNumSamples() / 2;
    const auto* samples = audio.getReadPointer (0, half);
    return toDecibels (toneAmplitude (samples, half, 3.0 * fundamental, renderRate)
                       / toneAmplitude (samples, half, fundamental, renderRate));
}
} // namespace

TEST (EngineRender, DefaultSettingsKeepTheLevelOfASine)
{
    const auto input = sineBuffer (2, 48000, 1000.0, renderRate, 0.25f);
    const auto output = render ("engine-default", input, {});
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
    {
        // Only the second half is measured, from sample 24000 on; a 0.05 dB limit allows a level
        // ratio of about 1.006 either way.
        const auto inputRms = rms (input.getReadPointer (channel, 24000), 24000);
        const auto outputRms = rms (output.getReadPointer (channel, 24000), 24000);
        EXPECT_NEAR (toDecibels (outputRms / inputRms), 0.0, 0.05) << channel;
    }
}

TEST (EngineRender, ProductBypassGivesTheInputBackBitForBit)
{
    const auto input = noiseBuffer (2, 24000, 0.7f);
    // Drive and input gain are set as well, so a bypass that still passed either of them would
    // change samples.
    const auto output = render ("engine-bypass", input, { "--set", "bypass=1", "--set", "band1_drive=80%", "--set", "inputGain=6.0 dB" });
    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << channel << ", " << i;
}

TEST (EngineRender, DrivenBandAddsHarmonics)
{
    const auto input = sineBuffer (2, 48000, 500.0, renderRate, 0.5f);
    const auto clean = render ("engine-clean", input, {});
    const auto driven = render ("engine-driven", input, { "--set", "band1_drive=100%" });

    // The clean render must keep the 1.5 kHz third harmonic of the 500 Hz sine more than 80 dB
    // below the fundamental; with band1_drive at 100% it must rise above -40 dB.
    EXPECT_LT (thirdHarmonicDb (clean, 500.0), -80.0);
    EXPECT_GT (thirdHarmonicDb (driven, 500.0), -40.0);
}
