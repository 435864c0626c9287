#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Kestrelon
{

/** Reads and writes user preset files: XML with the root "KestrelonPreset" (version "1.0") holding the parameter
    state tree, extension ".kestrelon". */
class PresetManager
{
public:
    explicit PresetManager (juce::AudioProcessorValueTreeState& apvts);

    /** Documents/Kestrelon/Presets, created (with its parents) when missing. */
    static juce::File getPresetsDirectory();

    /** The same folder under another documents folder, so tests stay out of the user's own. */
    static juce::File getPresetsDirectory (const juce::File& documentsFolder);

    /** Where a file chosen in the save dialog is written: same folder, extension forced to ".kestrelon". */
    static juce::File getPresetFileFor (const juce::File& chosenFile);

    /** Replaces the parameter state with the tree in a preset file (clearing the undo history).
        False when the file is unreadable, too large or not a preset file; true for a preset file even when it
        holds no state. */
    bool loadPreset (const juce::File& file);

    /** Writes the current state to getPresetFileFor (chosenFile), replacing a file of that name.
        False when nothing was written. */
    bool savePreset (const juce::File& chosenFile);

    /** A real preset file is a few kilobytes; anything far larger is not read at all. */
    static constexpr juce::int64 maximumFileSize = 1024 * 1024;

private:
    juce::AudioProcessorValueTreeState& apvts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace Kestrelon
