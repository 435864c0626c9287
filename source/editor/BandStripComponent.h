#pragma once

#include "LevelMeterComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Kestrelon
{

/** What every knob's help text ends with. */
inline constexpr const char* kKnobHelpHint = "  /  Drag up/down  /  Shift: fine  /  Double-click: reset";

/** The knob of every panel: a rotary slider dragged vertically, 240 pixels for the whole range,
    ten times finer while Shift or Ctrl is held, its dragged values rounded to the range's step. */
class ModifierAwareSlider : public juce::Slider
{
public:
    ModifierAwareSlider();
    ~ModifierAwareSlider() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode) override;

private:
    float lastMouseY = 0.0f;
    float virtualMouseY = 0.0f; // what the framework's drag sees: moves by the scaled increments of the real mouse

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierAwareSlider)
};

/** A knob's value readout; a double click opens a field in which a new value can be typed. */
class EditableValueLabel : public juce::Label
{
public:
    EditableValueLabel();
    ~EditableValueLabel() override;

    /** Links the knob, which must outlive the label, and makes the label editable by double click. */
    void attachToSlider (juce::Slider& knob);

    /** Shows the knob's text for its current value, unless the user is typing. */
    void updateFromSlider();

    bool keyPressed (const juce::KeyPress&) override;

protected:
    void textWasEdited() override;
    void editorShown (juce::TextEditor*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    juce::Slider* slider = nullptr;
    juce::String textBeforeEdit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableValueLabel)
};

//==============================================================================
/** The column of controls for one band: title, saturation type, solo and mute, the drive knob with
    the feedback and output knobs beside it, and the band's activity meter. */
class BandStripComponent : public juce::Component,
                           public juce::Slider::Listener,
                           public juce::Timer
{
public:
    /** @param band             0 (lowest) to 3 (highest)
        @param bandLevelGetter  gives the band's activity, 0 to 1, for the meter */
    BandStripComponent (juce::AudioProcessorValueTreeState& apvts, int band, std::function<float()> bandLevelGetter);
    ~BandStripComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback() override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    juce::Component* controlOf (juce::Component* eventComponent);

    int band;
    std::function<float()> bandLevelGetter;

    ModifierAwareSlider driveKnob;
    juce::ComboBox typeBox;
    ModifierAwareSlider outputKnob;
    ModifierAwareSlider feedbackKnob;
    juce::TextButton soloButton;
    juce::TextButton muteButton;
    LevelMeterComponent meter;
    juce::Label driveLabel, outputLabel, feedbackLabel;
    EditableValueLabel driveValueLabel, outputValueLabel, feedbackValueLabel;

    // After the controls, so that they are destroyed first.
    std::unique_ptr<SliderAttachment> driveAttachment;
    std::unique_ptr<ComboBoxAttachment> typeAttachment;
    std::unique_ptr<SliderAttachment> outputAttachment;
    std::unique_ptr<SliderAttachment> feedbackAttachment;
    std::unique_ptr<ButtonAttachment> soloAttachment;
    std::unique_ptr<ButtonAttachment> muteAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandStripComponent)
};

} // namespace Kestrelon
