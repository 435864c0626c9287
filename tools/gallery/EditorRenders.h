#pragma once

#include <juce_core/juce_core.h>

/** Renders the whole editor of a real processor, at one and two pixels per point, and a sheet of
    its footer in each of its states, into the folder. */
void renderEditor (const juce::File& folder);
