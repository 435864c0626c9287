#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <support/SignalAnalysis.h>

#include <gtest/gtest.h>

namespace KestrelonTest
{

/** Runs our own host on the bundle this build produced, as an integration test drives it. */
struct HostRun
{
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

inline juce::File bundlePath()
{
    return juce::File (KESTRELON_BUNDLE_PATH);
}

inline juce::File scratchDirectory()
{
    juce::File dir (KESTRELON_TEST_SCRATCH);
    dir.createDirectory();
    return dir;
}

inline HostRun runHost (const juce::StringArray& arguments)
{
    juce::StringArray command { KESTRELON_HOST_PATH };
    command.addArray (arguments);

    juce::ChildProcess process;
    HostRun run;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** Writes 32-bit float WAV, so a render can be compared bit for bit. */
inline void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

inline juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

inline juce::File renderOutput (const juce::String& name)
{
    return scratchDirectory().getChildFile (name + "-out.wav");
}

/** Writes the input as a file named after the test and renders it through the bundle into renderOutput (name),
    with the given options after the paths. */
inline HostRun renderThroughBundle (const juce::String& name, const juce::AudioBuffer<float>& input, double sampleRate,
                                    const juce::StringArray& options)
{
    const auto inputFile = scratchDirectory().getChildFile (name + "-in.wav");
    writeWav (inputFile, input, sampleRate);

    juce::StringArray arguments { "render", bundlePath().getFullPathName(), inputFile.getFullPathName(),
                                  renderOutput (name).getFullPathName() };
    arguments.addArray (options);
    return runHost (arguments);
}

/** Renders a short sine through the bundle, with the given options after the paths. */
inline HostRun renderSine (const juce::String& name, const juce::StringArray& options, double sampleRate = 44100.0)
{
    return renderThroughBundle (name, sineBuffer (2, 4800, 440.0, sampleRate, 0.25f), sampleRate, options);
}

/** The parameter state inside a saved component state, or nullptr. */
inline std::unique_ptr<juce::XmlElement> readStateXml (const juce::File& file)
{
    juce::MemoryBlock blob;

    if (! file.loadFileAsData (blob))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

} // namespace KestrelonTest
