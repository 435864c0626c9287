#include <editor/PluginEditor.h>
#include <engine/PluginProcessor.h>
#include <presets/FactoryPresets.h>
#include <update/UpdateChecker.h>

#include <support/HeadlessPeer.h>
#include <support/MessagePump.h>
#include <support/SignalAnalysis.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using namespace Kestrelon;
using KestrelonTest::isFinite;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int messageRounds = 600;
constexpr int roundsPerEditor = 50;

int numSoloed (KestrelonProcessor& processor)
{
    int count = 0;

    for (int band = 0; band < Parameters::numBands; ++band)
        count += processor.apvts.getRawParameterValue (ParameterIDs::band (band, BandParameter::solo))->load() > 0.5f ? 1 : 0;

    return count;
}

/** Runs every timer of a component tree once, as their ticks would: the editor's panels read the meters and
    fetch spectrum frames there. */
void tickTimers (juce::Component& component)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&component))
        timer->timerCallback();

    for (auto* child : component.getChildren())
        tickTimers (*child);
}

/** The host's audio thread: noise through processBlock under the callback lock, as the framework calls it. */
struct AudioThread
{
    explicit AudioThread (KestrelonProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    void run()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        std::mt19937 generator (1);
        std::uniform_real_distribution<float> noise (-0.8f, 0.8f);

        while (! stop)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (channel, i, noise (generator));

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (block, midi);
            }

            if (! isFinite (block))
                ++nonFiniteBlocks;

            ++blocks;
        }
    }

    KestrelonProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFiniteBlocks { 0 };
    std::thread thread;
};

/** The host's automation: any parameter to any value, and now and then one band's solo switched on. */
struct AutomationThread
{
    explicit AutomationThread (KestrelonProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~AutomationThread()
    {
        stop = true;
        thread.join();
    }

    void run()
    {
        std::mt19937 generator (2);
        const auto& parameters = processor.getParameters();
        std::uniform_int_distribution<int> pick (0, parameters.size() - 1);
        std::uniform_int_distribution<int> band (0, Parameters::numBands - 1);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);

        while (! stop)
        {
            parameters[pick (generator)]->setValueNotifyingHost (value (generator));

            if (value (generator) < 0.2f)
            {
                const auto soloID = ParameterIDs::band (band (generator), BandParameter::solo);
                processor.apvts.getParameter (soloID)->setValueNotifyingHost (1.0f);
            }

            // A host writes automation a few times a block, not flat out: then each change would queue an
            // update again as soon as the message thread had run the last, and the framework's dispatch, which
            // returns only once its queue is empty, would never return.
            ++changes;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    KestrelonProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> changes { 0 };
    std::thread thread;
};
} // namespace

TEST (ProcessorStress, AudioAutomationAndTheMessageThreadWorkAtOnce)
{
    // The editors made here must not start the process-wide update check, which would go out to the network.
    UpdateChecker::getInstance().checkStarted = true;

    KestrelonProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    const auto& presets = FactoryPresets::getPresets();

    {
        AudioThread audio (processor);
        AutomationThread automation (processor);
        ASSERT_TRUE (KestrelonTest::pumpMessagesUntil ([&] { return audio.blocks > 0 && automation.changes > 0; }));

        std::unique_ptr<KestrelonTest::HeadlessWindow> window;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        juce::MemoryBlock savedState;
        std::array<float, SpectrumAnalyzer::numBins> spectrum {};

        for (int round = 0; round < messageRounds; ++round)
        {
            // Solo steps, the parameter state's flushes and the editor's timers.
            KestrelonTest::pumpMessages (1);

            if (const auto* frame = processor.spectrumAnalyzer.fetchLatestFrame())
                processor.spectrumAnalyzer.calculateSpectrum (frame->post, spectrum);

            switch (round % 6)
            {
                case 0: processor.getStateInformation (savedState); break;
                case 1: processor.setStateInformation (savedState.getData(), (int) savedState.getSize()); break;
                case 2: FactoryPresets::applyPreset (processor.apvts, presets[(size_t) round % presets.size()]); break;
                case 3: processor.undoManager.undo(); break;
                case 4: processor.undoManager.redo(); break;
                default: processor.normalizeSoloSelection (-1, true); break;
            }

            if (editor != nullptr)
                tickTimers (*editor);

            if (round % roundsPerEditor == 0)
            {
                editor.reset();
                window = std::make_unique<KestrelonTest::HeadlessWindow> (1080, 624);
                editor.reset (processor.createEditorIfNeeded());
                ASSERT_NE (editor, nullptr);
                window->addAndMakeVisible (*editor);
            }
            else if (round % roundsPerEditor == roundsPerEditor / 2)
            {
                // Half of each editor's life draws it once, reading everything its panels show.
                editor->createComponentSnapshot (editor->getLocalBounds());
                editor.reset();
                window.reset();
            }
        }

        editor.reset();
        window.reset();

        automation.stop = true;
        audio.stop = true;
        EXPECT_EQ (audio.nonFiniteBlocks, 0) << "of " << audio.blocks << " blocks";
    }

    EXPECT_TRUE (KestrelonTest::pumpMessagesUntil ([&] { return numSoloed (processor) <= 1; }))
        << numSoloed (processor) << " bands soloed once every step has run";
}
