#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace Kestrelon
{

/** Splits a signal into four bands whose sum is an allpass of the input, whatever the three frequencies. */
class CrossoverFilter
{
public:
    CrossoverFilter() = default;

    void prepare (double newSampleRate, int maximumBlockSize);
    void setCrossoverFrequencies (float crossover1, float crossover2, float crossover3);
    void reset();

    void processSample (int channel, double input, double& band0, double& band1, double& band2, double& band3) noexcept
    {
        double low = 0.0, high = 0.0;
        midSplit.processSample (channel, input, low, high);

        const auto lowAp = lowBranchAllpass.processSample (channel, low);
        const auto highAp = highBranchAllpass.processSample (channel, high);

        lowSplit.processSample (channel, lowAp, band0, band1);
        highSplit.processSample (channel, highAp, band2, band3);
    }

    /** The cutoff a crossover value runs at: at least 1 Hz, at most 0.49 of the sample rate. */
    static double cutoffFor (float crossover, double sampleRate) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    const std::array<float, 3>& getCrossoverFrequencies() const noexcept { return cachedFrequencies; }

private:
    void applyCutoffs();

    juce::dsp::LinkwitzRileyFilter<double> lowSplit;
    juce::dsp::LinkwitzRileyFilter<double> midSplit;
    juce::dsp::LinkwitzRileyFilter<double> highSplit;
    juce::dsp::LinkwitzRileyFilter<double> lowBranchAllpass;
    juce::dsp::LinkwitzRileyFilter<double> highBranchAllpass;
    double sampleRate = 44100.0;
    std::array<float, 3> cachedFrequencies { 200.0f, 1000.0f, 5000.0f };
};

} // namespace Kestrelon
