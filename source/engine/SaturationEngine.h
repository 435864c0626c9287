#pragma once

#include "BodyProcessor.h"
#include "CrossoverFilter.h"
#include "DspUnits.h"
#include "Parameters.h"
#include "SaturationCurves.h"

#include <array>
#include <vector>

namespace Kestrelon
{

/** The band parameters of one block. */
struct BandSettings
{
    float drive = 0.0f;
    int type = 0;
    float outputDb = 0.0f;
    float feedback = 0.0f;
    bool solo = false;
    bool mute = false;
};

/** Splits the block into four bands, saturates, solos, mutes and sums them, and mixes the wet sum with the dry one.
    Also holds the global stage (input and output gain, mix, product bypass), which resets with the bands. */
class SaturationEngine
{
public:
    static constexpr int numBands = Parameters::numBands;

    SaturationEngine() = default;

    /** Sizes everything for the rate and block size and resets; the gains keep their current values. */
    void prepare (double sampleRate, int maximumBlockSize);
    void reset();

    /** False once a filter, feedback or DC blocker state has left the usable range (isUsableState): a NaN would
        stay there until the next reset, a value near the float maximum for seconds. */
    bool hasUsableState() const noexcept;

    // The once-per-block snapshot of the global parameters.
    void setGains (float newInputGainDb, float newOutputGainDb) noexcept;
    void setMix (float newMix) noexcept;
    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed; }
    void setBandSettings (int band, const BandSettings& settings) noexcept;

    /** The first processed block after a reset jumps the gains and the mix to their targets. */
    void primeGlobalStage() noexcept;
    void applyInputGain (juce::AudioBuffer<float>& buffer, int numSamples);
    void processBands (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    void applyMix (juce::AudioBuffer<float>& buffer, int numSamples);
    void applyOutputGain (juce::AudioBuffer<float>& buffer, int numSamples);

    float getBandActivity (int band) const noexcept;
    float getFeedbackMemory (int band, int channel) const noexcept { return feedbackMemory[(size_t) band][(size_t) channel]; }

    CrossoverFilter& getCrossover() noexcept { return crossover; }
    BodyProcessor& getToneStage() noexcept { return toneStage; }
    const juce::AudioBuffer<float>& getDrySum() const noexcept { return drySum; }

private:
    void splitIntoBands (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    struct BandRun;

    std::array<std::array<double, 2>, numBands> runBandChains (int numChannels, int numSamples);
    BandRun prepareBandRun (size_t band, int numChannels);
    void applySmoothedGain (GainSmoother& smoother, float target, juce::AudioBuffer<float>& buffer, int numSamples);
    void ensureScratch (int numSamples);

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    CrossoverFilter crossover;
    BodyProcessor toneStage;
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;
    juce::AudioBuffer<float> drySum;
    std::vector<float> gainScratch;
    std::array<BandSettings, numBands> bandSettings {};
    std::array<std::array<float, 2>, numBands> feedbackMemory {};
    std::array<Smoother, numBands> driveSmoothers;
    std::array<Smoother, numBands> feedbackSmoothers;
    std::array<Smoother, numBands> outputSmoothers;
    std::array<bool, numBands> smoothersPrimed {};
    std::array<float, numBands> bandActivity {};
    std::array<DcBlocker, numBands + 1> dcBlockers {};
    Smoother mixSmoother { 1.0f };
    float mix = 1.0f;

    GainSmoother inputGainSmoother;
    GainSmoother outputGainSmoother;
    bool gainsPrimed = false;
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    bool bypassed = false;
};

} // namespace Kestrelon
