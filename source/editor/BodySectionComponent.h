#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Kestrelon
{

/** The tone section (tilt, body, air), on the left panel of the bottom strip. */
class BodySectionComponent : public juce::Component
{
public:
    explicit BodySectionComponent (juce::AudioProcessorValueTreeState&);
    ~BodySectionComponent() override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    juce::AudioProcessorValueTreeState& apvts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BodySectionComponent)
};

} // namespace Kestrelon
