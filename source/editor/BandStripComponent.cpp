#include "BandStripComponent.h"

#include <cmath>

namespace Kestrelon
{

//==============================================================================
ModifierAwareSlider::ModifierAwareSlider()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setMouseDragSensitivity (240);

    // Ctrl is the fine-drag key, so no modifier may switch a drag into velocity mode.
    setVelocityModeParameters (1.0, 1, 0.0, false);

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ModifierAwareSlider::~ModifierAwareSlider() = default;

void ModifierAwareSlider::mouseDown (const juce::MouseEvent& e)
{
    lastMouseY = e.position.y;
    virtualMouseY = e.position.y;
    juce::Slider::mouseDown (e);
}

void ModifierAwareSlider::mouseDrag (const juce::MouseEvent& e)
{
    const auto y = e.position.y;
    const auto dy = y - lastMouseY;
    lastMouseY = y;

    const auto fine = e.mods.isShiftDown() || e.mods.testFlags (juce::ModifierKeys::ctrlModifier);
    const auto factor = fine ? 0.1f : 1.0f;

    // Only the increments are scaled, so pressing or releasing the modifier never makes the value jump.
    virtualMouseY += dy * factor;

    if (isEnabled())
        juce::Slider::mouseDrag (e.withNewPosition (juce::Point<float> (e.position.x, virtualMouseY)));
}

double ModifierAwareSlider::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    const auto start = getMinimum();
    const auto end = getMaximum();
    const auto interval = getInterval();

    if (interval > 0.0)
    {
        const auto steps = std::round ((attemptedValue - start) / interval); // halves away from zero
        return juce::jlimit (start, end, start + steps * interval);
    }

    return attemptedValue;
}

//==============================================================================
EditableValueLabel::EditableValueLabel() : juce::Label (juce::String(), juce::String()) {}

EditableValueLabel::~EditableValueLabel() = default;

void EditableValueLabel::attachToSlider (juce::Slider& knob)
{
    slider = &knob;

    // Double click only; losing the focus commits what was typed.
    setEditable (false, true, false);
}

void EditableValueLabel::updateFromSlider()
{
    if (slider != nullptr && ! isBeingEdited())
        setText (slider->getTextFromValue (slider->getValue()), juce::dontSendNotification);
}

void EditableValueLabel::editorShown (juce::TextEditor* textEditor)
{
    textBeforeEdit = getText();

    if (textEditor != nullptr)
    {
        textEditor->setText (textBeforeEdit, false);
        textEditor->selectAll();
        textEditor->setJustification (getJustificationType());

        const auto textColour = findColour (juce::Label::textColourId);
        textEditor->setColour (juce::TextEditor::backgroundColourId, findColour (juce::Label::backgroundColourId));
        textEditor->setColour (juce::TextEditor::textColourId, textColour);
        textEditor->setColour (juce::TextEditor::highlightColourId, textColour.withAlpha ((juce::uint8) 0x40));
        textEditor->setColour (juce::TextEditor::highlightedTextColourId, textColour);

        juce::Label::editorShown (textEditor);
    }
}

void EditableValueLabel::textWasEdited()
{
    if (slider == nullptr)
        return;

    const auto text = getText().trim();

    if (! text.containsAnyOf ("0123456789"))
    {
        setText (textBeforeEdit, juce::dontSendNotification);
        return;
    }

    const auto value = slider->getValueFromText (text);

    if (! std::isfinite (value))
    {
        setText (textBeforeEdit, juce::dontSendNotification);
        return;
    }

    // One gesture, so the typed value is one undo step of its own, like a drag.
    const juce::Slider::ScopedDragNotification drag (*slider);
    slider->setValue (value, juce::sendNotificationSync);
    updateFromSlider();
}

} // namespace Kestrelon
