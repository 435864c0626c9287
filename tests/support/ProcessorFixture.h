#pragma once

#include <engine/PluginProcessor.h>
#include <support/ParameterValues.h>

#include <gtest/gtest.h>

namespace KestrelonTest
{

/** A prepared processor with helpers to set plain parameter values and run audio through it in blocks. */
class ProcessorFixture
{
public:
    explicit ProcessorFixture (double rate = 48000.0, int preparedBlockSize = 512, int numChannels = 2)
        : sampleRate (rate), blockSize (preparedBlockSize)
    {
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        EXPECT_TRUE (processor.setBusesLayout (layout));

        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Sets a parameter as a host would, from its plain value. */
    void set (const juce::String& parameterID, float plainValue)
    {
        setPlainValue (processor.apvts, parameterID, plainValue);
    }

    /** Processes the buffer in place, in blocks of the given size (the prepared size by default). */
    void process (juce::AudioBuffer<float>& buffer, int blockLength = 0)
    {
        blockLength = blockLength > 0 ? blockLength : blockSize;
        juce::MidiBuffer midi;

        for (int start = 0; start < buffer.getNumSamples(); start += blockLength)
        {
            const auto length = juce::jmin (blockLength, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            processor.processBlock (block, midi);
        }
    }

    /** Processes one block of exactly the buffer's length. */
    void processBlock (juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
    }

    double sampleRate;
    int blockSize;
    Kestrelon::KestrelonProcessor processor;
};

} // namespace KestrelonTest
