/*
 * Tests CrossoverFilter, which splits each sample of a channel into four bands at three crossover
 * frequencies. It checks that the bands sum to a flat magnitude even when the crossovers are out
 * of order, that tones land in their own bands, the cutoff clamping rule, that state survives
 * frequency changes and re-preparation, and an exact match against five framework Linkwitz-Riley
 * filters. The split helper runs a filter over one channel sample by sample, and the filter's
 * state carries over from one call to the next.
 */
#include <engine/CrossoverFilter.h>
#include <support/SignalAnalysis.h>

#include <gtest/gtest.h>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
struct SplitCase
{
    double sampleRate;
    float crossover1, crossover2, crossover3;
};

// Lets the test framework print each parameter set in failure messages.
std::ostream& operator<< (std::ostream& out, const SplitCase& c)
{
    return out << c.sampleRate << " Hz, " << c.crossover1 << "/" << c.crossover2 << "/" << c.crossover3;
}

struct Bands
{
    std::array<std::vector<float>, 4> bands;

    // The sample-by-sample sum of the four bands, which gives the filter's overall response. split
    // makes all four bands as long as its input.
    std::vector<float> sum() const
    {
        std::vector<float> total (bands[0].size());

        for (size_t i = 0; i < total.size(); ++i)
            total[i] = bands[0][i] + bands[1][i] + bands[2][i] + bands[3][i];

        return total;
    }
};

// Feeds the samples to the filter in double and stores each band as float. The filter keeps its
// state afterwards, so a second call continues where the first stopped.
Bands split (CrossoverFilter& filter, int channel, const std::vector<float>& input)
{
    Bands out;

    for (auto& band : out.bands)
        band.resize (input.size());

    for (size_t i = 0; i < input.size(); ++i)
    {
        double b0, b1, b2, b3;
        filter.processSample (channel, (double) input[i], b0, b1, b2, b3);
        out.bands[0][i] = (float) b0;
        out.bands[1][i] = (float) b1;
        out.bands[2][i] = (float) b2;
        out.bands[3][i] = (float) b3;
    }

    return out;
}

CrossoverFilter preparedFilter (double sampleRate, float c1, float c2, float c3)
{
    CrossoverFilter filter;
    filter.prepare (sampleRate, 512);
    filter.setCrossoverFrequencies (c1, c2, c3);
    return filter;
}

// Amplitude 1, so a settled amplitude reads directly as linear gain.
std::vector<float> sine (int numSamples, double frequency, double sampleRate)
{
    std::vector<float> samples ((size_t) numSamples);
    fillSine (samples.data(), numSamples, frequency, sampleRate, 1.0f);
    return samples;
}

// Amplitude over the second half, once the filters have settled.
double settledAmplitude (const std::vector<float>& samples, double frequency, double sampleRate)
{
    const auto half = (int) samples.size() / 2;
    return toneAmplitude (samples.data() + half, half, frequency, sampleRate);
}
} // namespace

class CrossoverFilterAllpass : public ::testing::TestWithParam<SplitCase> {};

// Feeds an impulse through the filter, sums the bands, and takes the magnitude spectrum of the
// result. Every bin from 0 to size/2 must lie within 0.001 dB of unity. The FFT buffer holds 2 *
// size values, as the framework's frequency-only transform requires.
TEST_P (CrossoverFilterAllpass, SumOfTheFourBandsHasFlatMagnitude)
{
    const auto c = GetParam();
    auto filter = preparedFilter (c.sampleRate, c.crossover1, c.crossover2, c.crossover3);

    constexpr int order = 16;
    constexpr int size = 1 << order;

    // Both channels of the same filter are tested, and each starts from its own fresh state.
    for (int channel = 0; channel < 2; ++channel)
    {
        std::vector<float> impulse (size, 0.0f);
        impulse[0] = 1.0f;
        const auto response = split (filter, channel, impulse).sum();

        std::vector<float> fftData (2 * size, 0.0f);
        std::copy (response.begin(), response.end(), fftData.begin());
        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (fftData.data(), true);

        auto worstDb = 0.0;

        for (int bin = 0; bin <= size / 2; ++bin)
            worstDb = std::max (worstDb, std::abs (toDecibels (fftData[(size_t) bin])));

        EXPECT_LT (worstDb, 0.001) << "channel " << channel;
    }
}

// The first three cases are in ascending order, and the last three give the crossovers out of
// order. The sum must be flat either way.
INSTANTIATE_TEST_SUITE_P (OrderedAndOutOfOrder, CrossoverFilterAllpass,
                          ::testing::Values (SplitCase { 44100.0, 200.0f, 1000.0f, 5000.0f },
                                             SplitCase { 48000.0, 20.0f, 200.0f, 1000.0f },
                                             SplitCase { 96000.0, 2000.0f, 8000.0f, 20000.0f },
                                             SplitCase { 44100.0, 2000.0f, 200.0f, 20000.0f },
                                             SplitCase { 48000.0, 1500.0f, 300.0f, 1200.0f },
                                             SplitCase { 96000.0, 900.0f, 8000.0f, 1000.0f }));

// A fresh filter at 200/1000/5000 Hz for each tone. The tone must keep more than 0.85 of its level
// in its own band and less than 0.15 in every other band.
TEST (CrossoverFilterBands, EachToneLandsInItsOwnBand)
{
    struct Case
    {
        double frequency;
        int band;
    };

    const Case cases[] { { 50.0, 0 }, { 450.0, 1 }, { 2200.0, 2 }, { 12000.0, 3 } };
    const auto sampleRate = 48000.0;

    for (const auto& c : cases)
    {
        auto filter = preparedFilter (sampleRate, 200.0f, 1000.0f, 5000.0f);
        const auto bands = split (filter, 0, sine (48000, c.frequency, sampleRate));

        for (int band = 0; band < 4; ++band)
        {
            const auto amplitude = settledAmplitude (bands.bands[(size_t) band], c.frequency, sampleRate);

            if (band == c.band)
                EXPECT_GT (amplitude, 0.85) << c.frequency << " Hz in band " << band;
            else
                EXPECT_LT (amplitude, 0.15) << c.frequency << " Hz in band " << band;
        }
    }
}

TEST (CrossoverFilterBands, CrossoverAboveTheLimitRunsAt49PercentOfTheSampleRate)
{
    // At 32 kHz a crossover3 of 20000 Hz sits at 15680 Hz, where both of its bands are 6 dB down.
    const auto sampleRate = 32000.0;
    auto filter = preparedFilter (sampleRate, 200.0f, 1000.0f, 20000.0f);
    const auto bands = split (filter, 0, sine (64000, 15680.0, sampleRate));

    // -6.02 dB is half the amplitude, which both bands of a Linkwitz-Riley crossover give at the
    // crossover point.
    EXPECT_NEAR (toDecibels (settledAmplitude (bands.bands[2], 15680.0, sampleRate)), -6.02, 0.05);
    EXPECT_NEAR (toDecibels (settledAmplitude (bands.bands[3], 15680.0, sampleRate)), -6.02, 0.05);
}

// The cutoff is at least 1 Hz and at most 0.49 of the sample rate, and is otherwise left alone.
// For example, 20000 Hz is kept at 48 kHz because the limit there is 23520 Hz. The frequencies are
// never reordered.
TEST (CrossoverFilterBands, CutoffRuleLimitsTheValueButNeverSortsIt)
{
    struct Case
    {
        float crossover;
        double sampleRate;
        double cutoff;
    };

    const Case cases[] { { 0.5f, 48000.0, 1.0 },
                         { 200.0f, 48000.0, 200.0 },
                         { 20000.0f, 32000.0, 0.49 * 32000.0 },
                         { 20000.0f, 48000.0, 20000.0 },
                         { 20000.0f, 8000.0, 0.49 * 8000.0 } };

    for (const auto& c : cases)
        EXPECT_EQ (CrossoverFilter::cutoffFor (c.crossover, c.sampleRate), c.cutoff) << c.crossover << " at " << c.sampleRate;
}

// After a 100 Hz tone the first crossover is moved. The first output sample for zero input must
// still carry the tail, so the change did not clear the state.
TEST (CrossoverFilterBands, ChangingAFrequencyKeepsTheFilterState)
{
    const auto sampleRate = 48000.0;
    auto filter = preparedFilter (sampleRate, 200.0f, 1000.0f, 5000.0f);
    split (filter, 0, sine (4800, 100.0, sampleRate));

    filter.setCrossoverFrequencies (300.0f, 1000.0f, 5000.0f);
    const auto tail = split (filter, 0, std::vector<float> (64, 0.0f)).sum();

    EXPECT_GT (std::abs (tail[0]), 1.0e-3f);
}

// A 1000 Hz tone can land in band 0 only if the 2000 Hz first crossover survived the second
// prepare.
TEST (CrossoverFilterBands, PreparationAppliesTheLastFrequencies)
{
    // Prepared at a new rate, the filter runs at the frequencies it was last given, not the defaults.
    const auto sampleRate = 48000.0;
    auto filter = preparedFilter (44100.0, 2000.0f, 4000.0f, 8000.0f);
    filter.prepare (sampleRate, 512);

    const auto bands = split (filter, 0, sine (48000, 1000.0, sampleRate));

    EXPECT_GT (settledAmplitude (bands.bands[0], 1000.0, sampleRate), 0.85);
}

TEST (CrossoverFilterBands, MatchesFiveFrameworkLinkwitzRileyFiltersBitForBit)
{
    // The split wired from juce::dsp::LinkwitzRileyFilter<double>: mid split, then each branch through the
    // other branch's crossover as an allpass, then the low and high splits.
    using Filter = juce::dsp::LinkwitzRileyFilter<double>;
    const auto sampleRate = 44100.0;
    Filter lowSplit, midSplit, highSplit, lowBranchAllpass, highBranchAllpass;
    lowBranchAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    highBranchAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);

    // c1 drives the low split and the allpass on the high branch, c2 the mid split, and c3 the
    // high split and the allpass on the low branch.
    auto setFrequencies = [&] (double c1, double c2, double c3)
    {
        lowSplit.setCutoffFrequency (c1);
        highBranchAllpass.setCutoffFrequency (c1);
        midSplit.setCutoffFrequency (c2);
        highSplit.setCutoffFrequency (c3);
        lowBranchAllpass.setCutoffFrequency (c3);
    };

    for (auto* filter : { &lowSplit, &midSplit, &highSplit, &lowBranchAllpass, &highBranchAllpass })
        filter->prepare ({ sampleRate, 512, 2 });

    setFrequencies (180.0, 1500.0, 7000.0);
    // Two identical filters: one is fed per channel through processSample, the other through
    // processPair with both channels at once. Both must match the reference.
    auto oneChannelAtATime = preparedFilter (sampleRate, 180.0f, 1500.0f, 7000.0f);
    auto bothChannelsAtOnce = preparedFilter (sampleRate, 180.0f, 1500.0f, 7000.0f);
    const auto input = noiseBuffer (2, 8192, 0.8f);

    for (int i = 0; i < 8192; ++i)
    {
        // At the halfway point all three, reference included, switch to out-of-order frequencies
        // without a reset.
        if (i == 4096)
        {
            // A change mid-stream keeps both states.
            setFrequencies (2000.0, 300.0, 1000.0);
            oneChannelAtATime.setCrossoverFrequencies (2000.0f, 300.0f, 1000.0f);
            bothChannelsAtOnce.setCrossoverFrequencies (2000.0f, 300.0f, 1000.0f);
        }

        CrossoverFilter::Pair pair[4];
        // Each band comes back as a Pair indexed by channel.
        bothChannelsAtOnce.processPair (CrossoverFilter::Pair { (double) input.getSample (0, i), (double) input.getSample (1, i) },
                                        pair[0], pair[1], pair[2], pair[3]);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto x = (double) input.getSample (channel, i);
            double low, high, band[4], expected[4];
            // The reference path: mid split, then each branch through the other branch's allpass,
            // then the low and high splits.
            midSplit.processSample (channel, x, low, high);
            lowSplit.processSample (channel, lowBranchAllpass.processSample (channel, low), expected[0], expected[1]);
            highSplit.processSample (channel, highBranchAllpass.processSample (channel, high), expected[2], expected[3]);

            oneChannelAtATime.processSample (channel, x, band[0], band[1], band[2], band[3]);

            for (int b = 0; b < 4; ++b)
            {
                ASSERT_EQ (band[b], expected[b]) << "sample " << i << ", channel " << channel << ", band " << b;
                ASSERT_EQ (pair[b][channel], expected[b]) << "pair, sample " << i << ", channel " << channel << ", band " << b;
            }
        }
    }
}
