#include "PresetBrowserComponent.h"

namespace Kestrelon
{

PresetBrowserComponent::PresetBrowserComponent (juce::AudioProcessorValueTreeState& state)
    : apvts (state)
{
}

PresetBrowserComponent::~PresetBrowserComponent() = default;

void PresetBrowserComponent::setUndoManager (juce::UndoManager* manager)
{
    undoManager = manager;
}

} // namespace Kestrelon
