/*
 * Runs the tone stage as four second-order sections in series per channel: opposite shelves at 200
 * Hz and 2 kHz for tilt, a 300 Hz peak for body and an 8 kHz shelf for air. setParameters only
 * records a changed setting and marks the coefficients stale. updateCoefficients, called by
 * prepare and by each non-neutral process call, designs them once and gives both channels the same
 * set. A neutral setting leaves the buffer untouched. A two-channel buffer runs through a vector
 * path that loads both channels' state into lanes and writes it back at the end.
 */
#include "BodyProcessor.h"

namespace Kestrelon
{

namespace
{
    float gainFactorForDecibels (float decibels)
    {
        // Decibels to a linear amplitude factor: 0 dB gives exactly 1, +6 dB about 1.995, -6 dB
        // about 0.501.
        return std::pow (10.0f, decibels / 20.0f);
    }

    float cornerBelowNyquist (double sampleRate, double frequency)
    {
        // Keeps each corner below Nyquist: at 16000 Hz the 8 kHz air shelf runs at 7840 Hz.
        return (float) juce::jmin (0.49 * sampleRate, frequency);
    }
} // namespace

std::array<BodyProcessor::Design, 4> BodyProcessor::designFor (double rate, float newTilt, float newBody, float newAir)
{
    // Tilt in -1..1 moves the two shelves in opposite directions by up to 6 dB, so tilt 1 cuts the
    // lows by 6 dB and lifts the highs by 6 dB. Body and air map 0..1 to -6..+6 dB, with 0.5
    // giving 0 dB, which is the neutral setting of isNeutral.
    return { { { cornerBelowNyquist (rate, 200.0), 0.7071f, gainFactorForDecibels (newTilt * -6.0f) },
               { cornerBelowNyquist (rate, 2000.0), 0.7071f, gainFactorForDecibels (newTilt * 6.0f) },
               { cornerBelowNyquist (rate, 300.0), 1.0f, gainFactorForDecibels ((newBody - 0.5f) * 12.0f) },
               { cornerBelowNyquist (rate, 8000.0), 0.7071f, gainFactorForDecibels ((newAir - 0.5f) * 12.0f) } } };
}

void BodyProcessor::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // Clears the state left from the previous rate; needsUpdate forces a new design even when the
    // parameters did not change.
    reset();
    needsUpdate = true;
    updateCoefficients();
}

void BodyProcessor::setParameters (float newTilt, float newBody, float newAir)
{
    // Exact comparison, so calling this every block with unchanged values neither resets state nor
    // marks the coefficients stale.
    if (newTilt == tilt && newBody == body && newAir == air)
        return;

    tilt = newTilt;
    body = newBody;
    air = newAir;

    // Entering neutral drops the old setting's tail, so leaving it again starts clean.
    if (isNeutral())
        reset();

    // The new design is only applied by the next updateCoefficients call.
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

    // Both channels share one coefficient set; only their state differs.
    for (size_t channel = 0; channel < 2; ++channel)
    {
        lowShelf[channel].setCoefficients (lowShelfSet);
        highShelf[channel].setCoefficients (highShelfSet);
        peak[channel].setCoefficients (peakSet);
        airShelf[channel].setCoefficients (airSet);
    }
}

void BodyProcessor::reset()
{
    for (size_t channel = 0; channel < 2; ++channel)
        for (auto* filters : { &lowShelf, &highShelf, &peak, &airShelf })
            (*filters)[channel].reset();
}

bool BodyProcessor::hasUsableState() const noexcept
{
    for (size_t channel = 0; channel < 2; ++channel)
        for (const auto* filters : { &lowShelf, &highShelf, &peak, &airShelf })
            if (! (*filters)[channel].hasUsableState())
                return false;

    return true;
}

void BodyProcessor::process (juce::AudioBuffer<float>& buffer)
{
    // Neutral returns before updateCoefficients, so a stale flag stays set until the first
    // non-neutral block.
    if (isNeutral())
        return;

    updateCoefficients();

    // At most two channels are filtered; any further channels pass through unchanged.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    auto runChannel = [this] (size_t c, float x)
    {
        return airShelf[c].processSample (peak[c].processSample (highShelf[c].processSample (lowShelf[c].processSample (x))));
    };

    if (numChannels == 2)
    {
        processBothChannels (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
        return;
    }

    auto* samples = buffer.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
        samples[i] = runChannel (0, samples[i]);
}

void BodyProcessor::processBothChannels (float* left, float* right, int numSamples) noexcept
{
    // The two channels' sections run lane by lane in one vector: the same arithmetic, half the instructions.
    using Lanes = float __attribute__ ((vector_size (16)));

    struct Section
    {
        Lanes c[5];
        Lanes s0, s1;
    };

    std::array<Biquad, 2>* const filters[] { &lowShelf, &highShelf, &peak, &airShelf };
    // Copies both channels' coefficients and state into lanes 0 and 1; lanes 2 and 3 stay zero and
    // are never read back.
    Section sections[4];

    for (size_t k = 0; k < 4; ++k)
    {
        const auto& a = (*filters[k])[0];
        const auto& b = (*filters[k])[1];

        for (size_t j = 0; j < 5; ++j)
            sections[k].c[j] = Lanes { a.c[j], b.c[j], 0.0f, 0.0f };

        sections[k].s0 = Lanes { a.s0, b.s0, 0.0f, 0.0f };
        sections[k].s1 = Lanes { a.s1, b.s1, 0.0f, 0.0f };
    }

    for (int i = 0; i < numSamples; ++i)
    {
        Lanes x { left[i], right[i], 0.0f, 0.0f };

        // The same transposed direct form II steps as Biquad::processSample, through the four
        // sections in processing order.
        for (auto& section : sections)
        {
            const auto out = section.c[0] * x + section.s0;
            section.s0 = section.c[1] * x - section.c[3] * out + section.s1;
            section.s1 = section.c[2] * x - section.c[4] * out;
            x = out;
        }

        left[i] = x[0];
        right[i] = x[1];
    }

    // Writes the lane state back into the scalar filters, so the next block, on either path,
    // continues from where this one stopped.
    for (size_t k = 0; k < 4; ++k)
    {
        for (size_t channel = 0; channel < 2; ++channel)
        {
            (*filters[k])[channel].s0 = sections[k].s0[channel];
            (*filters[k])[channel].s1 = sections[k].s1[channel];
        }
    }
}

} // namespace Kestrelon
