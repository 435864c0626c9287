/*
 * Tests the whole editor inside a headless window that holds the keyboard focus, as a host's
 * window would. After mouse use, no control may keep the keys, so stray arrow, page, digit, Return
 * and Space presses change no parameter and no preset. It also covers the cases where keys are
 * meant for a control: a type box focused on purpose, a value field opened by double-click until
 * Return, Escape or a click elsewhere, a host that keeps its window's focus, and a second editor's
 * window. Components are found by type in the tree, and PluginState snapshots all normalised
 * values plus the preset name for before and after comparisons.
 */
#include <editor/BandControlsComponent.h>
#include <editor/BodySectionComponent.h>
#include <editor/FrequencyDisplayComponent.h>
#include <editor/GlobalControlsComponent.h>
#include <editor/PluginEditor.h>
#include <engine/PluginProcessor.h>
#include <presets/PresetBrowserComponent.h>

#include "support/BandStripProbe.h"
#include "support/HeadlessPeer.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Kestrelon;
using KestrelonTest::BandStripParts;

namespace
{

// Walks depth first: each child comes before its own descendants, in child order.
template <typename Type>
std::vector<Type*> descendantsOfType (juce::Component& parent)
{
    std::vector<Type*> found;

    for (auto* child : parent.getChildren())
    {
        if (auto* c = dynamic_cast<Type*> (child))
            found.push_back (c);

        const auto below = descendantsOfType<Type> (*child);
        found.insert (found.end(), below.begin(), below.end());
    }

    return found;
}

// Throws unless exactly one match exists, so a duplicate or missing panel fails the test loudly
// instead of picking one.
template <typename Type>
Type& only (juce::Component& parent)
{
    const auto found = descendantsOfType<Type> (parent);

    if (found.size() != 1)
        throw std::runtime_error ("expected exactly one component of the type");

    return *found.front();
}

/** Every parameter's normalised value and the preset name: all that a stray key could change. */
struct PluginState
{
    std::vector<float> values;
    juce::String currentPreset;

    // Exact float comparison, because any change a key makes counts as a change.
    bool operator== (const PluginState& other) const { return values == other.values && currentPreset == other.currentPreset; }
    bool operator!= (const PluginState& other) const { return ! operator== (other); }
};

/** Keys a user might press for the host's transport, or to move around, after using the mouse. */
const juce::KeyPress movingKeys[] = {
    juce::KeyPress (juce::KeyPress::downKey), juce::KeyPress (juce::KeyPress::upKey),
    juce::KeyPress (juce::KeyPress::leftKey), juce::KeyPress (juce::KeyPress::rightKey),
    juce::KeyPress (juce::KeyPress::pageDownKey), juce::KeyPress (juce::KeyPress::homeKey),
    juce::KeyPress ('7', 0, '7'),
};

// Return and Space act on whatever holds the keys, so they are pressed only after the moving keys
// have proved harmless.
const juce::KeyPress actingKeys[] = {
    juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
};

/** The editor as a host embeds it: in a window of the host's, with the focus given to that window. */
class EditorKeyboardFocusTest : public testing::Test
{
protected:
    // The processor is declared first, so it exists before its editor. Grabbing the window's focus
    // stands in for the host giving the focus to its window.
    EditorKeyboardFocusTest() : editorHolder (processor.createEditorIfNeeded())
    {
        window.addAndMakeVisible (*editorHolder);
        window.grabKeyboardFocus();
    }

    ~EditorKeyboardFocusTest() override
    {
        // The editor is taken out of the window and deleted before the window and the processor
        // are destroyed.
        window.unhover();
        window.removeChildComponent (editorHolder.get());
        editorHolder.reset();
    }

    juce::AudioProcessorEditor& editor() { return *editorHolder; }

    BandStripParts strip (int band)
    {
        // Each child of the band controls is one band's strip, in band order.
        auto& bandControls = only<BandControlsComponent> (editor());
        return KestrelonTest::BandStripParts (*bandControls.getChildComponent (band));
    }

    PluginState pluginState()
    {
        PluginState state;

        for (auto* parameter : processor.getParameters())
            state.values.push_back (parameter->getValue());

        state.currentPreset = processor.apvts.state.getProperty ("currentPreset").toString();
        return state;
    }

    /** Presses the moving keys, then the acting ones, and lets whatever they started arrive; true when
        nothing a user made changed. A type box that took the moving keys would open its menu on Return,
        which needs a display, so the acting keys follow only when the moving ones changed nothing. */
    bool strayKeysChangeNothing()
    {
        // A snapshot taken before any key, compared after each group.
        const auto before = pluginState();

        for (const auto& key : movingKeys)
            window.pressKey (key);

        KestrelonTest::pumpMessages();

        if (pluginState() != before)
            return false;

        for (const auto& key : actingKeys)
            window.pressKey (key);

        KestrelonTest::pumpMessages();
        return pluginState() == before;
    }

    float plainValue (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    KestrelonProcessor processor;
    KestrelonTest::HeadlessWindow window { 1080, 624 };
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder;
};

//==============================================================================
struct PressCase
{
    const char* name;
    std::function<juce::Component& (juce::AudioProcessorEditor&)> control;
    // Zero means a plain click; otherwise a press, a vertical move by this many pixels, and a
    // release.
    float dragPixels;
};

void PrintTo (const PressCase& c, std::ostream* os) { *os << c.name; }

// knobIndex is the child index within the strip. The cases here use 0 for drive, 2 for feedback,
// 10 for solo and 11 for mute.
juce::Component& bandKnob (juce::AudioProcessorEditor& editor, int band, int knobIndex)
{
    return *only<BandControlsComponent> (editor).getChildComponent (band)->getChildComponent (knobIndex);
}

template <typename Panel>
juce::Component& firstKnobOf (juce::AudioProcessorEditor& editor)
{
    return *descendantsOfType<ModifierAwareSlider> (only<Panel> (editor)).front();
}

juce::Component& iconButton (juce::AudioProcessorEditor& editor, const juce::String& name)
{
    for (auto* button : descendantsOfType<IconButton> (editor))
        if (button->getName() == name)
            return *button;

    throw std::runtime_error ("no icon button " + name.toStdString());
}

class KeysAfterAPressTest : public EditorKeyboardFocusTest,
                            public testing::WithParamInterface<PressCase>
{
};

TEST_P (KeysAfterAPressTest, ChangeNothingAndNoOtherControlHoldsTheFocus)
{
    auto& control = GetParam().control (editor());
    window.pressAndRelease (control, GetParam().dragPixels);
    KestrelonTest::pumpMessages();

    EXPECT_TRUE (strayKeysChangeNothing());

    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus must end on the editor itself. On failure the type of whatever holds it is printed.
    EXPECT_EQ (focused, &editor()) << "focused: " << (focused != nullptr ? typeid (*focused).name() : "nothing");
}

// Band knobs clicked and dragged, knobs of the other panels, the frequency display, a solo button,
// the bypass toggle and a preset icon button.
INSTANTIATE_TEST_SUITE_P (Panels, KeysAfterAPressTest, testing::Values (
    PressCase { "LowDriveKnobClicked", [] (auto& e) -> juce::Component& { return bandKnob (e, 0, 0); }, 0.0f },
    PressCase { "LowDriveKnobDragged", [] (auto& e) -> juce::Component& { return bandKnob (e, 0, 0); }, -30.0f },
    PressCase { "HighFeedbackKnobDragged", [] (auto& e) -> juce::Component& { return bandKnob (e, 3, 2); }, 20.0f },
    PressCase { "BodySectionKnobClicked", [] (auto& e) -> juce::Component& { return firstKnobOf<BodySectionComponent> (e); }, 0.0f },
    PressCase { "GlobalControlsKnobDragged", [] (auto& e) -> juce::Component& { return firstKnobOf<GlobalControlsComponent> (e); }, -20.0f },
    PressCase { "FrequencyDisplayClicked", [] (auto& e) -> juce::Component& { return only<FrequencyDisplayComponent> (e); }, 0.0f },
    PressCase { "SoloButtonClicked", [] (auto& e) -> juce::Component& { return bandKnob (e, 1, 10); }, 0.0f },
    PressCase { "BypassButtonClicked", [] (auto& e) -> juce::Component& { return only<juce::ToggleButton> (only<GlobalControlsComponent> (e)); }, 0.0f },
    PressCase { "NextPresetButtonClicked", [] (auto& e) -> juce::Component& { return iconButton (e, "Next preset"); }, 0.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (EditorKeyboardFocusTest, ATypeBoxTheUserChoseTakesTheArrowKeys)
{
    auto low = strip (0);
    low.typeBox->grabKeyboardFocus();

    // A box the user focused on purpose takes Down: "Tape" moves to "Tube", which is type index 1.
    window.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    KestrelonTest::pumpMessages();

    EXPECT_EQ (low.typeBox->getText(), "Tube");
    EXPECT_EQ ((int) plainValue ("band0_type"), 1);
}

TEST_F (EditorKeyboardFocusTest, AClickOnAKnobOfTheSameStripEndsATypeBoxsFocus)
{
    auto low = strip (0);
    low.typeBox->grabKeyboardFocus();

    // A click on a knob in the same strip must take the keys from the box, so the box stays on
    // "Tape".
    window.pressAndRelease (*low.driveKnob);

    EXPECT_TRUE (strayKeysChangeNothing());
    EXPECT_EQ (low.typeBox->getText(), "Tape");
    EXPECT_EQ ((int) plainValue ("band0_type"), 0);
    EXPECT_FALSE (low.typeBox->hasKeyboardFocus (true));
}

TEST_F (EditorKeyboardFocusTest, AValueFieldOpenedByDoubleClickTakesTheTypedKeysUntilReturn)
{
    auto low = strip (0);

    window.doubleClick (*low.driveValueLabel);
    ASSERT_TRUE (low.driveValueLabel->isBeingEdited());

    // Typing "42" as a percentage commits plain drive 0.42 on Return. The type must stay at 0,
    // showing the keys reached only the field.
    for (auto c : juce::String ("42"))
        window.pressKey (juce::KeyPress (c, 0, c));

    window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    KestrelonTest::pumpMessages(); // the field reports Return with a message of its own

    EXPECT_FALSE (low.driveValueLabel->isBeingEdited());
    EXPECT_NEAR (plainValue ("band0_drive"), 0.42f, 1e-6f);
    EXPECT_EQ ((int) plainValue ("band0_type"), 0);
}

TEST_F (EditorKeyboardFocusTest, AClickElsewhereCommitsTheValueFieldAndLeavesNoControlWithTheKeys)
{
    auto low = strip (0);
    window.doubleClick (*low.driveValueLabel);
    ASSERT_TRUE (low.driveValueLabel->isBeingEdited());

    for (auto c : juce::String ("42"))
        window.pressKey (juce::KeyPress (c, 0, c));

    // A click on another strip's knob must commit what was typed and leave no control with the
    // keys.
    window.pressAndRelease (*strip (2).driveKnob);
    EXPECT_FALSE (low.driveValueLabel->isBeingEdited());
    EXPECT_NEAR (plainValue ("band0_drive"), 0.42f, 1e-6f);

    EXPECT_TRUE (strayKeysChangeNothing());
}

//==============================================================================
TEST_F (EditorKeyboardFocusTest, WhileTheHostKeepsTheWindowsFocusAClickOnAKnobStillTakesTheKeysFromATypeBox)
{
    auto low = strip (0);
    low.typeBox->grabKeyboardFocus();
    // The peer stands in for a host that keeps the window system's focus; the editor must still
    // move its own focus.
    window.getHeadlessPeer()->keepFocusInHost (true);

    window.pressAndRelease (*low.driveKnob);

    EXPECT_TRUE (strayKeysChangeNothing());
    EXPECT_EQ (low.typeBox->getText(), "Tape");
    EXPECT_FALSE (low.typeBox->hasKeyboardFocus (true));
}

TEST_F (EditorKeyboardFocusTest, WhileTheHostKeepsTheWindowsFocusAValueFieldStillTakesTheKeysItForwards)
{
    auto low = strip (0);
    window.getHeadlessPeer()->keepFocusInHost (true);

    window.doubleClick (*low.driveValueLabel);
    ASSERT_TRUE (low.driveValueLabel->isBeingEdited());

    for (auto c : juce::String ("42"))
        window.pressKey (juce::KeyPress (c, 0, c));

    window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    KestrelonTest::pumpMessages();

    EXPECT_FALSE (low.driveValueLabel->isBeingEdited());
    EXPECT_NEAR (plainValue ("band0_drive"), 0.42f, 1e-6f);
}

TEST_F (EditorKeyboardFocusTest, WhileTheHostKeepsTheWindowsFocusEscapeInAValueFieldChangesNothing)
{
    auto low = strip (0);
    window.getHeadlessPeer()->keepFocusInHost (true);
    window.doubleClick (*low.driveValueLabel);

    for (auto c : juce::String ("42"))
        window.pressKey (juce::KeyPress (c, 0, c));

    // Escape throws away the typed text, so drive keeps its default of 0.
    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    KestrelonTest::pumpMessages();

    EXPECT_FALSE (low.driveValueLabel->isBeingEdited());
    EXPECT_EQ (plainValue ("band0_drive"), 0.0f);
}

//==============================================================================
// Inside a host that keeps the focus in a window of its own, each click reaches the editor's window
// before the report that the window has the focus, and the host then asks for the focus back.

/** Types a text into the window, letting the messages of each key arrive before the next, as a
    message loop does between two key presses. */
void typeText (KestrelonTest::HeadlessWindow& window, const juce::String& text)
{
    // A message pump after each key stands in for the loop turning between presses in a host, so
    // focus messages arrive before the next key.
    for (auto c : text)
    {
        window.pressKey (juce::KeyPress (c, 0, c));
        KestrelonTest::pumpMessages();
    }
}

struct FieldEnding
{
    const char* name;
    std::function<void (KestrelonTest::HeadlessWindow&, juce::AudioProcessorEditor&)> finish;
    float expectedDrive;
};

void PrintTo (const FieldEnding& c, std::ostream* os) { *os << c.name; }

class ValueFieldInAHostTest : public EditorKeyboardFocusTest,
                              public testing::WithParamInterface<FieldEnding>
{
};

TEST_P (ValueFieldInAHostTest, KeepsEveryTypedCharacterUntilTheUserEndsTheEdit)
{
    auto low = strip (0);

    // A knob clicked first leaves the focus with the editor, which is where the window last had it.
    window.clickInHost (*low.driveKnob, 1, true);
    window.clickInHost (*low.driveValueLabel, 2);
    ASSERT_TRUE (low.driveValueLabel->isBeingEdited());

    typeText (window, "42");
    ASSERT_TRUE (low.driveValueLabel->isBeingEdited()) << "the field closed before the edit ended";
    // Both characters must have reached the field, none lost to a focus change between the keys.
    EXPECT_EQ (low.driveValueLabel->getCurrentTextEditor()->getText(), "42");

    GetParam().finish (window, editor());
    KestrelonTest::pumpMessages();

    EXPECT_FALSE (low.driveValueLabel->isBeingEdited());
    EXPECT_NEAR (plainValue ("band0_drive"), GetParam().expectedDrive, 1e-6f);
}

// Return and a click on another strip's knob commit 0.42; Escape leaves the default of 0.
INSTANTIATE_TEST_SUITE_P (Endings, ValueFieldInAHostTest, testing::Values (
    FieldEnding { "Return", [] (auto& w, auto&) { w.pressKey (juce::KeyPress (juce::KeyPress::returnKey)); }, 0.42f },
    FieldEnding { "Escape", [] (auto& w, auto&) { w.pressKey (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0.0f },
    FieldEnding { "ClickElsewhere", [] (auto& w, auto& e) { w.clickInHost (bandKnob (e, 2, 0)); }, 0.42f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
class PresetBoxInAHostTest : public EditorKeyboardFocusTest,
                             public testing::WithParamInterface<PressCase>
{
protected:
    // Exactly one preset browser, holding exactly one combo box.
    juce::ComboBox& presetBox() { return only<juce::ComboBox> (only<PresetBrowserComponent> (editor())); }
};

TEST_P (PresetBoxInAHostTest, KeysLoadNoPresetAfterAClickElsewhere)
{
    auto* peer = window.getHeadlessPeer();
    peer->focusIn();

    // A pick: the press gives the box the focus, its menu takes the window system's focus while open,
    // and the chosen item arrives with a message.
    presetBox().grabKeyboardFocus();
    peer->focusOut();
    // Sent asynchronously, so the chosen item arrives through the message pump as a menu pick
    // would. The assertion below checks that a preset name was set.
    presetBox().setSelectedId (presetBox().getItemId (5), juce::sendNotificationAsync);
    KestrelonTest::pumpMessages();
    peer->focusIn();
    peer->focusOut();
    ASSERT_FALSE (pluginState().currentPreset.isEmpty());

    // After the pick, a click on another control or on the background must take the keys from the
    // box.
    window.clickInHost (GetParam().control (editor()));
    KestrelonTest::pumpMessages();
    const auto before = pluginState();

    // Only Down: Return would open the menu of a box that kept the keys, which needs a display.
    window.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    KestrelonTest::pumpMessages();

    EXPECT_EQ (pluginState().currentPreset, before.currentPreset);
    EXPECT_TRUE (pluginState() == before);
    EXPECT_FALSE (presetBox().hasKeyboardFocus (true));
}

INSTANTIATE_TEST_SUITE_P (ClickedAfterThePick, PresetBoxInAHostTest, testing::Values (
    PressCase { "SoloButton", [] (auto& e) -> juce::Component& { return bandKnob (e, 1, 10); }, 0.0f },
    PressCase { "MuteButton", [] (auto& e) -> juce::Component& { return bandKnob (e, 1, 11); }, 0.0f },
    PressCase { "BypassButton", [] (auto& e) -> juce::Component& { return only<juce::ToggleButton> (only<GlobalControlsComponent> (e)); }, 0.0f },
    PressCase { "DriveKnob", [] (auto& e) -> juce::Component& { return bandKnob (e, 0, 0); }, 0.0f },
    PressCase { "Background", [] (auto& e) -> juce::Component& { return e; }, 0.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (EditorKeyboardFocusTest, KeysTypedInAnotherEditorsWindowNeverReachAnOpenValueField)
{
    // A second processor and editor in their own window, used to test keys typed while another
    // editor's window has the focus.
    KestrelonProcessor otherProcessor;
    KestrelonTest::HeadlessWindow otherWindow { 1080, 624 };
    std::unique_ptr<juce::AudioProcessorEditor> otherEditor (otherProcessor.createEditorIfNeeded());
    otherWindow.addAndMakeVisible (*otherEditor);
    auto* peer = window.getHeadlessPeer();
    auto* otherPeer = otherWindow.getHeadlessPeer();

    // The other editor was used before, so its window gives the focus back to it.
    otherPeer->focusIn();
    otherWindow.pressAndRelease (*otherEditor);
    otherPeer->focusOut();

    peer->focusIn();
    auto low = strip (0);
    window.doubleClick (*low.driveValueLabel);
    ASSERT_TRUE (low.driveValueLabel->isBeingEdited());
    typeText (window, "4");

    // The host brings the other editor's window forward, and the user types there.
    peer->focusOut();
    otherPeer->focusIn();
    KestrelonTest::pumpMessages();
    // pressKey must return false: the key is left to the host and does not reach the open field.
    EXPECT_FALSE (otherWindow.pressKey (juce::KeyPress ('7', 0, '7'))) << "the key was taken from the host";
    KestrelonTest::pumpMessages();

    // A click in the other window ends the edit with what was typed in the field's own window.
    otherWindow.pressAndRelease (*otherEditor);
    KestrelonTest::pumpMessages();

    EXPECT_FALSE (low.driveValueLabel->isBeingEdited());
    // Only the "4" typed in the field's own window counts, giving plain drive 0.04.
    EXPECT_NEAR (plainValue ("band0_drive"), 0.04f, 1e-6f);

    otherWindow.unhover();
    // Mirrors the fixture's destructor: the other editor leaves its window before both are
    // destroyed.
    otherWindow.removeChildComponent (otherEditor.get());
}

} // namespace
