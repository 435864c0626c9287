#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

protected:
    void textWasEdited() override;
    void editorShown (juce::TextEditor*) override;

private:
    juce::Slider* slider = nullptr;
    juce::String textBeforeEdit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableValueLabel)
};

} // namespace Kestrelon
