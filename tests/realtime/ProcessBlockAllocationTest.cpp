/*
 * Checks that processBlock never allocates or frees heap memory, using the counting allocator in
 * ScopedAllocationCount. One test first confirms the counter sees both new[]/delete[] and
 * juce::HeapBlock. A parametrized test then runs, for mono and for stereo, a fixed sequence of
 * Steps against a single fixture. Each Step changes parameters or the play head before its block
 * is built, and only the processBlock call itself is counted. The steps run in order, so each
 * starts from the state the previous one left behind, and the play head time advances by each
 * block's length.
 */
#include <support/AllocationCounter.h>
#include <support/ProcessorFixture.h>
#include <support/SignalAnalysis.h>
#include <support/TestPlayHead.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
// Keeps the compiler from removing an allocation whose result is never used.
void* volatile sink = nullptr;

// numSamples stays within the 512 the fixture is prepared for. change runs before the counted
// scope, so allocations made by the change itself are not counted.
struct Step
{
    const char* name;
    int numSamples;
    std::function<void (ProcessorFixture&, TestPlayHead&)> change;
};

// Every kind of change a block can bring: crossovers, tone (into, between and out of neutral), product bypass
// both ways, solo, double solo, mute, every curve type, drive, feedback, gains, mix, a backward jump, release,
// and blocks of 0, 1 and odd lengths up to the prepared size.
std::vector<Step> sequence()
{
    // Band types rotate through the six values: firstType 3 gives types 3, 4, 5, 0 for bands 0 to
    // 3. Output steps through -3, -2, -1 and 0.
    auto setBands = [] (ProcessorFixture& f, float drive, int firstType, float feedback)
    {
        for (int band = 0; band < 4; ++band)
        {
            f.set (ParameterIDs::band (band, BandParameter::drive), drive);
            f.set (ParameterIDs::band (band, BandParameter::type), (float) ((firstType + band) % 6));
            f.set (ParameterIDs::band (band, BandParameter::feedback), feedback);
            f.set (ParameterIDs::band (band, BandParameter::output), -3.0f + (float) band);
        }
    };

    return {
        { "first block after preparation", 512, [] (ProcessorFixture&, TestPlayHead&) {} },
        { "crossovers move", 64, [] (ProcessorFixture& f, TestPlayHead&)
          {
              f.set (ParameterIDs::crossover1, 300.0f);
              f.set (ParameterIDs::crossover2, 2500.0f);
              f.set (ParameterIDs::crossover3, 9000.0f);
          } },
        { "crossovers out of order", 300, [] (ProcessorFixture& f, TestPlayHead&)
          {
              f.set (ParameterIDs::crossover1, 2000.0f);
              f.set (ParameterIDs::crossover2, 200.0f);
          } },
        { "tone leaves neutral", 512, [] (ProcessorFixture& f, TestPlayHead&)
          {
              f.set (ParameterIDs::tilt, 0.5f);
              f.set (ParameterIDs::body, 0.7f);
          } },
        { "tone changes", 511, [] (ProcessorFixture& f, TestPlayHead&) { f.set (ParameterIDs::air, 0.9f); } },
        { "tone back to neutral", 1, [] (ProcessorFixture& f, TestPlayHead&)
          {
              f.set (ParameterIDs::tilt, 0.0f);
              f.set (ParameterIDs::body, 0.5f);
              f.set (ParameterIDs::air, 0.5f);
          } },
        { "drive, types and feedback", 512, [setBands] (ProcessorFixture& f, TestPlayHead&) { setBands (f, 0.8f, 0, 0.7f); } },
        { "drive ramps mid-way", 512, [setBands] (ProcessorFixture& f, TestPlayHead&) { setBands (f, 0.3f, 2, 1.0f); } },
        { "gains and mix", 512, [] (ProcessorFixture& f, TestPlayHead&)
          {
              f.set (ParameterIDs::inputGain, 12.0f);
              f.set (ParameterIDs::outputGain, -6.0f);
              f.set (ParameterIDs::mix, 0.3f);
          } },
        { "bypass on", 512, [] (ProcessorFixture& f, TestPlayHead&) { f.set (ParameterIDs::bypass, 1.0f); } },
        { "bypass off", 512, [] (ProcessorFixture& f, TestPlayHead&) { f.set (ParameterIDs::bypass, 0.0f); } },
        { "solo", 256, [] (ProcessorFixture& f, TestPlayHead&) { f.set (ParameterIDs::band (1, BandParameter::solo), 1.0f); } },
        { "second solo and a mute", 512, [] (ProcessorFixture& f, TestPlayHead&)
          {
              f.set (ParameterIDs::band (2, BandParameter::solo), 1.0f);
              f.set (ParameterIDs::band (2, BandParameter::mute), 1.0f);
          } },
        { "everything muted", 512, [] (ProcessorFixture& f, TestPlayHead&)
          {
              for (int band = 0; band < 4; ++band)
                  f.set (ParameterIDs::band (band, BandParameter::mute), 1.0f);
          } },
        { "timeline jumps back", 100, [] (ProcessorFixture&, TestPlayHead& p) { p.setTimeInSamples (0); } },
        { "fade continues", 512, [] (ProcessorFixture&, TestPlayHead& p) { p.setTimeInSamples (100); } },
        { "empty block", 0, [] (ProcessorFixture&, TestPlayHead&) {} },
        { "after release", 512, [] (ProcessorFixture& f, TestPlayHead&) { f.processor.releaseResources(); } },
        { "tone and bands at once", 512, [setBands] (ProcessorFixture& f, TestPlayHead&)
          {
              for (int band = 0; band < 4; ++band)
              {
                  f.set (ParameterIDs::band (band, BandParameter::mute), 0.0f);
                  f.set (ParameterIDs::band (band, BandParameter::solo), 0.0f);
              }

              setBands (f, 1.0f, 3, 0.5f);
              f.set (ParameterIDs::tilt, -1.0f);
          } },
    };
}
} // namespace

TEST (AllocationCounting, SeesNewAndTheFrameworksHeapBlocks)
{
    ScopedAllocationCount counter;

    // Storing through the volatile sink keeps both the allocation and the free. That gives 2
    // counted calls here and 2 more for the HeapBlock's allocation and release, 4 in all.
    sink = new float[16];
    delete[] static_cast<float*> (sink);

    {
        juce::HeapBlock<float> block (16);
        sink = block.get();
    }

    EXPECT_EQ (counter.count(), 4);
}

class ProcessBlockAllocation : public ::testing::TestWithParam<int> {};

TEST_P (ProcessBlockAllocation, NeverAllocatesWithBlocksUpToThePreparedSize)
{
    const auto numChannels = GetParam();
    // 48 kHz with a prepared maximum of 512 samples, the largest numSamples in the sequence.
    ProcessorFixture fixture (48000.0, 512, numChannels);
    TestPlayHead playHead;
    // Starting at 10000 leaves room for the later jump back to 0.
    playHead.setTimeInSamples (10000);
    fixture.processor.setPlayHead (&playHead);

    auto time = (juce::int64) 10000;
    auto position = 0;
    juce::MidiBuffer midi;

    for (const auto& step : sequence())
    {
        playHead.setTimeInSamples (time);
        step.change (fixture, playHead);

        // The noise buffer is built before counting begins, so its own allocation is not counted.
        auto block = noiseBuffer (numChannels, step.numSamples, 0.5f, (unsigned int) position);
        long allocations = 0;

        {
            // Only processBlock runs inside the counted scope.
            ScopedAllocationCount counter;
            fixture.processor.processBlock (block, midi);
            allocations = counter.count();
        }

        // EXPECT, not ASSERT, so every step runs and each failing step reports its own name.
        EXPECT_EQ (allocations, 0) << step.name;
        position += step.numSamples;
        time += step.numSamples;
    }
}

// Runs the sequence with one channel and with two.
INSTANTIATE_TEST_SUITE_P (MonoAndStereo, ProcessBlockAllocation, ::testing::Values (1, 2));
