#include "FrequencyDisplayComponent.h"

namespace Kestrelon
{

FrequencyDisplayComponent::FrequencyDisplayComponent (juce::AudioProcessorValueTreeState& state,
                                                      SpectrumAnalyzer* spectrumAnalyzer)
    : apvts (state), analyzer (spectrumAnalyzer)
{
}

FrequencyDisplayComponent::~FrequencyDisplayComponent() = default;

} // namespace Kestrelon
