#pragma once

#include <juce_core/juce_core.h>

/** Renders the preset bar of a real processor in several states (fresh, a factory preset with a
    hovered button, a user preset, narrow) and its preset menu, into the folder. */
void renderPresetBar (const juce::File& folder);
