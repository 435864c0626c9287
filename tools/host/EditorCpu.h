#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace KestrelonHost
{

/** CPU use of one run, in percent of one core over the run's wall-clock time. */
struct EditorCpuRun
{
    double messageThread = 0.0;
    double audioThread = 0.0;
    double seconds = 0.0;
    int windowWidth = 0, windowHeight = 0;
};

/** Loads the bundle, feeds it noise and sines at real-time pace from an audio thread of its own
    (48 kHz, stereo, 512-sample blocks) and, for each run, opens the editor in a window at the given
    scale, lets it settle, and measures the CPU time of the message thread and of the audio thread
    over the given seconds. Returns an error text, or an empty one on success. */
juce::String measureEditorCpu (const juce::File& bundle, float scale, double seconds, int runs,
                               std::vector<EditorCpuRun>& results);

} // namespace KestrelonHost
