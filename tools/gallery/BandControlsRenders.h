#pragma once

#include <juce_core/juce_core.h>

/** Renders the four band strips on a real processor's parameter state, with some activity on the
    meters, a soloed and a muted band and a hovered knob, at one and two pixels per point. */
void renderBandControls (const juce::File& folder);
