/*
 * Sets up the four-band split whose per-sample arithmetic is in the header. The three crossover
 * values are cached, and only a changed set recomputes the five sections' cutoffs; prepare resets
 * all state and recomputes them for the new rate. The signal is split at crossover 2, each half
 * passes an allpass at the other half's outer crossover, then the halves are split at crossovers 1
 * and 3.
 */
#include "CrossoverFilter.h"

namespace Kestrelon
{

void CrossoverFilter::Section::setCutoff (double cutoff, double rate) noexcept
{
    // As juce::dsp::LinkwitzRileyFilter<double>::update() has it.
    g = std::tan (juce::MathConstants<double>::pi * cutoff / rate);
    R2 = std::sqrt (2.0);
    h = 1.0 / (1.0 + R2 * g + g * g);
}

void CrossoverFilter::Section::reset() noexcept
{
    s1 = Pair {};
    s2 = Pair {};
    s3 = Pair {};
    s4 = Pair {};
}

bool CrossoverFilter::Section::hasUsableState() const noexcept
{
    for (const auto* state : { &s1, &s2, &s3, &s4 })
        if (! isUsableState ((*state)[0]) || ! isUsableState ((*state)[1]))
            return false;

    return true;
}

void CrossoverFilter::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    reset();
    applyCutoffs();
}

void CrossoverFilter::setCrossoverFrequencies (float crossover1, float crossover2, float crossover3)
{
    if (crossover1 == cachedFrequencies[0] && crossover2 == cachedFrequencies[1] && crossover3 == cachedFrequencies[2])
        return;

    cachedFrequencies = { crossover1, crossover2, crossover3 };
    applyCutoffs();
}

void CrossoverFilter::reset()
{
    for (auto* section : { &lowSplit, &midSplit, &highSplit, &lowBranchAllpass, &highBranchAllpass })
        section->reset();
}

bool CrossoverFilter::hasUsableState() const noexcept
{
    for (const auto* section : { &lowSplit, &midSplit, &highSplit, &lowBranchAllpass, &highBranchAllpass })
        if (! section->hasUsableState())
            return false;

    return true;
}

double CrossoverFilter::cutoffFor (float crossover, double rate) noexcept
{
    // Crossovers under 1 Hz, zero and negatives included, run at 1 Hz.
    if (crossover < 1.0f)
        return 1.0;

    // The upper limit keeps tan finite: a 20000 Hz crossover at 32000 Hz runs at 15680 Hz.
    return juce::jmin (0.49 * rate, (double) crossover);
}

void CrossoverFilter::applyCutoffs()
{
    const auto cutoff1 = cutoffFor (cachedFrequencies[0], sampleRate);
    const auto cutoff2 = cutoffFor (cachedFrequencies[1], sampleRate);
    const auto cutoff3 = cutoffFor (cachedFrequencies[2], sampleRate);

    // Each branch also runs through the other branch's crossover as an allpass, so both carry the same phase.
    lowSplit.setCutoff (cutoff1, sampleRate);
    // The high branch takes crossover 1's allpass and the low branch crossover 3's, matching the
    // phase of the split each did not pass through.
    highBranchAllpass.setCutoff (cutoff1, sampleRate);
    midSplit.setCutoff (cutoff2, sampleRate);
    highSplit.setCutoff (cutoff3, sampleRate);
    lowBranchAllpass.setCutoff (cutoff3, sampleRate);
}

} // namespace Kestrelon
