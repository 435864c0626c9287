#include "BandControlsComponent.h"

namespace Kestrelon
{

BandControlsComponent::BandControlsComponent (juce::AudioProcessorValueTreeState& state,
                                              std::function<float (int)> bandLevel)
    : apvts (state), getBandLevel (std::move (bandLevel))
{
}

BandControlsComponent::~BandControlsComponent() = default;

} // namespace Kestrelon
