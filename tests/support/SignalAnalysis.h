/*
 * Test helpers that make signals and measure them: fillSine, sineBuffer and noiseBuffer build the
 * input that tests push through a processor, and toneAmplitude, rms, isFinite and toDecibels read
 * the result. The generators fill juce buffers, while most measures take a raw channel pointer and
 * a length, so a test can measure one channel or a slice of it.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>
#include <random>

namespace KestrelonTest
{

// Phase comes from the absolute sample index startSample + i, so filling samples 0 to 511 and then
// the next 512 with startSample 512 gives one unbroken wave across the two calls.
inline void fillSine (float* samples, int numSamples, double frequency, double sampleRate, float amplitude, int startSample = 0)
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (startSample + i) / sampleRate);
}

inline juce::AudioBuffer<float> sineBuffer (int numChannels, int numSamples, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    // Every channel gets the same sine, starting at phase zero.
    for (int channel = 0; channel < numChannels; ++channel)
        fillSine (buffer.getWritePointer (channel), numSamples, frequency, sampleRate, amplitude);

    return buffer;
}

/** Uniform noise in -amplitude .. amplitude, always the same for the same seed. */
inline juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, float amplitude, unsigned int seed = 1234)
{
    // One generator serves all channels in turn, so channel 1 continues the seeded sequence
    // instead of repeating channel 0.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, distribution (generator));

    return buffer;
}

/** Amplitude of the component at one frequency, measured through a Hann window so neighbouring tones do not leak in. */
inline double toneAmplitude (const float* samples, int numSamples, double frequency, double sampleRate)
{
    std::complex<double> sum;
    double windowSum = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        // Hann window over the whole span; it divides by numSamples - 1, so it needs at least two
        // samples.
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) (numSamples - 1));
        const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate;
        // Correlates with a complex tone at the exact frequency, which need not fall on an FFT
        // bin.
        sum += (double) samples[i] * w * std::polar (1.0, -phase);
        windowSum += w;
    }

    // Dividing by the window's sum undoes its loss and the factor 2 counts the mirrored negative
    // frequency: a sine of amplitude 0.5 gives a sum near 0.25 times windowSum, so 0.5 comes back.
    return 2.0 * std::abs (sum) / windowSum;
}

/** Whether every sample of every channel is a finite number. */
inline bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

inline double rms (const float* samples, int numSamples)
{
    double sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * (double) samples[i];

    // Empty input gives 0 rather than dividing by zero.
    return numSamples > 0 ? std::sqrt (sum / numSamples) : 0.0;
}

inline double toDecibels (double gain)
{
    // A gain of 0.5 gives about -6.02 dB; a gain of 0 gives negative infinity.
    return 20.0 * std::log10 (gain);
}

} // namespace KestrelonTest
