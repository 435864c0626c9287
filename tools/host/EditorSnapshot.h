#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace KestrelonHost
{

/** Loads the bundle, opens its editor the way a host embeds it (in a window of the host's own on the
    X display), runs the message loop of both sides for a while, and writes what the window shows as
    a PNG of the editor's size. Returns an error text, or an empty one on success. */
juce::String snapshotEditor (const juce::File& bundle, const juce::File& png, int settleMs);

} // namespace KestrelonHost
