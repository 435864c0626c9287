#pragma once

#include "KnobColumn.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace Kestrelon
{

/** The tone section (tilt, body, air), on the left panel of the bottom strip. */
class BodySectionComponent : public juce::Component,
                             public juce::Slider::Listener
{
public:
    explicit BodySectionComponent (juce::AudioProcessorValueTreeState&);
    ~BodySectionComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    /** Tilt, body and air, left to right. */
    KnobColumns::Columns columns();

    ModifierAwareSlider tiltSlider, bodySlider, airSlider;
    juce::Label tiltLabel, bodyLabel, airLabel;
    EditableValueLabel tiltValueLabel, bodyValueLabel, airValueLabel;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> tiltAttachment, bodyAttachment, airAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BodySectionComponent)
};

} // namespace Kestrelon
