#pragma once

#include "Parameters.h"
#include "StateCheck.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace Kestrelon
{

/** Splits a signal into four bands whose sum is an allpass of the input, whatever the three frequencies.

    Each of its five sections does exactly the arithmetic of juce::dsp::LinkwitzRileyFilter<double> (the tests hold
    them to the same bits), written out inline with the state for both channels at hand: the framework's
    out-of-line per-sample calls cost more than the filtering itself. */
class CrossoverFilter
{
public:
    static_assert (Parameters::numBands == 4, "the filter's sections make exactly four bands");

    CrossoverFilter() = default;

    void prepare (double newSampleRate, int maximumBlockSize);
    void setCrossoverFrequencies (float crossover1, float crossover2, float crossover3);
    void reset();

    /** False once a filter's state has left the usable range (isUsableState). */
    bool hasUsableState() const noexcept;

    /** Both channels' samples side by side, for the two-channel split. */
    using Pair = double __attribute__ ((vector_size (16)));

    void processSample (int channel, double input, double& band0, double& band1, double& band2, double& band3) noexcept
    {
        const auto c = (size_t) channel;
        double low, high;
        midSplit.split (c, input, low, high);

        const auto lowAp = lowBranchAllpass.allpass (c, low);
        const auto highAp = highBranchAllpass.allpass (c, high);

        lowSplit.split (c, lowAp, band0, band1);
        highSplit.split (c, highAp, band2, band3);
    }

    /** The split of one sample of channel 0 and one of channel 1 at once: the same arithmetic, lane by lane. */
    void processPair (Pair input, Pair& band0, Pair& band1, Pair& band2, Pair& band3) noexcept
    {
        Pair low, high, lowAp, highAp;
        midSplitPair (input, low, high);
        branchAllpassPair (low, high, lowAp, highAp);
        bandSplitPair (lowAp, highAp, band0, band1, band2, band3);
    }

    // The three stages of processPair, for callers that interleave consecutive samples.
    void midSplitPair (Pair input, Pair& low, Pair& high) noexcept { midSplit.split (input, low, high); }

    void branchAllpassPair (Pair low, Pair high, Pair& lowAp, Pair& highAp) noexcept
    {
        lowAp = lowBranchAllpass.allpass (low);
        highAp = highBranchAllpass.allpass (high);
    }

    void bandSplitPair (Pair lowAp, Pair highAp, Pair& band0, Pair& band1, Pair& band2, Pair& band3) noexcept
    {
        lowSplit.split (lowAp, band0, band1);
        highSplit.split (highAp, band2, band3);
    }

    /** The cutoff a crossover value runs at: at least 1 Hz, at most 0.49 of the sample rate. */
    static double cutoffFor (float crossover, double sampleRate) noexcept;

    /** One fourth-order Linkwitz-Riley section in the framework's topology-preserving form; lane c holds channel c. */
    struct Section
    {
        double g = 0.0, R2 = 0.0, h = 0.0;
        Pair s1 {}, s2 {}, s3 {}, s4 {};

        void setCutoff (double cutoff, double rate) noexcept;
        void reset() noexcept;
        bool hasUsableState() const noexcept;

        /** Low-pass and the complementary high-pass, written once for a lone channel and for both lanes. */
        template <typename Value, typename State>
        static void splitStep (Value x, Value& low, Value& high, State& t1, State& t2, State& t3, State& t4,
                               double g, double R2, double h) noexcept
        {
            const Value yH = (x - (R2 + g) * t1 - t2) * h;
            const Value yB = g * yH + t1;
            t1 = g * yH + yB;
            const Value yL = g * yB + t2;
            t2 = g * yB + yL;

            const Value yH2 = (yL - (R2 + g) * t3 - t4) * h;
            const Value yB2 = g * yH2 + t3;
            t3 = g * yH2 + yB2;
            const Value yL2 = g * yB2 + t4;
            t4 = g * yB2 + yL2;

            low = yL2;
            high = yL - R2 * yB + yH - yL2;
        }

        /** The second-order allpass that the two outputs of the split add up to. */
        template <typename Value, typename State>
        static Value allpassStep (Value x, State& t1, State& t2, double g, double R2, double h) noexcept
        {
            const Value yH = (x - (R2 + g) * t1 - t2) * h;
            const Value yB = g * yH + t1;
            t1 = g * yH + yB;
            const Value yL = g * yB + t2;
            t2 = g * yB + yL;
            return yL - R2 * yB + yH;
        }

        void split (size_t c, double x, double& low, double& high) noexcept
        {
            double t1 = s1[c], t2 = s2[c], t3 = s3[c], t4 = s4[c];
            splitStep (x, low, high, t1, t2, t3, t4, g, R2, h);
            s1[c] = t1;
            s2[c] = t2;
            s3[c] = t3;
            s4[c] = t4;
        }

        double allpass (size_t c, double x) noexcept
        {
            double t1 = s1[c], t2 = s2[c];
            const auto y = allpassStep (x, t1, t2, g, R2, h);
            s1[c] = t1;
            s2[c] = t2;
            return y;
        }

        void split (Pair x, Pair& low, Pair& high) noexcept { splitStep (x, low, high, s1, s2, s3, s4, g, R2, h); }
        Pair allpass (Pair x) noexcept { return allpassStep (x, s1, s2, g, R2, h); }
    };

private:
    void applyCutoffs();

    Section lowSplit;
    Section midSplit;
    Section highSplit;
    Section lowBranchAllpass;
    Section highBranchAllpass;
    double sampleRate = 44100.0;
    std::array<float, Parameters::numCrossovers> cachedFrequencies = Parameters::defaultCrossovers();
};

} // namespace Kestrelon
