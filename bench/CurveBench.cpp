// The saturation curves one by one: a band's drive stage (curve and blend) over a block of samples, with the curve
// chosen at compile time as the band chain runs it, and through the per-sample run-time dispatch.
// Counter: sample (CPU time per sample, printed with a time unit: sample=2.1ns is 2.1 nanoseconds).

#include <engine/SaturationCurves.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace Kestrelon;

constexpr int numSamples = 4096;
constexpr float drive = 0.6f;

std::vector<float> curveInput()
{
    std::vector<float> input ((size_t) numSamples);
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> values (-1.5f, 1.5f);

    for (auto& x : input)
        x = values (generator);

    return input;
}

template <typename Saturate>
void runCurve (benchmark::State& state, int type, Saturate saturate)
{
    const auto stage = Saturation::Stage::make (type, drive);
    const auto input = curveInput();
    std::vector<float> output (input.size());

    for (auto _ : state)
    {
        for (size_t i = 0; i < input.size(); ++i)
            output[i] = saturate (stage, input[i]);

        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    state.counters["sample"] = benchmark::Counter ((double) numSamples,
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Curve>
void curveBench (benchmark::State& state, int type)
{
    runCurve (state, type, [] (const Saturation::Stage& stage, float u) { return stage.saturateWith<Curve> (u); });
}

void dispatchedCurveBench (benchmark::State& state, int type)
{
    runCurve (state, type, [] (const Saturation::Stage& stage, float u) { return stage.saturate (u); });
}

// Every curve of the table gets its benchmarks, so a new curve is measured without another line here.
const auto registered = []
{
    auto type = 0;

    std::apply ([&type] (auto... curves)
                {
                    ((benchmark::RegisterBenchmark ((std::string ("curve/") + decltype (curves)::name).c_str(),
                                                    curveBench<decltype (curves)>, type),
                      benchmark::RegisterBenchmark ((std::string ("curve/") + decltype (curves)::name + "/dispatched").c_str(),
                                                    dispatchedCurveBench, type),
                      ++type),
                     ...);
                },
                Saturation::Curves {});

    return true;
}();
} // namespace
