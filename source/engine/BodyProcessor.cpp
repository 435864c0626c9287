#include "BodyProcessor.h"

namespace Kestrelon
{

namespace
{
    float gainFactorForDecibels (float decibels)
    {
        return std::pow (10.0f, decibels / 20.0f);
    }

    float cornerBelowNyquist (double sampleRate, double frequency)
    {
        return (float) juce::jmin (0.49 * sampleRate, frequency);
    }
} // namespace

std::array<BodyProcessor::Design, 4> BodyProcessor::designFor (double rate, float newTilt, float newBody, float newAir)
{
    return { { { cornerBelowNyquist (rate, 200.0), 0.7071f, gainFactorForDecibels (newTilt * -6.0f) },
               { cornerBelowNyquist (rate, 2000.0), 0.7071f, gainFactorForDecibels (newTilt * 6.0f) },
               { cornerBelowNyquist (rate, 300.0), 1.0f, gainFactorForDecibels ((newBody - 0.5f) * 12.0f) },
               { cornerBelowNyquist (rate, 8000.0), 0.7071f, gainFactorForDecibels ((newAir - 0.5f) * 12.0f) } } };
}

void BodyProcessor::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, maximumBlockSize), 1 };

    for (auto* filters : { &lowShelf, &highShelf, &peak, &airShelf })
        for (auto& filter : *filters)
            filter.prepare (spec);

    needsUpdate = true;
    updateCoefficients();

    // The filters start out first-order; clearing them again here, after the coefficients became second-order,
    // sizes their state now instead of on the first filtered sample on the audio thread.
    reset();
}

void BodyProcessor::setParameters (float newTilt, float newBody, float newAir)
{
    if (newTilt == tilt && newBody == body && newAir == air)
        return;

    tilt = newTilt;
    body = newBody;
    air = newAir;

    // Entering neutral drops the old setting's tail, so leaving it again starts clean.
    if (isNeutral())
        reset();

    needsUpdate = true;
}

void BodyProcessor::updateCoefficients()
{
    if (! needsUpdate)
        return;

    needsUpdate = false;

    const auto design = designFor (sampleRate, tilt, body, air);
    using Factory = juce::dsp::IIR::ArrayCoefficients<float>;

    // The array factories give the same designs as the pointer factories, without allocating.
    const auto lowShelfSet = Factory::makeLowShelf (sampleRate, design[0].frequency, design[0].q, design[0].gainFactor);
    const auto highShelfSet = Factory::makeHighShelf (sampleRate, design[1].frequency, design[1].q, design[1].gainFactor);
    const auto peakSet = Factory::makePeakFilter (sampleRate, design[2].frequency, design[2].q, design[2].gainFactor);
    const auto airSet = Factory::makeHighShelf (sampleRate, design[3].frequency, design[3].q, design[3].gainFactor);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        *lowShelf[channel].coefficients = lowShelfSet;
        *highShelf[channel].coefficients = highShelfSet;
        *peak[channel].coefficients = peakSet;
        *airShelf[channel].coefficients = airSet;
    }
}

void BodyProcessor::reset()
{
    for (size_t channel = 0; channel < 2; ++channel)
        for (auto* filters : { &lowShelf, &highShelf, &peak, &airShelf })
            (*filters)[channel].reset();
}

void BodyProcessor::process (juce::AudioBuffer<float>& buffer)
{
    if (isNeutral())
        return;

    updateCoefficients();

    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        const auto c = (size_t) channel;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = airShelf[c].processSample (peak[c].processSample (highShelf[c].processSample (lowShelf[c].processSample (samples[i]))));
    }
}

} // namespace Kestrelon
