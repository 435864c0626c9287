#pragma once

#include "Parameters.h"
#include "SaturationEngine.h"
#include "SpectrumAnalyzer.h"

#include <array>
#include <atomic>

namespace Kestrelon
{

class KestrelonProcessor : public juce::AudioProcessor,
                           private juce::AudioProcessorValueTreeState::Listener,
                           private juce::AsyncUpdater
{
public:
    KestrelonProcessor();
    ~KestrelonProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    float getInputLevel (int channel) const;
    float getOutputLevel (int channel) const;
    float getBandLevel (int band) const;

    /** Keeps one band's solo and switches the others off; see the solo rule. */
    void normalizeSoloSelection (int bandToKeep, bool undoable);

    /** Drops a solo step still queued: called before a whole new set of values arrives (a restore, a preset),
        whose solos the step's band, chosen among the old ones, would otherwise override. */
    void discardQueuedSoloStep();

    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    /** True on a thread that is changing solos for the processor itself: its switch-ons start nothing. */
    bool isNormalizingSolo() const;

    /** Marks the calling thread as changing solos for the processor while it lives. */
    class NormalizingSoloScope;

    /** The parameters' raw values, looked up once: building identifier strings on the audio thread allocates. */
    struct RawParameters
    {
        struct Band
        {
            std::atomic<float>* drive = nullptr;
            std::atomic<float>* type = nullptr;
            std::atomic<float>* output = nullptr;
            std::atomic<float>* feedback = nullptr;
            std::atomic<float>* solo = nullptr;
            std::atomic<float>* mute = nullptr;
        };

        std::atomic<float>* inputGain = nullptr;
        std::atomic<float>* outputGain = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* bypass = nullptr;
        std::array<std::atomic<float>*, Parameters::numCrossovers> crossovers {};
        std::array<Band, Parameters::numBands> bands {};
        std::atomic<float>* tilt = nullptr;
        std::atomic<float>* body = nullptr;
        std::atomic<float>* air = nullptr;
    };

    void applyDeclick (juce::AudioBuffer<float>& buffer, int totalIns, int numSamples);
    void readParameters();
    static std::array<float, 2> sumsOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    static std::array<float, 2> finiteSumsOfSquares (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    static float levelOf (const float* samples, float sumOfSquares, int numSamples);
    static void publishLevels (std::array<std::atomic<float>, 2>& levels, const juce::AudioBuffer<float>& buffer,
                               const std::array<float, 2>& sums, int numChannels, int numSamples);

    SaturationEngine saturationEngine;
    RawParameters rawParameters;

    std::array<std::atomic<float>, 2> inputLevels { -60.0f, -60.0f };
    std::array<std::atomic<float>, 2> outputLevels { -60.0f, -60.0f };
    std::array<std::atomic<float>, Parameters::numBands> bandLevels {};

public:
    /** Frames for the frequency display; the editor reads them on the message thread. */
    SpectrumAnalyzer spectrumAnalyzer;

private:
    std::atomic<int> pendingSoloBand { -1 };
    // One slot per thread changing solos for the processor, so that a restore on the host's thread and the rule
    // on the message thread, running at once, do not end each other's guard. Atomics, not thread-local storage:
    // the audio thread reads them, and a thread-local in a loaded module can allocate on first use. Four is more
    // than can be busy at once (those two threads, each nested once at most by a listener).
    std::array<std::atomic<juce::Thread::ThreadID>, 4> normalizingThreads {};

    juce::int64 lastTimeInSamples = -1;
    int declickLength = 0;
    int declickRemaining = 0;
    int declickPosition = 0;
    std::array<float, 2> declickHeld {};
    std::array<float, 2> lastInputSample {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrelonProcessor)
};

} // namespace Kestrelon
