#pragma once

#include <juce_core/juce_core.h>

/** Renders the frequency display of a processor playing noise and tones, in its hover, drag, solo
    and mute states, into a sheet in the folder. */
void renderFrequencyDisplay (const juce::File& folder);
