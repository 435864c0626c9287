/*
 * Tests the knob and its value label on their own. ModifierAwareSlider is checked on plain 0..1
 * sliders for its style, a 240-pixel drag over the full range, a tenfold finer rate with Shift or
 * Ctrl that can switch mid-drag, and snapping to steps counted from the range start. BoundKnobTest
 * binds a knob and an EditableValueLabel to a real processor parameter through a SliderAttachment,
 * then checks stepped values, host gestures and undo steps for drags, resets and typed entries,
 * and how typed text is parsed, clamped, snapped or rejected. The last tests use the label with no
 * knob attached.
 */
#include <editor/BandStripComponent.h>
#include <editor/Constants.h>
#include <engine/Parameters.h>
#include <engine/PluginProcessor.h>

#include "support/HeadlessPeer.h"
#include "support/HostRecorder.h"
#include "support/JucePrinters.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Kestrelon;
using KestrelonTest::mouseEventAt;
using KestrelonTest::VerticalDrag;

namespace
{

/** The framework's widgets keep their mouse handlers protected; a component's are public. */
juce::Component& asComponent (juce::Component& c) { return c; }

// Modifier sets passed to drags; none is an empty set.
const juce::ModifierKeys none;
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };

/** A knob on 0..1 with no step, so drags read as plain proportions. */
struct PlainKnob
{
    PlainKnob (double value = 0.0)
    {
        // An interval of 0 means no snapping, so results compare as exact proportions.
        knob.setRange (0.0, 1.0, 0.0);
        // Set without notification, so no listener fires during setup.
        knob.setValue (value, juce::dontSendNotification);
        // The same 64 x 72 size as a knob in the panels.
        knob.setBounds (0, 0, 64, 72);
    }

    ModifierAwareSlider knob;
};

/** A knob and its value label bound to a parameter of a real processor, as a panel binds them. */
class BoundKnobTest : public testing::Test
{
protected:
    void bind (const juce::String& parameterID)
    {
        // The old attachment is dropped first, so it no longer drives the knob once the new one
        // binds it to another parameter.
        attachment.reset();
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterID, knob);
        parameter = processor.apvts.getParameter (parameterID);
        // The label takes its text from the knob, which the attachment keeps in step with the
        // parameter.
        valueLabel.attachToSlider (knob);
        // Shows the newly bound parameter's current text straight away.
        valueLabel.updateFromSlider();
        knob.setBounds (0, 0, 64, 72);
        valueLabel.setBounds (0, 0, 92, 20);
        processor.apvts.copyState(); // a change still pending would otherwise be recorded whenever the timer fires
        // Each binding starts with no undo history, so undoTransactions counts only the test's own
        // changes.
        processor.undoManager.clearUndoHistory();
    }

    void SetUp() override
    {
        window.addAndMakeVisible (knob);
        window.addAndMakeVisible (valueLabel);
        bind (ParameterIDs::inputGain);
    }

    void TearDown() override
    {
        // Cancels an open edit, so no typed text is committed during destruction.
        if (valueLabel.isBeingEdited())
            valueLabel.hideEditor (true);
    }

    float plainValue() const { return parameter->convertFrom0to1 (parameter->getValue()); }

    void setPlainValue (float value)
    {
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Undo transactions recorded so far; copying the state writes pending changes first. */
    int undoTransactions()
    {
        processor.apvts.copyState();
        return processor.undoManager.getUndoDescriptions().size();
    }

    juce::TextEditor& openEditor()
    {
        // A click count of 2 makes this the double click that opens the editor.
        asComponent (valueLabel).mouseDoubleClick (mouseEventAt (valueLabel, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, {}, 2));
        auto* editor = valueLabel.getCurrentTextEditor();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function.
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    /** Types into the open value editor and presses a key (Return or Escape), as the user would. */
    void typeAndPress (const juce::String& text, int keyCode)
    {
        auto& editor = openEditor();
        // Passing true sends the change notification, as typing would.
        editor.setText (text, true);
        editor.keyPressed (juce::KeyPress (keyCode));
        // The label may close its editor through the message loop after the key press, so messages
        // are pumped until editing ends; a timeout shows as a failure naming the text.
        EXPECT_TRUE (KestrelonTest::pumpMessagesUntil ([this] { return ! valueLabel.isBeingEdited(); })) << text;
    }

    KestrelonProcessor processor;
    KestrelonTest::HeadlessWindow window { 200, 100 };
    ModifierAwareSlider knob;
    EditableValueLabel valueLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::RangedAudioParameter* parameter = nullptr;
    // Collects gesture begin and end events for the processor; tests count the "begin" and "end"
    // entries.
    KestrelonTest::HostRecorder gestures { processor };
};

} // namespace

//==============================================================================
TEST (ModifierAwareSlider, IsAVerticallyDraggedRotaryKnobWithoutATextBox)
{
    ModifierAwareSlider knob;

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    // 240 pixels of drag cover the whole range.
    EXPECT_EQ (knob.getMouseDragSensitivity(), 240);
    EXPECT_FALSE (knob.getVelocityBasedMode());
    // No modifier can switch on velocity mode, so Alt or Command keep the normal drag.
    EXPECT_FALSE (knob.getVelocityModeIsSwappable());
    EXPECT_TRUE (knob.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
}

TEST (ModifierAwareSlider, DragCovers240PixelsForTheRangeOrTenTimesThatWithShiftOrCtrl)
{
    struct Case
    {
        const char* what;
        double startValue;
        float dy; // negative is up
        juce::ModifierKeys mods;
        double expected;
    };

    // With 240 pixels per range, 60 down from 0.5 gives 0.5 - 60 / 240 = 0.25. Shift makes 240 up
    // worth 240 / 2400 = 0.1. Shift and Ctrl together stay at a tenth, not a hundredth. Drags past
    // either end clamp to 0 or 1.
    const Case cases[] {
        { "240 up covers the whole range", 0.0, -240.0f, none, 1.0 },
        { "120 up covers half", 0.0, -120.0f, none, 0.5 },
        { "60 down lowers a quarter", 0.5, 60.0f, none, 0.25 },
        { "beyond the top stays at the top", 0.5, -480.0f, none, 1.0 },
        { "beyond the bottom stays at the bottom", 0.5, 480.0f, none, 0.0 },
        { "Shift: a tenth", 0.0, -240.0f, shift, 0.1 },
        { "Ctrl: a tenth", 0.0, -240.0f, ctrl, 0.1 },
        { "Shift: 2400 up covers the range", 0.0, -2400.0f, shift, 1.0 },
        { "Shift and Ctrl: still a tenth", 0.0, -240.0f, shift.withFlags (juce::ModifierKeys::ctrlModifier), 0.1 },
        { "Alt neither slows nor switches to velocity mode", 0.0, -240.0f, alt, 1.0 },
#if JUCE_MAC
        { "Command neither slows nor switches to velocity mode", 0.0, -240.0f, juce::ModifierKeys (juce::ModifierKeys::commandModifier), 1.0 },
#endif
    };

    for (const auto& c : cases)
    {
        PlainKnob plain (c.startValue);
        VerticalDrag drag (plain.knob);
        // The drag is delivered in 16 moves.
        drag.by (c.dy, 16, c.mods);
        EXPECT_NEAR (plain.knob.getValue(), c.expected, 1e-9) << c.what;
    }
}

TEST (ModifierAwareSlider, PressingOrReleasingShiftMidDragChangesOnlyTheRate)
{
    PlainKnob plain;
    VerticalDrag drag (plain.knob);

    // Traced: 120 of 240 gives 0.5; with Shift, 12 of 2400 adds 0.005; 108 more with Shift adds
    // 0.045, reaching 0.55; 12 at full rate adds 0.05, reaching 0.6; 48 down with Ctrl takes 0.02,
    // ending at 0.58.
    drag.by (-120.0f, 6);
    EXPECT_NEAR (plain.knob.getValue(), 0.5, 1e-6);

    drag.by (-12.0f, shift); // the first fine move continues from where the value is
    EXPECT_NEAR (plain.knob.getValue(), 0.505, 1e-6);

    drag.by (-108.0f, 9, shift);
    EXPECT_NEAR (plain.knob.getValue(), 0.55, 1e-6);

    drag.by (-12.0f); // full speed again, from the same place
    EXPECT_NEAR (plain.knob.getValue(), 0.6, 1e-6);

    drag.by (48.0f, 4, ctrl);
    EXPECT_NEAR (plain.knob.getValue(), 0.58, 1e-6);
}

TEST (ModifierAwareSlider, EachPressStartsAFreshDragFromItsOwnPosition)
{
    PlainKnob plain;

    {
        // The first press, at y = 100, moves 60 up with Shift: 60 / 2400 = 0.025.
        VerticalDrag first (plain.knob, none, { 30.0f, 100.0f });
        first.by (-60.0f, 3, shift);
    }

    // The second press, at y = 10, continues from the current value, not from the first press's
    // position: 24 / 240 = 0.1 more, 0.125 in all.
    VerticalDrag second (plain.knob, none, { 30.0f, 10.0f });
    second.by (-24.0f, 2);
    EXPECT_NEAR (plain.knob.getValue(), 0.025 + 0.1, 1e-9);
}

TEST (ModifierAwareSlider, ADisabledKnobIgnoresDrags)
{
    juce::Component parent;
    PlainKnob plain (0.5);
    parent.addAndMakeVisible (plain.knob);
    // Disabling the parent disables the knob along with it.
    parent.setEnabled (false);

    VerticalDrag drag (plain.knob);
    drag.by (-120.0f, 4);
    EXPECT_EQ (plain.knob.getValue(), 0.5);
}

TEST (ModifierAwareSlider, SnapRoundsToTheNearestStepFromTheStartWithinTheRange)
{
    struct Case
    {
        double start, end, interval, attempted, expected;
    };

    // For example, -23.3 is 0.7 above -24, which is 1.4 steps and rounds to 1, giving -23.5;
    // -23.25 is 1.5 steps and rounds up to -23.0. 5.6 is 4.6 above 1, or 1.53 steps of 3, so 2
    // steps give 7, where steps from zero would give 6.
    const Case cases[] {
        { -24.0, 24.0, 0.5, -23.3, -23.5 },
        { -24.0, 24.0, 0.5, -23.25, -23.0 }, // a half step rounds away from the start
        { -24.0, 24.0, 0.5, 30.0, 24.0 },
        { -24.0, 24.0, 0.5, -30.0, -24.0 },
        { 0.0, 1.0, 0.01, 0.4449, 0.44 },
        { 1.0, 8.0, 3.0, 5.6, 7.0 }, // steps count from the start, not from zero
        { 0.0, 1.0, 0.0, 0.123456, 0.123456 },
        { 0.0, 1.0, 0.0, 1.5, 1.5 }, // without a step the value passes unchanged
    };

    for (const auto& c : cases)
    {
        ModifierAwareSlider knob;
        knob.setRange (c.start, c.end, c.interval);
        EXPECT_NEAR (knob.snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected, 1e-9)
            << c.start << ".." << c.end << " step " << c.interval << " at " << c.attempted;
    }
}

//==============================================================================
TEST_F (BoundKnobTest, DraggedValuesLandOnTheParametersSteps)
{
    VerticalDrag drag (knob);
    drag.by (-7.3f);

    // 7.3 of 240 pixels of 48 dB is 1.46 dB, which the 0.1 dB step makes 1.5
    EXPECT_NEAR (knob.getValue(), 1.5, 1e-6);
    EXPECT_NEAR (plainValue(), 1.5f, 1e-5f);
}

TEST_F (BoundKnobTest, AWholeDragIsOneGestureAndOneUndoStep)
{
    {
        VerticalDrag drag (knob);
        // Three parts of one press: 40 up at full rate, 40 with Shift, then 40 again.
        drag.by (-40.0f, 4);
        drag.by (-40.0f, 4, shift);
        drag.by (-40.0f, 4);
        EXPECT_EQ (gestures.count ("end"), 0) << "the gesture lasts until the button is released";
    }

    const auto afterFirst = plainValue();
    EXPECT_NEAR (afterFirst, 16.8f, 1e-4f); // 8 dB, 0.8 dB fine, 8 dB
    // Pressing Shift mid-drag still leaves a single begin and end pair.
    EXPECT_EQ (gestures.count ("begin"), 1);
    EXPECT_EQ (gestures.count ("end"), 1);
    EXPECT_EQ (undoTransactions(), 1);

    {
        VerticalDrag drag (knob);
        // A second press, 60 down, is a second gesture and a second undo step.
        drag.by (60.0f, 3);
    }

    EXPECT_EQ (gestures.count ("begin"), 2);
    EXPECT_EQ (undoTransactions(), 2);

    processor.undoManager.undo();
    EXPECT_NEAR (plainValue(), afterFirst, 1e-5f);
    processor.undoManager.undo();
    // The second undo returns input gain to its 0 dB default.
    EXPECT_EQ (plainValue(), 0.0f);
}

TEST_F (BoundKnobTest, DoubleClickResetsToTheDefaultAsOneGesture)
{
    // 9 dB is away from the 0 dB default, so the reset is visible.
    setPlainValue (9.0f);

    // A click count of 2, sent straight to the knob's handler.
    knob.mouseDoubleClick (mouseEventAt (knob, { 30.0f, 30.0f }, juce::ModifierKeys::leftButtonModifier, { 30.0f, 30.0f }, 2));

    EXPECT_EQ (plainValue(), 0.0f);
    EXPECT_EQ (gestures.count ("begin"), 1);
    EXPECT_EQ (gestures.count ("end"), 1);
}

TEST_F (BoundKnobTest, AltClickResetsToTheDefaultInsteadOfStartingADrag)
{
    setPlainValue (-6.0f);

    VerticalDrag drag (knob, alt);
    // Pressing with Alt resets the value at once.
    EXPECT_EQ (plainValue(), 0.0f);

    drag.by (-120.0f, 4);
    EXPECT_EQ (plainValue(), 0.0f) << "no drag follows the reset";
}

//==============================================================================
TEST_F (BoundKnobTest, ValueLabelShowsTheParametersTextAndFollowsOnlyWhenAsked)
{
    EXPECT_EQ (valueLabel.getText(), "0.0 dB");

    setPlainValue (-3.5f);
    EXPECT_EQ (valueLabel.getText(), "0.0 dB") << "the panel's slider listener does the following";

    // The label follows only when updateFromSlider is called, which is the panel's job.
    valueLabel.updateFromSlider();
    EXPECT_EQ (valueLabel.getText(), "-3.5 dB");
}

TEST_F (BoundKnobTest, OnlyADoubleClickOpensTheEditorWithAllTextSelectedAndColouredLikeTheLabel)
{
    // These colours are read back from the editor to show that it copies the label's colours.
    const juce::Colour text { 0xFF65DDCD };
    const juce::Colour background { 0xFF202830 };
    valueLabel.setColour (juce::Label::textColourId, text);
    valueLabel.setColour (juce::Label::backgroundColourId, background);
    valueLabel.setJustificationType (juce::Justification::centredLeft);

    // A single press and release with the default click count.
    const auto click = mouseEventAt (valueLabel, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, { 10.0f, 10.0f });
    asComponent (valueLabel).mouseDown (click);
    asComponent (valueLabel).mouseUp (click);
    EXPECT_FALSE (valueLabel.isBeingEdited()) << "a single click does not edit";

    auto& editor = openEditor();

    EXPECT_EQ (editor.getText(), "0.0 dB");
    // "0.0 dB" is six characters, so the range 0..6 selects all of it.
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 6));
    EXPECT_EQ (editor.getJustificationType().getFlags(), juce::Justification::centredLeft);
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), background);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), text);
    // The selection uses the text colour at alpha 0x40, about a quarter of full opacity.
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), text.withAlpha ((juce::uint8) 0x40));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightedTextColourId), text);
}

TEST_F (BoundKnobTest, TypedValuesAreSetAsOneGestureAndShownInTheParametersFormat)
{
    struct Case
    {
        juce::String parameterID;
        juce::String typed;
        float expected;
        juce::String shown;
    };

    // Typed text may carry spaces and a unit. The value snaps to the 0.1 dB step (3.14159 gives
    // 3.1) and clamps to -24..24 dB. Mix and tilt are typed in percent, so "50" sets 0.5 and "-30"
    // sets -0.3.
    const Case cases[] {
        { ParameterIDs::inputGain, "6", 6.0f, "6.0 dB" },
        { ParameterIDs::inputGain, "  -12.5 dB ", -12.5f, "-12.5 dB" },
        { ParameterIDs::inputGain, "3.14159", 3.1f, "3.1 dB" },       // snapped to the 0.1 dB step
        { ParameterIDs::inputGain, "100", 24.0f, "24.0 dB" },         // clamped to the range
        { ParameterIDs::inputGain, "-100 dB", -24.0f, "-24.0 dB" },
        { ParameterIDs::inputGain, "0", 0.0f, "0.0 dB" },             // the value it already has
        { ParameterIDs::mix, "50", 0.5f, "50%" },
        { ParameterIDs::mix, "250%", 1.0f, "100%" },
        { ParameterIDs::tilt, "-30", -0.3f, "-30%" },
    };

    for (const auto& c : cases)
    {
        bind (c.parameterID);
        // Clears events from the previous case, so counts cover one entry each.
        gestures.events.clear();

        typeAndPress (c.typed, juce::KeyPress::returnKey);

        EXPECT_NEAR (plainValue(), c.expected, 1e-5f) << c.parameterID << " " << c.typed;
        EXPECT_EQ (valueLabel.getText(), c.shown) << c.parameterID << " " << c.typed;
        EXPECT_EQ (gestures.count ("begin"), 1) << c.parameterID << " " << c.typed;
        EXPECT_EQ (gestures.count ("end"), 1) << c.parameterID << " " << c.typed;
        // At most one, since typing the value the parameter already has ("0") may record no
        // change.
        EXPECT_LE (undoTransactions(), 1) << c.parameterID << " " << c.typed;

        // Back to the default, so the next case starts from it.
        setPlainValue (parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
}

TEST_F (BoundKnobTest, MovingTheFocusAwayCommitsTheTypedValue)
{
    juce::Component elsewhere;
    elsewhere.setWantsKeyboardFocus (true);
    window.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (100, 50, 20, 20);

    openEditor().setText ("-7", true);
    // Moving the focus to another component must commit the typed value, as Return would.
    elsewhere.grabKeyboardFocus();
    KestrelonTest::pumpMessagesUntil ([this] { return ! valueLabel.isBeingEdited(); });

    EXPECT_FALSE (valueLabel.isBeingEdited());
    EXPECT_EQ (plainValue(), -7.0f);
    EXPECT_EQ (valueLabel.getText(), "-7.0 dB");
}

TEST_F (BoundKnobTest, TypedValuesBeginANewUndoStep)
{
    // 4 dB and then 8 dB; each entry is its own transaction.
    typeAndPress ("4", juce::KeyPress::returnKey);
    EXPECT_EQ (undoTransactions(), 1);
    typeAndPress ("8", juce::KeyPress::returnKey);
    EXPECT_EQ (undoTransactions(), 2);

    processor.undoManager.undo();
    EXPECT_EQ (plainValue(), 4.0f);
}

TEST_F (BoundKnobTest, TextWithoutADigitIsRejectedAndThePreviousTextComesBack)
{
    setPlainValue (2.5f);
    valueLabel.updateFromSlider();

    // None of these contains a digit, including the empty and spaces-only strings; none is applied
    // and no gesture begins.
    for (const auto* typed : { "abc", "", "   ", "-", "dB", "+.e" })
    {
        gestures.events.clear();
        typeAndPress (typed, juce::KeyPress::returnKey);

        EXPECT_EQ (valueLabel.getText(), "2.5 dB") << '"' << typed << '"';
        EXPECT_EQ (plainValue(), 2.5f) << '"' << typed << '"';
        EXPECT_EQ (gestures.count ("begin"), 0) << '"' << typed << '"';
    }
}

TEST_F (BoundKnobTest, ANumberThatIsNotFiniteOrTooLargeIsRejected)
{
    setPlainValue (2.5f);
    valueLabel.updateFromSlider();

    // "1e400" is beyond the double range and "1e39" beyond float's maximum of about 3.4e38; text
    // with NaN is rejected too.
    for (const auto* typed : { "nan5", "-nan 3", "1e400", "-1e9999999999 dB", "1e39" })
    {
        gestures.events.clear();
        typeAndPress (typed, juce::KeyPress::returnKey);

        EXPECT_EQ (valueLabel.getText(), "2.5 dB") << '"' << typed << '"';
        EXPECT_EQ (plainValue(), 2.5f) << '"' << typed << '"';
        EXPECT_EQ (gestures.count ("begin"), 0) << '"' << typed << '"';
    }
}

TEST_F (BoundKnobTest, EscapeOrReturnOnTheUnchangedTextChangesNothing)
{
    setPlainValue (2.5f);
    valueLabel.updateFromSlider();

    // Escape drops the typed "7".
    typeAndPress ("7", juce::KeyPress::escapeKey);
    EXPECT_EQ (valueLabel.getText(), "2.5 dB");

    // Returning the same text that is already shown starts no gesture.
    typeAndPress ("2.5 dB", juce::KeyPress::returnKey);
    EXPECT_EQ (valueLabel.getText(), "2.5 dB");

    EXPECT_EQ (plainValue(), 2.5f);
    EXPECT_EQ (gestures.count ("begin"), 0);
}

TEST (EditableValueLabel, AValueThatIsNotFiniteIsRejected)
{
    KestrelonTest::HeadlessWindow window (200, 100);

    for (const auto* typed : { "1 inf", "1 nan" })
    {
        juce::Slider knob;
        knob.setRange (0.0, 10.0, 0.0);
        knob.setValue (3.0, juce::dontSendNotification);
        // This parser returns infinity or NaN for both typed strings, so the label's own
        // finiteness check, not a parse failure, must reject them.
        knob.valueFromTextFunction = [] (const juce::String& text)
        {
            return text.contains ("inf") ? std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::quiet_NaN();
        };

        EditableValueLabel label;
        window.addAndMakeVisible (label);
        label.setBounds (0, 0, 92, 20);
        label.attachToSlider (knob);
        label.updateFromSlider();
        const auto before = label.getText();
        // Double click at the label's origin with a click count of 2.
        asComponent (label).mouseDoubleClick (mouseEventAt (label, {}, juce::ModifierKeys::leftButtonModifier, {}, 2));
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);

        label.getCurrentTextEditor()->setText (typed, true);
        label.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        KestrelonTest::pumpMessagesUntil ([&label] { return ! label.isBeingEdited(); });

        EXPECT_EQ (label.getText(), before) << typed;
        EXPECT_EQ (knob.getValue(), 3.0) << typed;
    }
}

TEST (EditableValueLabel, WithoutAKnobItIsNotEditableAndUpdatesNothing)
{
    EditableValueLabel label;
    label.setText ("free", juce::dontSendNotification);

    // With no knob attached, updateFromSlider leaves the text unchanged.
    label.updateFromSlider();
    EXPECT_EQ (label.getText(), "free");

    asComponent (label).mouseDoubleClick (mouseEventAt (label, {}, juce::ModifierKeys::leftButtonModifier, {}, 2));
    EXPECT_FALSE (label.isBeingEdited());
}

TEST (EditableValueLabel, WithoutAKnobATypedTextStays)
{
    KestrelonTest::HeadlessWindow window (200, 100);
    EditableValueLabel label;
    window.addAndMakeVisible (label);
    label.setBounds (0, 0, 92, 20);
    // Made editable on double click explicitly, since an unattached label is not editable.
    label.setEditable (false, true, false);
    label.setText ("free", juce::dontSendNotification);
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);

    label.getCurrentTextEditor()->setText ("typed", true);
    // false keeps the typed text rather than discarding it.
    label.hideEditor (false);
    EXPECT_EQ (label.getText(), "typed");
}
