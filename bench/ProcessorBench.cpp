// processBlock of the real processor at 48 kHz, stereo, 512-sample blocks.
// Counters: block (CPU time per block) and rtf (CPU time / audio time). Both are inverted rates, which the
// console prints with a time unit: rtf=4.7ms stands for 0.0047, that is 0.47 % of one core.

#include <engine/PluginProcessor.h>

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 94; // about one second of source material, cycled

void setPlain (Kestrelon::KestrelonProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void heavySettings (Kestrelon::KestrelonProcessor& processor)
{
    using Kestrelon::BandParameter;
    using Kestrelon::ParameterIDs::band;
    const int types[] { 0, 1, 4, 5 }; // Tape, Tube, Digital, Wavefolder
    const float drives[] { 0.9f, 0.8f, 0.7f, 1.0f };

    for (int b = 0; b < 4; ++b)
    {
        setPlain (processor, band (b, BandParameter::drive), drives[b]);
        setPlain (processor, band (b, BandParameter::type), (float) types[b]);
        setPlain (processor, band (b, BandParameter::feedback), 0.5f);
        setPlain (processor, band (b, BandParameter::output), -2.0f);
    }

    setPlain (processor, Kestrelon::ParameterIDs::tilt, 0.3f);
    setPlain (processor, Kestrelon::ParameterIDs::body, 0.65f);
    setPlain (processor, Kestrelon::ParameterIDs::air, 0.6f);
    setPlain (processor, Kestrelon::ParameterIDs::mix, 0.7f);
}

// Music-like material: two tones and some noise, different in every block.
juce::AudioBuffer<float> sourceMaterial()
{
    juce::AudioBuffer<float> source (2, blockSize * numBlocks);
    std::mt19937 generator (42);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (channel, i, 0.4f * std::sin ((float) i * 0.0131f) + 0.2f * std::sin ((float) i * 0.271f) + noise (generator));

    return source;
}

void processBlockBench (benchmark::State& state, const std::function<void (Kestrelon::KestrelonProcessor&)>& configure)
{
    Kestrelon::KestrelonProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    configure (processor);

    const auto source = sourceMaterial();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    auto next = 0;

    auto processNext = [&]
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, source, channel, next * blockSize, blockSize);

        processor.processBlock (block, midi);
        next = (next + 1) % numBlocks;
    };

    // Past every ramp before timing starts.
    for (int i = 0; i < numBlocks; ++i)
        processNext();

    for (auto _ : state)
    {
        processNext();
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["block"] = benchmark::Counter ((double) state.iterations(),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE (processBlockBench, defaults, [] (Kestrelon::KestrelonProcessor&) {});
BENCHMARK_CAPTURE (processBlockBench, heavy, heavySettings);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
