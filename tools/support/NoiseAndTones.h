#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

namespace KestrelonTest
{

/** The signal the editor's cost is measured with, the same in the paint benchmark and in our host: three tones
    (110 Hz, 1250 Hz, 7 kHz) under a little noise with a fixed seed, continuing from block to block. */
class NoiseAndTones
{
public:
    explicit NoiseAndTones (double sampleRateToUse) : sampleRate (sampleRateToUse) {}

    void fill (juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i, ++sample)
        {
            const auto t = (double) sample / sampleRate;
            const auto tones = 0.25 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                             + 0.12 * std::sin (juce::MathConstants<double>::twoPi * 1250.0 * t)
                             + 0.06 * std::sin (juce::MathConstants<double>::twoPi * 7000.0 * t);

            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.setSample (channel, i, (float) tones + noise (generator));
        }
    }

private:
    double sampleRate;
    long long sample = 0;
    std::mt19937 generator { 7 };
    std::uniform_real_distribution<float> noise { -0.05f, 0.05f };
};

} // namespace KestrelonTest
