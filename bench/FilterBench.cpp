// The inline crossover and tone filters against the framework classes they do the arithmetic of, wired the same
// way: stereo, 512-sample blocks at 48 kHz. Counters: block (CPU time per block) and rtf (CPU time / audio time),
// printed as inverted rates with a time unit (rtf=4.7ms stands for 0.0047).

#include <engine/BodyProcessor.h>
#include <engine/CrossoverFilter.h>

#include <benchmark/benchmark.h>

#include <random>

namespace
{
using namespace Kestrelon;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The generator uses a fixed seed, so every run and all four benchmarks filter the same stereo
// block of noise in [-0.5, 0.5). The block is made once per benchmark, outside the timed loop.
juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> block (2, blockSize);
    std::mt19937 generator (11);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (channel, i, noise (generator));

    return block;
}

// Called after the timed loop, once the iteration count is final. Both counters are inverted
// rates: block is the time per iteration, and rtf is the time divided by the audio those
// iterations stand for. Example: a block holds 512 / 48000 = 10.67 ms of audio, so 50 µs per block
// gives an rtf of 0.05 / 10.67, about 0.0047.
void countBlocks (benchmark::State& state)
{
    const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["block"] = benchmark::Counter ((double) state.iterations(),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

//==============================================================================
void crossoverInline (benchmark::State& state)
{
    CrossoverFilter crossover;
    crossover.prepare (sampleRate, blockSize);
    // The split points are 200 Hz, 1 kHz and 5 kHz, the same as the sections the framework
    // benchmark sets up.
    crossover.setCrossoverFrequencies (200.0f, 1000.0f, 5000.0f);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> bands[4] { { 2, blockSize }, { 2, blockSize }, { 2, blockSize }, { 2, blockSize } };

    for (auto _ : state)
    {
        // Each sample goes in as a stereo pair in double precision, and each of the four outputs
        // is written back as a float into its band's buffer. Both crossover benchmarks pay for the
        // same conversions and stores.
        for (int i = 0; i < blockSize; ++i)
        {
            CrossoverFilter::Pair split[4];
            crossover.processPair (CrossoverFilter::Pair { (double) input.getSample (0, i), (double) input.getSample (1, i) },
                                   split[0], split[1], split[2], split[3]);

            for (int b = 0; b < 4; ++b)
                for (int channel = 0; channel < 2; ++channel)
                    bands[b].setSample (channel, i, (float) split[b][channel]);
        }

        // Marks the output as used, so the timed loop cannot be dropped as dead work.
        benchmark::DoNotOptimize (bands[3].getReadPointer (1));
    }

    countBlocks (state);
}

void crossoverFramework (benchmark::State& state)
{
    using Filter = juce::dsp::LinkwitzRileyFilter<double>;
    Filter lowSplit, midSplit, highSplit, lowBranchAllpass, highBranchAllpass;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };

    // As the engine wires its sections: each branch also runs through the other branch's crossover as an allpass.
    const std::pair<Filter*, double> sections[] { { &lowSplit, 200.0 }, { &highBranchAllpass, 200.0 }, { &midSplit, 1000.0 },
                                                  { &highSplit, 5000.0 }, { &lowBranchAllpass, 5000.0 } };

    for (const auto& [filter, cutoff] : sections)
    {
        filter->prepare (spec);
        filter->setCutoffFrequency (cutoff);
    }

    // The two branch sections pass every frequency and only shift the phase, as the crossover they
    // match does.
    lowBranchAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    highBranchAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> bands[4] { { 2, blockSize }, { 2, blockSize }, { 2, blockSize }, { 2, blockSize } };

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The 1 kHz split comes first. The low half then goes through the 5 kHz allpass before
            // the 200 Hz split, and the high half through the 200 Hz allpass before the 5 kHz
            // split, giving bands 0 to 3 from low to high.
            for (int channel = 0; channel < 2; ++channel)
            {
                double low, high, band0, band1, band2, band3;
                midSplit.processSample (channel, (double) input.getSample (channel, i), low, high);
                lowSplit.processSample (channel, lowBranchAllpass.processSample (channel, low), band0, band1);
                highSplit.processSample (channel, highBranchAllpass.processSample (channel, high), band2, band3);

                bands[0].setSample (channel, i, (float) band0);
                bands[1].setSample (channel, i, (float) band1);
                bands[2].setSample (channel, i, (float) band2);
                bands[3].setSample (channel, i, (float) band3);
            }
        }

        benchmark::DoNotOptimize (bands[3].getReadPointer (1));
    }

    countBlocks (state);
}

//==============================================================================
constexpr float tilt = 0.3f, body = 0.65f, air = 0.6f;

void toneInline (benchmark::State& state)
{
    // It uses the same tilt, body and air values that toneFramework passes to
    // BodyProcessor::designFor.
    BodyProcessor tone;
    tone.prepare (sampleRate, blockSize);
    tone.setParameters (tilt, body, air);

    const auto input = noiseBlock();
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        // Each iteration starts from the same noise rather than from the last block's output. The
        // copy is timed in both tone benchmarks, so both carry the same extra cost.
        block.makeCopyOf (input, true);
        tone.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (1));
    }

    countBlocks (state);
}

void toneFramework (benchmark::State& state)
{
    using Filter = juce::dsp::IIR::Filter<float>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    // Four designs, each with a frequency, a q and a gain factor, become a low shelf, a high
    // shelf, a peak and a high shelf, in that order.
    const auto design = BodyProcessor::designFor (sampleRate, tilt, body, air);
    const Coefficients::Ptr sets[] {
        Coefficients::makeLowShelf (sampleRate, design[0].frequency, design[0].q, design[0].gainFactor),
        Coefficients::makeHighShelf (sampleRate, design[1].frequency, design[1].q, design[1].gainFactor),
        Coefficients::makePeakFilter (sampleRate, design[2].frequency, design[2].q, design[2].gainFactor),
        Coefficients::makeHighShelf (sampleRate, design[3].frequency, design[3].q, design[3].gainFactor),
    };

    // Four sections in a row per channel, in the tone stage's order.
    std::array<std::array<Filter, 4>, 2> filters;

    // Both channels share the four coefficient sets, but each Filter keeps its own state, so the
    // channels stay separate.
    for (auto& channel : filters)
        for (size_t k = 0; k < 4; ++k)
            channel[k].coefficients = sets[k];

    const auto input = noiseBlock();
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        block.makeCopyOf (input, true);

        for (int channel = 0; channel < 2; ++channel)
        {
            auto* samples = block.getWritePointer (channel);
            auto& sections = filters[(size_t) channel];

            // The calls are nested so that each sample passes section 0 first and section 3 last.
            for (int i = 0; i < blockSize; ++i)
                samples[i] = sections[3].processSample (sections[2].processSample (sections[1].processSample (sections[0].processSample (samples[i]))));
        }

        benchmark::DoNotOptimize (block.getReadPointer (1));
    }

    countBlocks (state);
}
} // namespace

// The names group the two versions under crossover/ and tone/, so a name filter can run one
// comparison.
BENCHMARK (crossoverInline)->Name ("crossover/inline");
BENCHMARK (crossoverFramework)->Name ("crossover/framework");
BENCHMARK (toneInline)->Name ("tone/inline");
BENCHMARK (toneFramework)->Name ("tone/framework");
