#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Kestrelon
{

/** Input gain, mix, output gain and the plug-in's own bypass, on the right panel of the bottom strip. */
class GlobalControlsComponent : public juce::Component
{
public:
    explicit GlobalControlsComponent (juce::AudioProcessorValueTreeState&);
    ~GlobalControlsComponent() override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    juce::AudioProcessorValueTreeState& apvts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalControlsComponent)
};

} // namespace Kestrelon
