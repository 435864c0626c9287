#include "CrossoverFilter.h"

namespace Kestrelon
{

void CrossoverFilter::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;

    lowBranchAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    highBranchAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, maximumBlockSize), 2 };

    for (auto* filter : { &lowSplit, &midSplit, &highSplit, &lowBranchAllpass, &highBranchAllpass })
        filter->prepare (spec);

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
    for (auto* filter : { &lowSplit, &midSplit, &highSplit, &lowBranchAllpass, &highBranchAllpass })
        filter->reset();
}

double CrossoverFilter::cutoffFor (float crossover, double rate) noexcept
{
    if (crossover < 1.0f)
        return 1.0;

    return juce::jmin (0.49 * rate, (double) crossover);
}

void CrossoverFilter::applyCutoffs()
{
    const auto cutoff1 = cutoffFor (cachedFrequencies[0], sampleRate);
    const auto cutoff2 = cutoffFor (cachedFrequencies[1], sampleRate);
    const auto cutoff3 = cutoffFor (cachedFrequencies[2], sampleRate);

    // Each branch also runs through the other branch's crossover as an allpass, so both carry the same phase.
    lowSplit.setCutoffFrequency (cutoff1);
    highBranchAllpass.setCutoffFrequency (cutoff1);
    midSplit.setCutoffFrequency (cutoff2);
    highSplit.setCutoffFrequency (cutoff3);
    lowBranchAllpass.setCutoffFrequency (cutoff3);
}

} // namespace Kestrelon
