#pragma once

#include "KnobColumn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace Kestrelon
{

/** Input gain, mix, output gain and the plug-in's own bypass, on the right panel of the bottom strip. */
class GlobalControlsComponent : public juce::Component,
                                public juce::Slider::Listener
{
public:
    explicit GlobalControlsComponent (juce::AudioProcessorValueTreeState&);
    ~GlobalControlsComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    /** Input, mix and output, left to right as shown. */
    KnobColumns::Columns columns();

    ModifierAwareSlider inputGainSlider, outputGainSlider, mixSlider;
    juce::ToggleButton bypassButton;
    juce::Label inputGainLabel, outputGainLabel, mixLabel;
    EditableValueLabel inputGainValueLabel, outputGainValueLabel, mixValueLabel;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputGainAttachment, outputGainAttachment, mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalControlsComponent)
};

} // namespace Kestrelon
