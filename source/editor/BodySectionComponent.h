#pragma once

#include "KnobPanel.h"

namespace Kestrelon
{

/** The tone section (tilt, body, air), on the left panel of the bottom strip. */
class BodySectionComponent : public KnobPanel
{
public:
    explicit BodySectionComponent (juce::AudioProcessorValueTreeState&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BodySectionComponent)
};

} // namespace Kestrelon
