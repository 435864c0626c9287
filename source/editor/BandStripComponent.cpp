/*
 * A band's strip of controls: drive, output and feedback knobs with value labels that can be
 * edited by double click, a curve-type box, solo and mute buttons and a level meter, all bound to
 * the band's parameters through attachments. ModifierAwareSlider scales drag increments while
 * Shift or Ctrl is held and snaps values to the slider's interval. EditableValueLabel shows its
 * slider's text and turns typed text into one value change. The strip listens to its knobs to
 * refresh the labels and to its controls' mouse events to highlight values and send help text, and
 * it polls the band level on a timer for the meter.
 */
#include "BandStripComponent.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"
#include "../engine/Parameters.h"

#include <cmath>
#include <limits>

namespace Kestrelon
{

//==============================================================================
ModifierAwareSlider::ModifierAwareSlider()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A 240-pixel vertical drag covers the whole range; with the fine key held, the scaled
    // increments make it 2400 pixels.
    setMouseDragSensitivity (240);

    // Ctrl is the fine-drag key, so no modifier may switch a drag into velocity mode.
    setVelocityModeParameters (1.0, 1, 0.0, false);

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ModifierAwareSlider::~ModifierAwareSlider() = default;

// Both trackers start at the press point, so a drag never inherits the offset left by the previous
// gesture.
void ModifierAwareSlider::mouseDown (const juce::MouseEvent& e)
{
    lastMouseY = e.position.y;
    virtualMouseY = e.position.y;
    juce::Slider::mouseDown (e);
}

// The base slider sees a virtual position that moves by the real increment times the factor.
// Example: a 10-pixel move with Shift held moves it 1 pixel. The trackers keep moving even while
// the slider is disabled; only the forwarding stops.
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

// Skipped while the field is open, so a parameter change never overwrites text the user is typing.
void EditableValueLabel::updateFromSlider()
{
    if (slider != nullptr && ! isBeingEdited())
        setText (slider->getTextFromValue (slider->getValue()), juce::dontSendNotification);
}

bool EditableValueLabel::keyPressed (const juce::KeyPress& key)
{
    auto* field = getCurrentTextEditor();

    // With no field open, the label handles keys as a plain label does.
    if (field == nullptr)
        return juce::Label::keyPressed (key);

    // While the field is open the label is modal, so keys land here whenever the field lacks the focus
    // (a host keeping the window system's focus in a window of its own delivers them to this window).
    // Keys typed in another window land here too, only because the label is modal: they are not the
    // field's, and the host may use them.
    if (field->hasKeyboardFocus (false))
        return false;

    // A key whose focus is in another window (a different peer) is left unhandled, so that window
    // or the host can use it.
    if (auto* focused = getCurrentlyFocusedComponent(); focused != nullptr && focused->getPeer() != getPeer())
        return false;

    // The keys reach the field even though it lacks the focus, so typing goes on into the open
    // edit.
    return field->keyPressed (key);
}

void EditableValueLabel::textEditorTextChanged (juce::TextEditor&)
{
    // The framework commits here when the label has lost the focus, which a brief loss of the window's
    // focus (a host's, at every click) or keys delivered while the window lacks it would mimic. Typing
    // never ends the edit: Return, Escape, a click elsewhere or a move of the focus does.
}

void EditableValueLabel::textEditorFocusLost (juce::TextEditor& field)
{
    // Only a move of the focus to another control of this window commits; the window losing the
    // focus leaves the field open, and it takes the keys again when the window gets the focus back.
    auto* focused = getCurrentlyFocusedComponent();

    // Commits only when something holds the focus, it is neither this label nor one of its
    // children (the field is one), and it sits in this same window.
    if (focused != nullptr && focused != this && ! isParentOf (focused) && focused->getPeer() == getPeer())
        textEditorReturnKeyPressed (field);
}

void EditableValueLabel::editorShown (juce::TextEditor* textEditor)
{
    // Kept so that refused input can put the previous text back.
    textBeforeEdit = getText();

    if (textEditor != nullptr)
    {
        textEditor->setText (textBeforeEdit, false);
        // All of the old text is selected, so the first key typed replaces it.
        textEditor->selectAll();
        textEditor->setJustification (getJustificationType());

        // The field takes the label's colours, with the selection drawn as a faint wash of the
        // text colour, so editing looks like the label itself.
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

    // Text with no digit at all, such as an empty field or a bare unit, restores the text shown
    // before the edit.
    if (! text.containsAnyOf ("0123456789"))
    {
        setText (textBeforeEdit, juce::dontSendNotification);
        return;
    }

    // The parameters read a number that is not finite, or too large for a float, as one inside their range; typed
    // here, such a number is refused like any other text that gives no value.
    if (! (std::abs (Parameters::leadingNumber (text)) <= (double) std::numeric_limits<float>::max()))
    {
        setText (textBeforeEdit, juce::dontSendNotification);
        return;
    }

    const auto value = slider->getValueFromText (text);

    // A value that comes back infinite or NaN is refused in the same way.
    if (! std::isfinite (value))
    {
        setText (textBeforeEdit, juce::dontSendNotification);
        return;
    }

    // One gesture, so the typed value is one undo step of its own, like a drag.
    const juce::Slider::ScopedDragNotification drag (*slider);
    slider->setValue (value, juce::sendNotificationSync);
    // Refreshed explicitly because setting an unchanged value sends no change notification, and
    // the label would otherwise keep the typed text instead of the slider's formatted value.
    updateFromSlider();
}

//==============================================================================
BandStripComponent::BandStripComponent (juce::AudioProcessorValueTreeState& apvts, int bandIndex,
                                        std::function<float()> levelGetter)
    : band (bandIndex), bandLevelGetter (std::move (levelGetter))
{
    // The band index selects the colour, so it must lie within the range of kBandColours;
    // kBandNames and kBandHelpNames are indexed the same way in paint and mouseEnter.
    const auto colour = Constants::kBandColours[band];

    for (auto* knob : { &driveKnob, &outputKnob, &feedbackKnob })
        addAndMakeVisible (*knob);

    driveLabel.setText ("Drive", juce::dontSendNotification);
    outputLabel.setText ("Output", juce::dontSendNotification);
    feedbackLabel.setText ("Feedback", juce::dontSendNotification);
    // Called before the font, colour and justification calls below, so those calls take effect
    // over anything it sets on the same properties.
    KestrelonLookAndFeel::styleParameterLabels (driveLabel, driveValueLabel);
    KestrelonLookAndFeel::styleParameterLabels (feedbackLabel, feedbackValueLabel);
    KestrelonLookAndFeel::styleParameterLabels (outputLabel, outputValueLabel);

    driveLabel.setFont (KestrelonLookAndFeel::getMainFont (13.0f));
    driveLabel.setColour (juce::Label::textColourId, Constants::kDimText);
    driveLabel.setJustificationType (juce::Justification::centred);
    driveValueLabel.setFont (KestrelonLookAndFeel::getBoldFont (20.0f));
    driveValueLabel.setColour (juce::Label::textColourId, colour);
    driveValueLabel.setJustificationType (juce::Justification::centred);

    for (auto* label : { &outputLabel, &feedbackLabel })
    {
        label->setFont (KestrelonLookAndFeel::getMainFont (12.0f));
        label->setColour (juce::Label::textColourId, Constants::kDimText);
        label->setJustificationType (juce::Justification::centredLeft);
    }

    for (auto* label : { &outputValueLabel, &feedbackValueLabel })
    {
        label->setFont (KestrelonLookAndFeel::getBoldFont (15.0f));
        label->setColour (juce::Label::textColourId, Constants::kDimText);
        label->setJustificationType (juce::Justification::centredLeft);
    }

    // The output and feedback knobs use a colour 65 % of the way from the band colour toward the
    // dim text, so the drive knob stands out.
    const auto secondaryKnobColour = colour.interpolatedWith (Constants::kDimText, 0.65f);
    driveKnob.setColour (juce::Slider::rotarySliderFillColourId, colour);
    outputKnob.setColour (juce::Slider::rotarySliderFillColourId, secondaryKnobColour);
    feedbackKnob.setColour (juce::Slider::rotarySliderFillColourId, secondaryKnobColour);

    for (auto* label : { &driveLabel, &outputLabel, &feedbackLabel })
        addAndMakeVisible (*label);

    for (auto* label : { &driveValueLabel, &outputValueLabel, &feedbackValueLabel })
        addAndMakeVisible (*label);

    typeBox.setColour (juce::ComboBox::outlineColourId, colour);
    typeBox.setColour (juce::ComboBox::textColourId, colour);
    typeBox.setColour (juce::ComboBox::backgroundColourId, Constants::kPanel);
    typeBox.setColour (juce::ComboBox::arrowColourId, colour);
    typeBox.setJustificationType (juce::Justification::centred);

    // The box lists the parameter's own choices. Item IDs start at 1 because a ComboBox reserves 0
    // for no selection. If the parameter is missing, a release build leaves the box empty.
    auto* type = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParameterIDs::band (band, BandParameter::type)));
    jassert (type != nullptr);

    if (type != nullptr)
        for (int i = 0; i < type->choices.size(); ++i)
            typeBox.addItem (type->choices[i], i + 1);

    addAndMakeVisible (typeBox);

    soloButton.setButtonText ("S");
    soloButton.setClickingTogglesState (true);
    soloButton.getProperties().set ("buttonRole", "solo");
    soloButton.setWantsKeyboardFocus (false); // a click, never a key left over from one, switches it
    addAndMakeVisible (soloButton);

    muteButton.setButtonText ("M");
    muteButton.setClickingTogglesState (true);
    muteButton.getProperties().set ("buttonRole", "mute");
    muteButton.setWantsKeyboardFocus (false);
    addAndMakeVisible (muteButton);

    meter.setShowScale (false);
    addAndMakeVisible (meter);

    const auto id = [this] (BandParameter parameter) { return ParameterIDs::band (band, parameter); };
    // The attachments come after the type box is filled, so the box's attachment can select the
    // current choice. They also come before the labels' first update below, so the labels show the
    // parameter values rather than the sliders' defaults.
    driveAttachment = std::make_unique<SliderAttachment> (apvts, id (BandParameter::drive), driveKnob);
    typeAttachment = std::make_unique<ComboBoxAttachment> (apvts, id (BandParameter::type), typeBox);
    outputAttachment = std::make_unique<SliderAttachment> (apvts, id (BandParameter::output), outputKnob);
    feedbackAttachment = std::make_unique<SliderAttachment> (apvts, id (BandParameter::feedback), feedbackKnob);
    soloAttachment = std::make_unique<ButtonAttachment> (apvts, id (BandParameter::solo), soloButton);
    muteAttachment = std::make_unique<ButtonAttachment> (apvts, id (BandParameter::mute), muteButton);

    driveValueLabel.attachToSlider (driveKnob);
    outputValueLabel.attachToSlider (outputKnob);
    feedbackValueLabel.attachToSlider (feedbackKnob);

    for (auto* label : { &driveValueLabel, &outputValueLabel, &feedbackValueLabel })
        label->updateFromSlider();

    for (auto* knob : { &driveKnob, &outputKnob, &feedbackKnob })
        knob->addListener (this);

    // These listeners see only the controls' own events; the type box is handled separately below.
    for (auto* control : std::initializer_list<juce::Component*> { &driveKnob, &outputKnob, &feedbackKnob, &soloButton, &muteButton })
        control->addMouseListener (this, false);

    // With nested children: the box's own text label covers most of it, and would otherwise
    // take the hover away from the box.
    typeBox.addMouseListener (this, true);

    // About 30 meter updates a second.
    startTimer (33);
}

BandStripComponent::~BandStripComponent()
{
    // The timer stops first, so no meter update can run while the strip is torn down.
    stopTimer();

    for (auto* knob : { &driveKnob, &outputKnob, &feedbackKnob })
        knob->removeListener (this);

    for (auto* control : std::initializer_list<juce::Component*> { &driveKnob, &outputKnob, &feedbackKnob,
                                                                   &typeBox, &soloButton, &muteButton })
        control->removeMouseListener (this);
}

// Maps an event from any part of the type box to the box itself, so the hover code and the help
// lookup match it by one pointer. Every other component passes through unchanged.
juce::Component* BandStripComponent::controlOf (juce::Component* eventComponent)
{
    if (eventComponent == &typeBox || typeBox.isParentOf (eventComponent))
        return &typeBox;

    return eventComponent;
}

//==============================================================================
void BandStripComponent::resized()
{
    // Example for a strip 260 pixels wide: the content is 236 wide, and the type box gets 236 - 22
    // - 22 - 76 = 116 pixels. The body keeps 236 - 8 - 6 = 222, then 222 - 92 - 6 - 48 - 4 = 72
    // for the label column.
    auto content = getLocalBounds().reduced (12);

    auto header = content.removeFromTop (34);
    muteButton.setBounds (header.removeFromRight (22).withHeight (24));
    soloButton.setBounds (header.removeFromRight (22).withHeight (24));
    header.removeFromLeft (76); // the title, drawn by paint()
    typeBox.setBounds (header.withHeight (26));

    content.removeFromTop (8);
    auto body = content;
    // The knobs and labels are placed by offsets from this vertical centre: feedback above it,
    // output below it, and drive centred 3 pixels above it in its own 92-pixel column.
    const auto cy = body.getY() + body.getHeight() / 2;

    meter.setBounds (body.removeFromRight (8).reduced (0, 8));
    body.removeFromRight (6);

    const auto driveColumn = body.removeFromLeft (92);
    body.removeFromLeft (6);
    driveLabel.setBounds (driveColumn.getX(), cy - 65, driveColumn.getWidth(), 20);
    driveKnob.setBounds (juce::Rectangle<int> (92, 92).withCentre ({ driveColumn.getCentreX(), cy - 3 }));
    driveValueLabel.setBounds (driveColumn.getX(), cy + 41, driveColumn.getWidth(), 24);

    const auto knobColumn = body.removeFromLeft (48);
    body.removeFromLeft (4);
    const auto labelColumn = body;

    feedbackKnob.setBounds (knobColumn.getX(), cy - 62, knobColumn.getWidth(), 60);
    feedbackLabel.setBounds (labelColumn.getX(), cy - 52, labelColumn.getWidth(), 18);
    feedbackValueLabel.setBounds (labelColumn.getX(), cy - 32, labelColumn.getWidth(), 20);

    outputKnob.setBounds (knobColumn.getX(), cy + 2, knobColumn.getWidth(), 60);
    outputLabel.setBounds (labelColumn.getX(), cy + 12, labelColumn.getWidth(), 18);
    outputValueLabel.setBounds (labelColumn.getX(), cy + 32, labelColumn.getWidth(), 20);
}

void BandStripComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto colour = Constants::kBandColours[band];

    g.setColour (Constants::kPanel);
    g.fillRoundedRectangle ({ 0.0f, 0.0f, width, height }, 8.0f);

    g.setColour (colour.withAlpha ((juce::uint8) 0xA6));
    g.fillRoundedRectangle ({ 12.0f, 0.0f, width - 24.0f, 2.0f }, 1.0f);

    g.setFont (KestrelonLookAndFeel::getBoldFont (12.5f).withExtraKerningFactor (0.06f));
    g.setColour (colour);
    g.drawText (Constants::kBandNames[band], juce::Rectangle<float> (16.0f, 12.0f, 72.0f, 24.0f),
                juce::Justification::centredLeft, true);

    // The divider runs from x 12 to width - 12, so it is drawn only when the strip is wider than
    // 24 pixels. At y 46 it marks the bottom of the header: a 12-pixel margin plus the 34-pixel
    // header.
    if (width - 12.0f > 12.0f)
    {
        g.setColour (Constants::kDimText.withAlpha ((juce::uint8) 0x17));
        g.drawHorizontalLine (46, 12.0f, width - 12.0f);
    }
}

//==============================================================================
void BandStripComponent::mouseEnter (const juce::MouseEvent& e)
{
    auto* control = controlOf (e.eventComponent);

    // Only the value label of the hovered knob is brightened; mouseExit restores all three.
    if (control == &driveKnob)
        driveValueLabel.setColour (juce::Label::textColourId, Constants::kBrightText);
    else if (control == &feedbackKnob)
        feedbackValueLabel.setColour (juce::Label::textColourId, Constants::kBrightText);
    else if (control == &outputKnob)
        outputValueLabel.setColour (juce::Label::textColourId, Constants::kBrightText);

    // Without a help callback, only the highlight is needed.
    if (! onHelpText)
        return;

    struct HelpEntry
    {
        const juce::Component* control;
        const char* text;
        bool isKnob;
    };

    const HelpEntry entries[] {
        { &driveKnob, " Drive - Saturation intensity", true },
        { &typeBox, " Type - Saturation algorithm", false },
        { &outputKnob, " Output - Post-saturation gain", true },
        { &feedbackKnob, " Feedback - Route output back to input", true },
        { &soloButton, " Solo - Solo this band", false },
        { &muteButton, " Mute - Mute this band", false },
    };

    // The help text is the band's help name, the entry's text and, for knobs, the knob hint. A
    // component not in the table, such as the strip itself, sends nothing.
    for (const auto& entry : entries)
    {
        if (entry.control == control)
        {
            onHelpText (Constants::kBandHelpNames[band] + juce::String (entry.text)
                        + (entry.isKnob ? juce::String (kKnobHelpHint) : juce::String()));
            return;
        }
    }
}

void BandStripComponent::mouseExit (const juce::MouseEvent&)
{
    // Each label goes back to the colour the constructor gave it: the band colour for drive, the
    // dim text for the other two.
    driveValueLabel.setColour (juce::Label::textColourId, Constants::kBandColours[band]);
    feedbackValueLabel.setColour (juce::Label::textColourId, Constants::kDimText);
    outputValueLabel.setColour (juce::Label::textColourId, Constants::kDimText);

    if (onHelpText)
        onHelpText ({});
}

void BandStripComponent::sliderValueChanged (juce::Slider* slider)
{
    // Only the label of the knob that changed is refreshed.
    if (slider == &driveKnob)
        driveValueLabel.updateFromSlider();
    else if (slider == &outputKnob)
        outputValueLabel.updateFromSlider();
    else if (slider == &feedbackKnob)
        feedbackValueLabel.updateFromSlider();
}

void BandStripComponent::timerCallback()
{
    // -60 dB stands for silence, both when no getter is set and when the activity is at or below
    // 0.00001.
    auto level = -60.0f;

    if (bandLevelGetter)
    {
        // NaN passes the clamp and then fails the comparison, so it reads as silence.
        const auto activity = juce::jlimit (0.0f, 1.0f, bandLevelGetter());

        // Example: an activity of 0.5 reads as about -6 dB, and 0.001 as -60 dB. Both meter
        // channels get the same level.
        if (activity > 0.00001f)
            level = juce::Decibels::gainToDecibels (activity, -100.0f);
    }

    meter.setLevels (level, level);
}

} // namespace Kestrelon
