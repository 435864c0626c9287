#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Kestrelon
{

class SpectrumAnalyzer;

/** The live input and output spectrum with the band columns and the draggable crossover handles. */
class FrequencyDisplayComponent : public juce::Component
{
public:
    FrequencyDisplayComponent (juce::AudioProcessorValueTreeState&, SpectrumAnalyzer*);
    ~FrequencyDisplayComponent() override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    juce::AudioProcessorValueTreeState& apvts;
    SpectrumAnalyzer* analyzer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyDisplayComponent)
};

} // namespace Kestrelon
