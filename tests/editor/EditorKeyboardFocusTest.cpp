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

const juce::KeyPress actingKeys[] = {
    juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::spaceKey),
};

/** The editor as a host embeds it: in a window of the host's, with the focus given to that window. */
class EditorKeyboardFocusTest : public testing::Test
{
protected:
    EditorKeyboardFocusTest() : editorHolder (processor.createEditorIfNeeded())
    {
        window.addAndMakeVisible (*editorHolder);
        window.grabKeyboardFocus();
    }

    ~EditorKeyboardFocusTest() override
    {
        window.unhover();
        window.removeChildComponent (editorHolder.get());
        editorHolder.reset();
    }

    juce::AudioProcessorEditor& editor() { return *editorHolder; }

    BandStripParts strip (int band)
    {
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
    float dragPixels;
};

void PrintTo (const PressCase& c, std::ostream* os) { *os << c.name; }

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
    EXPECT_EQ (focused, &editor()) << "focused: " << (focused != nullptr ? typeid (*focused).name() : "nothing");
}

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

    window.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    KestrelonTest::pumpMessages();

    EXPECT_EQ (low.typeBox->getText(), "Tube");
    EXPECT_EQ ((int) plainValue ("band0_type"), 1);
}

TEST_F (EditorKeyboardFocusTest, AClickOnAKnobOfTheSameStripEndsATypeBoxsFocus)
{
    auto low = strip (0);
    low.typeBox->grabKeyboardFocus();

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

    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    KestrelonTest::pumpMessages();

    EXPECT_FALSE (low.driveValueLabel->isBeingEdited());
    EXPECT_EQ (plainValue ("band0_drive"), 0.0f);
}

} // namespace
