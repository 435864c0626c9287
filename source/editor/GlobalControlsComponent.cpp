#include "GlobalControlsComponent.h"

namespace Kestrelon
{

GlobalControlsComponent::GlobalControlsComponent (juce::AudioProcessorValueTreeState& state)
    : apvts (state)
{
}

GlobalControlsComponent::~GlobalControlsComponent() = default;

} // namespace Kestrelon
