/*
 * Builds the tone panel titled BODY from three knob entries, each pairing a parameter ID with its
 * knob label and the help text shown on hover.
 */
#include "BodySectionComponent.h"

#include "../engine/Parameters.h"

namespace Kestrelon
{

BodySectionComponent::BodySectionComponent (juce::AudioProcessorValueTreeState& apvts)
    : KnobPanel (apvts, "BODY",
                 { { { ParameterIDs::tilt, "Tilt", "Tilt - Shift tonal balance dark/bright" },
                     { ParameterIDs::body, "Body", "Body - Add or remove low-mid warmth" },
                     { ParameterIDs::air, "Air", "Air - Add or remove high frequency shimmer" } } })
{
}

} // namespace Kestrelon
