#pragma once

#include "BandStripComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace Kestrelon
{

/** A panel of the bottom strip: a title and three knob columns, each a knob with its name and value
    labels beside it, attached to one parameter. The body section and the global controls are its two. */
class KnobPanel : public juce::Component,
                  public juce::Slider::Listener
{
public:
    /** One column: the parameter it drives, the name shown and the help text sent while it is hovered. */
    struct Knob
    {
        juce::String parameterID;
        const char* name;
        const char* helpText;
    };

    static constexpr size_t numKnobs = 3;
    using Knobs = std::array<Knob, numKnobs>;

    /** @param knobs  left to right as shown */
    KnobPanel (juce::AudioProcessorValueTreeState&, const char* title, const Knobs& knobs);
    ~KnobPanel() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    struct Column
    {
        ModifierAwareSlider knob;
        juce::Label nameLabel;
        EditableValueLabel valueLabel;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        const char* helpText = "";
    };

    const char* const title;
    std::array<Column, numKnobs> columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobPanel)
};

} // namespace Kestrelon
