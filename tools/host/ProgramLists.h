#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace KestrelonHost
{

/** The units and program lists a hosted VST3 plug-in publishes through its component's unit info, where a host
    looks first: every unit with its program list, every list with its ID, name and program names. */
juce::var describeProgramLists (juce::AudioPluginInstance& plugin);

} // namespace KestrelonHost
