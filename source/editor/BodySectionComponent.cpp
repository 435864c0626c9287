#include "BodySectionComponent.h"

namespace Kestrelon
{

BodySectionComponent::BodySectionComponent (juce::AudioProcessorValueTreeState& state)
    : apvts (state)
{
}

BodySectionComponent::~BodySectionComponent() = default;

} // namespace Kestrelon
