#pragma once

#include <juce_core/juce_core.h>

/** Renders the body section and the global controls on their panels, at two pixels per point,
    in their resting, hovered, edited and changed states, into one sheet in the folder. */
void renderPanels (const juce::File& folder);
