/*
 * Checks the two three-knob panels, the body section and the global controls, against a shared
 * table of names, parameter IDs, help texts and default texts, and runs each parameterised test
 * once per panel. Each fixture builds a real processor, creates the panel on its state, shows it
 * in a headless window and finds each column's knob, name label and value label by type and x
 * position. The tests cover initial texts, label styling, knob-to-parameter binding with undo,
 * following outside parameter changes, hover highlighting with help text, painting, and the layout
 * arithmetic at several sizes. The global controls' bypass button has its own fixture.
 */
#include <editor/BandStripComponent.h>
#include <editor/BodySectionComponent.h>
#include <editor/Constants.h>
#include <editor/GlobalControlsComponent.h>
#include <editor/KestrelonLookAndFeel.h>
#include <engine/Parameters.h>
#include <engine/PluginProcessor.h>

#include "support/HeadlessPeer.h"
#include "support/JucePrinters.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Kestrelon;
using KestrelonTest::VerticalDrag;

namespace
{

// Appended to each knob's help text when it is hovered; the bypass button's text goes out without
// it.
const juce::String hint = "  /  Drag up/down  /  Shift: fine  /  Double-click: reset";

/** What the body section and the global controls have in common: three knob columns. */
struct PanelCase
{
    const char* panel;
    // Builds the panel on the processor's state; the fixture owns the result and resets it in
    // TearDown.
    std::function<std::unique_ptr<juce::Component> (juce::AudioProcessorValueTreeState&)> create;
    // Returns a reference to the panel's own help callback, so assigning through it replaces what
    // the panel calls; the dynamic_cast must match the type that create builds.
    std::function<std::function<void (const juce::String&)>& (juce::Component&)> helpCallback;
    // These match the first two rows of the layout table, whose expected positions follow from
    // them.
    int width, height; // as the editor lays it out
    juce::String title;

    struct Column
    {
        juce::String name;
        juce::String parameterID;
        juce::String help;
        // The value label's text with the parameter at its default, checked before any change and
        // again after undo.
        juce::String defaultText;
    };

    // Indexed in the order findColumns returns columns, so entry i describes the i-th column from
    // the left.
    Column columns[3]; // left to right
};

// Lets gtest name a case by its panel instead of printing the struct's raw bytes.
void PrintTo (const PanelCase& c, std::ostream* os) { *os << c.panel; }

const PanelCase panelCases[] {
    { "BodySection",
      [] (juce::AudioProcessorValueTreeState& s) { return std::make_unique<BodySectionComponent> (s); },
      [] (juce::Component& c) -> std::function<void (const juce::String&)>& { return dynamic_cast<BodySectionComponent&> (c).onHelpText; },
      513, 112, "BODY",
      { { "Tilt", ParameterIDs::tilt, "Tilt - Shift tonal balance dark/bright", "0%" },
        { "Body", ParameterIDs::body, "Body - Add or remove low-mid warmth", "50%" },
        { "Air", ParameterIDs::air, "Air - Add or remove high frequency shimmer", "50%" } } },
    { "GlobalControls",
      [] (juce::AudioProcessorValueTreeState& s) { return std::make_unique<GlobalControlsComponent> (s); },
      [] (juce::Component& c) -> std::function<void (const juce::String&)>& { return dynamic_cast<GlobalControlsComponent&> (c).onHelpText; },
      469, 112, "GLOBAL",
      { { "Input", ParameterIDs::inputGain, "Input Gain - Adjust input level before saturation", "0.0 dB" },
        { "Mix", ParameterIDs::mix, "Mix - Blend between dry and saturated signal", "100%" },
        { "Output", ParameterIDs::outputGain, "Output Gain - Adjust output level after saturation", "0.0 dB" } } },
};

/** One knob column as found among the panel's children. */
struct FoundColumn
{
    ModifierAwareSlider* knob = nullptr;
    juce::Label* nameLabel = nullptr;
    EditableValueLabel* valueLabel = nullptr;
};

// Collects the direct children of parent that are of Type and pass accept; an empty accept takes
// every match, and the result keeps the parent's child order.
template <typename Type>
std::vector<Type*> childrenOfType (juce::Component& parent, const std::function<bool (Type&)>& accept = {})
{
    std::vector<Type*> found;

    for (auto* child : parent.getChildren())
        if (auto* c = dynamic_cast<Type*> (child))
            if (! accept || accept (*c))
                found.push_back (c);

    return found;
}

/** The three columns, left to right by position; name and value labels are told apart by their
    type and height-centred stacking (the name label sits above the value label). */
std::vector<FoundColumn> findColumns (juce::Component& panel)
{
    auto knobs = childrenOfType<ModifierAwareSlider> (panel);
    auto valueLabels = childrenOfType<EditableValueLabel> (panel);
    // Value labels are Labels too, so they are excluded here to leave only the name labels.
    auto nameLabels = childrenOfType<juce::Label> (panel, [] (juce::Label& l) { return dynamic_cast<EditableValueLabel*> (&l) == nullptr; });

    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; callers assert the column count themselves.
    EXPECT_EQ (knobs.size(), 3u);
    EXPECT_EQ (valueLabels.size(), 3u);
    EXPECT_EQ (nameLabels.size(), 3u);

    const auto byX = [] (juce::Component* a, juce::Component* b) { return a->getX() < b->getX(); };
    // Stable sorting keeps child order among equal x, which matters when a tiny panel stacks every
    // column at x = 16, as in the 20 x 20 layout case.
    std::stable_sort (knobs.begin(), knobs.end(), byX);
    std::stable_sort (valueLabels.begin(), valueLabels.end(), byX);
    std::stable_sort (nameLabels.begin(), nameLabels.end(), byX);

    std::vector<FoundColumn> columns;

    // Pairs the i-th knob, name label and value label from the left; if the counts differ, pairing
    // stops at the smallest count instead of reading past a shorter list.
    for (size_t i = 0; i < std::min ({ knobs.size(), valueLabels.size(), nameLabels.size() }); ++i)
        columns.push_back ({ knobs[i], nameLabels[i], valueLabels[i] });

    return columns;
}

class KnobPanelTest : public testing::TestWithParam<PanelCase>
{
protected:
    void SetUp() override
    {
        // Installed before the panel is created, so the panel and its labels are built under this
        // look-and-feel; TearDown removes it again.
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        panel = GetParam().create (processor.apvts);
        window.addAndMakeVisible (*panel);
        panel->setBounds (0, 0, GetParam().width, GetParam().height);
        columns = findColumns (*panel);
        ASSERT_EQ (columns.size(), 3u);
        // Building the panel may leave undo history behind; clearing it lets tests count undo
        // steps from zero.
        processor.undoManager.clearUndoHistory();
    }

    void TearDown() override
    {
        // Moves the mouse off first, so hover handling finishes while the panel still exists.
        window.unhover();

        // Closes any open value editor and discards its text before the panel is destroyed.
        for (auto& c : columns)
            if (c.valueLabel->isBeingEdited())
                c.valueLabel->hideEditor (true);

        // The panel goes before the default look-and-feel is reset, while lnf is still installed.
        panel.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    std::function<void (const juce::String&)>& helpCallback() { return GetParam().helpCallback (*panel); }

    /** Records what the panel sends to the footer. */
    void recordHelp() { helpCallback() = [this] (const juce::String& text) { helpTexts.push_back (text); }; }

    // Looks the parameter up by the table's ID for that column; the dereference relies on that ID
    // existing in the state.
    juce::RangedAudioParameter& parameter (int column) { return *processor.apvts.getParameter (GetParam().columns[column].parameterID); }

    // getValue is normalised to 0..1; converting back gives the value in the parameter's own
    // units, such as dB for the gains.
    float plainValue (int column) { return parameter (column).convertFrom0to1 (parameter (column).getValue()); }

    void setPlainValue (int column, float value)
    {
        // Converts a value in the parameter's units to 0..1 and sets it as a host would, which
        // notifies the state and the panel's attachments.
        parameter (column).setValueNotifyingHost (parameter (column).convertTo0to1 (value));
    }

    // Reads each value label's text colour in column order, for comparison with accent or bright.
    std::vector<juce::Colour> valueColours()
    {
        std::vector<juce::Colour> colours;

        for (auto& c : columns)
            colours.push_back (c.valueLabel->findColour (juce::Label::textColourId));

        return colours;
    }

    /** Puts the mouse over a point of the panel, as the window would see it. */
    void hoverAt (juce::Point<int> point)
    {
        window.setTopLeftPosition (-point);
        window.getHeadlessPeer()->moveMouseTo (point.toFloat());
    }

    KestrelonLookAndFeel lnf;
    KestrelonProcessor processor;
    // Large enough to hold the widest panel, 513 x 112.
    KestrelonTest::HeadlessWindow window { 600, 200 };
    std::unique_ptr<juce::Component> panel;
    std::vector<FoundColumn> columns;
    std::vector<juce::String> helpTexts;
};

// Value labels rest in the accent colour; the label of the hovered knob turns bright.
const auto accent = Constants::kAccent;
const auto bright = Constants::kBrightText;

} // namespace

//==============================================================================
TEST_P (KnobPanelTest, ColumnsShowTheirNamesAndTheParametersTextsFromTheStart)
{
    for (int i = 0; i < 3; ++i)
    {
        const auto& expected = GetParam().columns[i];
        EXPECT_EQ (columns[(size_t) i].nameLabel->getText(), expected.name) << i;
        EXPECT_EQ (columns[(size_t) i].valueLabel->getText(), expected.defaultText) << i;
    }
}

TEST_P (KnobPanelTest, ValueLabelsStartWithValuesSetBeforeThePanelExisted)
{
    // The panel is destroyed first, so the values are set with no panel listening; the new panel
    // must read them when it is built.
    panel.reset();
    const float values[] { 0.25f, 0.75f, 0.9f }; // proportions of each range

    // For example, input gain spans -24..24 dB, so a proportion of 0.25 gives -24 + 0.25 x 48 =
    // -12 dB.
    for (int i = 0; i < 3; ++i)
        setPlainValue (i, parameter (i).getNormalisableRange().start + values[i] * parameter (i).getNormalisableRange().getRange().getLength());

    panel = GetParam().create (processor.apvts);
    window.addAndMakeVisible (*panel);
    panel->setBounds (0, 0, GetParam().width, GetParam().height);
    columns = findColumns (*panel);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (columns[(size_t) i].valueLabel->getText(), parameter (i).getCurrentValueAsText()) << i;
}

TEST_P (KnobPanelTest, LabelsAreStyledAsParameterNameAndValue)
{
    for (auto& c : columns)
    {
        EXPECT_EQ (c.nameLabel->getFont().getTypefaceName(), "Inter");
        EXPECT_EQ (c.nameLabel->getFont().getTypefaceStyle(), "Regular");
        EXPECT_EQ (c.nameLabel->getFont().getHeight(), 13.0f);
        EXPECT_EQ (c.nameLabel->findColour (juce::Label::textColourId), Constants::kDimText);
        EXPECT_EQ (c.nameLabel->getJustificationType().getFlags(), juce::Justification::centredLeft);

        EXPECT_EQ (c.valueLabel->getFont().getTypefaceStyle(), "Bold");
        EXPECT_EQ (c.valueLabel->getFont().getHeight(), 16.0f);
        // Value labels are tagged with a true parameterValue property.
        EXPECT_TRUE ((bool) c.valueLabel->getProperties()["parameterValue"]);
        EXPECT_EQ (c.valueLabel->findColour (juce::Label::textColourId), accent);
        EXPECT_EQ (c.valueLabel->getJustificationType().getFlags(), juce::Justification::centredLeft);

        EXPECT_EQ (c.knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (c.knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    }
}

TEST_P (KnobPanelTest, EachKnobDrivesItsOwnParameterAsOneUndoStep)
{
    for (int i = 0; i < 3; ++i)
    {
        // Every column is recorded, so the check below shows that the drag moved only its own
        // parameter.
        float before[3];

        for (int j = 0; j < 3; ++j)
            before[j] = plainValue (j);

        {
            VerticalDrag drag (*columns[(size_t) i].knob);
            drag.by (60.0f, 3); // a quarter of the range down
        }

        for (int j = 0; j < 3; ++j)
        {
            if (j == i)
                EXPECT_LT (plainValue (j), before[j]) << "column " << i;
            else
                EXPECT_EQ (plainValue (j), before[j]) << "column " << i << " moved column " << j;
        }

        EXPECT_EQ (columns[(size_t) i].valueLabel->getText(), parameter (i).getCurrentValueAsText()) << i;

        processor.apvts.copyState(); // writes the change into the undo step, as the state's timer would
        // One undo transaction per knob, so after column i's drag there are i + 1.
        EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), i + 1);
    }

    // Undoes only the last transaction, column 2's drag, so that parameter returns to its default.
    processor.undoManager.undo();
    EXPECT_EQ (plainValue (2), parameter (2).convertFrom0to1 (parameter (2).getDefaultValue()));
}

TEST_P (KnobPanelTest, ValueLabelsFollowTheirParametersFromAnywhere)
{
    // Each target is clamped into its parameter's range before it is set.
    const float targets[] { -0.5f, 0.2f, 0.3f };

    for (int i = 0; i < 3; ++i)
    {
        setPlainValue (i, juce::jlimit (parameter (i).getNormalisableRange().start, parameter (i).getNormalisableRange().end, targets[i]));
        EXPECT_EQ (columns[(size_t) i].valueLabel->getText(), parameter (i).getCurrentValueAsText()) << i;
    }

    // copyState writes the three pending changes; the single undo that follows takes every column
    // back to its default text.
    processor.apvts.copyState();
    processor.undoManager.undo(); // undo goes through the state tree, not through a gesture

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (columns[(size_t) i].valueLabel->getText(), GetParam().columns[i].defaultText) << i;
}

TEST_P (KnobPanelTest, AParameterChangeDoesNotOverwriteTextBeingTyped)
{
    // The middle column's value label; the reference below reaches mouseDoubleClick through
    // juce::Component, where it is public.
    auto& label = *columns[1].valueLabel;
    juce::Component& asComponent = label;
    // A click count of 2 makes this a double click, which opens the editor.
    asComponent.mouseDoubleClick (KestrelonTest::mouseEventAt (label, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, {}, 2));
    ASSERT_TRUE (label.isBeingEdited());
    label.getCurrentTextEditor()->setText ("3", true);

    // While the editor is open, a parameter change must leave both the typed "3" and the label's
    // text alone.
    setPlainValue (1, 0.1f);
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "3");
    EXPECT_EQ (label.getText(), GetParam().columns[1].defaultText);

    label.hideEditor (true); // Escape
    // After Escape, the label takes the parameter's text again, but only once another change
    // arrives.
    setPlainValue (1, 0.4f);
    EXPECT_EQ (label.getText(), parameter (1).getCurrentValueAsText()) << "caught up at the next change";
}

TEST_P (KnobPanelTest, HoveringAKnobHighlightsOnlyItsValueAndSendsItsHelpText)
{
    recordHelp();

    for (int i = 0; i < 3; ++i)
    {
        // Cleared for each knob, so each check sees only the messages from one hover or unhover.
        helpTexts.clear();
        window.hover (*columns[(size_t) i].knob);

        std::vector<juce::Colour> expected { accent, accent, accent };
        expected[(size_t) i] = bright;
        EXPECT_EQ (valueColours(), expected) << i;
        // Entering sends exactly one message: the column's help text followed by the hint.
        EXPECT_EQ (helpTexts, std::vector<juce::String> { GetParam().columns[i].help + hint }) << i;

        helpTexts.clear();
        window.unhover();
        EXPECT_EQ (valueColours(), (std::vector<juce::Colour> { accent, accent, accent })) << i;
        // Leaving sends one empty string, which clears the footer.
        EXPECT_EQ (helpTexts, std::vector<juce::String> { juce::String() }) << i;
    }
}

TEST_P (KnobPanelTest, MovingFromTheBackgroundOntoAKnobClearsThenSendsItsText)
{
    recordHelp();

    hoverAt ({ 60, 20 }); // the title, on the panel itself
    // The panel background sends no help text and highlights nothing.
    EXPECT_TRUE (helpTexts.empty());
    EXPECT_EQ (valueColours(), (std::vector<juce::Colour> { accent, accent, accent }));

    window.hover (*columns[2].knob);
    // Moving from the background onto a knob first sends an empty string, then the knob's text.
    EXPECT_EQ (helpTexts, (std::vector<juce::String> { juce::String(), GetParam().columns[2].help + hint }));

    helpTexts.clear();
    // At the editor's size, knobs span y 32 to 103 (72 high from y = 32), so y = 105 is on the
    // panel but off every knob; the move sends one clearing empty string.
    hoverAt ({ 200, 105 }); // below the knobs, still on the panel
    EXPECT_EQ (helpTexts, std::vector<juce::String> { juce::String() });
    EXPECT_EQ (valueColours(), (std::vector<juce::Colour> { accent, accent, accent }));

    helpTexts.clear();
    window.unhover(); // leaving the panel itself
    // Leaving the panel from its background also sends one empty string.
    EXPECT_EQ (helpTexts, std::vector<juce::String> { juce::String() });
}

TEST_P (KnobPanelTest, WithoutACallbackHoveringStillHighlights)
{
    // No callback is set by default; hovering must still work with an empty std::function.
    ASSERT_FALSE (helpCallback());

    window.hover (*columns[0].knob);
    EXPECT_EQ (valueColours(), (std::vector<juce::Colour> { bright, accent, accent }));

    window.unhover();
    EXPECT_EQ (valueColours(), (std::vector<juce::Colour> { accent, accent, accent }));
}

TEST_P (KnobPanelTest, PaintsOnlyItsTitleInDimBoldText)
{
    const auto w = GetParam().width, h = GetParam().height;
    // Both images start fully transparent, so any pixel the panel paints outside the title shows
    // up as a difference.
    juce::Image actual (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Image expected (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());

    {
        juce::Graphics g (actual);
        // Calls paint directly, so only the panel's own drawing is compared, not its children's.
        panel->paint (g);
    }

    {
        juce::Graphics g (expected);
        g.setColour (Constants::kDimText);
        g.setFont (KestrelonLookAndFeel::getBoldFont (12.5f).withExtraKerningFactor (0.06f));
        // The reference title: dim bold text at 12.5 with slight extra kerning, in a 120 x 18 box
        // at (20, 10), left-aligned and centred vertically.
        g.drawText (GetParam().title, 20, 10, 120, 18, juce::Justification::centredLeft);
    }

    int differing = 0, inked = 0;

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            // Counts pixels that differ from the reference, and pixels the panel inked with any
            // alpha.
            differing += actual.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            inked += actual.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    }

    EXPECT_EQ (differing, 0);
    // Guards against both images being blank, for example if the title drew nothing, in which case
    // the comparison alone would pass.
    EXPECT_GT (inked, 50) << "the title is drawn";
    // The panel paints only its title and leaves its background transparent, so it must not claim
    // to be opaque.
    EXPECT_FALSE (panel->isOpaque());
}

INSTANTIATE_TEST_SUITE_P (Panels, KnobPanelTest, testing::ValuesIn (panelCases),
                          [] (const testing::TestParamInfo<PanelCase>& caseInfo) { return std::string (caseInfo.param.panel); });

//==============================================================================
namespace
{

struct LayoutCase
{
    int panel; // index into panelCases
    int width, height;
    // Expected x of each knob, left to right; every knob's y is 32.
    int knobX[3];
    int knobW, knobH;
    // Expected x shared by each column's name and value labels.
    int labelX[3];
    int labelW;
    // Expected tops of the name and value labels; both are 20 high.
    int nameY, valueY;
};

} // namespace

TEST (KnobPanelLayout, ColumnsShareTheWidthWithKnobsAtMostSixtyFourWide)
{
    // Knobs start 16 pixels in, and each column is a third of the width less 32, rounded down:
    // (513 - 32) / 3 = 160.33 gives 160, so knobs sit at 16, 176 and 336. A knob is at most 64
    // wide; its labels start 4 pixels after it (84) and run to the next column (176 - 84 = 92).
    // Knob height is the panel height less 40 (112 gives 72). The two 20-pixel labels, 2 pixels
    // apart, centre on the knob band: 32 + 36 - 21 = 47, then 69.
    const LayoutCase cases[] {
        { 0, 513, 112, { 16, 176, 336 }, 64, 72, { 84, 244, 404 }, 92, 47, 69 }, // the editor's body section
        { 1, 469, 112, { 16, 161, 306 }, 64, 72, { 84, 229, 374 }, 77, 47, 69 }, // the editor's global controls
        { 0, 200, 112, { 16, 72, 128 }, 56, 72, { 72, 128, 184 }, 0, 47, 69 },  // narrower columns than a knob
        { 1, 98, 112, { 16, 38, 60 }, 22, 72, { 38, 60, 82 }, 0, 47, 69 },
        { 0, 513, 30, { 16, 176, 336 }, 64, 0, { 84, 244, 404 }, 92, 11, 33 },  // lower than 40 pixels
        { 1, 20, 20, { 16, 16, 16 }, 0, 0, { 16, 16, 16 }, 0, 11, 33 },         // smaller than the margins
        { 0, 230, 60, { 16, 82, 148 }, 64, 20, { 82, 148, 214 }, 0, 21, 43 },   // the gap takes the last 2 pixels
    };

    // One processor for all rows; each row builds a fresh panel on it.
    KestrelonProcessor processor;

    for (const auto& c : cases)
    {
        auto panel = panelCases[c.panel].create (processor.apvts);
        // setSize lays out the children even without a parent window, which is all this test
        // reads.
        panel->setSize (c.width, c.height);
        const auto columns = findColumns (*panel);
        ASSERT_EQ (columns.size(), 3u);
        // Identifies the failing row in messages, for example "BodySection 513x112".
        const auto where = juce::String (panelCases[c.panel].panel) + " " + juce::String (c.width) + "x" + juce::String (c.height);

        // Found by x, so these also check that the columns keep their order.
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (columns[i].knob->getBounds(), juce::Rectangle<int> (c.knobX[i], 32, c.knobW, c.knobH)) << where << " column " << i;
            EXPECT_EQ (columns[i].nameLabel->getBounds(), juce::Rectangle<int> (c.labelX[i], c.nameY, c.labelW, 20)) << where << " column " << i;
            EXPECT_EQ (columns[i].valueLabel->getBounds(), juce::Rectangle<int> (c.labelX[i], c.valueY, c.labelW, 20)) << where << " column " << i;
        }
    }
}

//==============================================================================
namespace
{

class GlobalControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window.addAndMakeVisible (controls);
        controls.setBounds (0, 0, 469, 112);
        auto buttons = childrenOfType<juce::ToggleButton> (controls);
        // Exactly one toggle button among the global controls' children; it is taken to be bypass.
        ASSERT_EQ (buttons.size(), 1u);
        bypassButton = buttons.front();
        columns = findColumns (controls);
        ASSERT_EQ (columns.size(), 3u);
    }

    void TearDown() override { window.unhover(); }

    // Reads the raw value, treating anything above 0.5 as on.
    bool bypassParameter() { return processor.apvts.getRawParameterValue (ParameterIDs::bypass)->load() > 0.5f; }

    KestrelonProcessor processor;
    KestrelonTest::HeadlessWindow window { 600, 200 };
    // Built on processor.apvts, so processor must be declared earlier; members are constructed in
    // declaration order, and controls is destroyed before window.
    GlobalControlsComponent controls { processor.apvts };
    juce::ToggleButton* bypassButton = nullptr;
    std::vector<FoundColumn> columns;
};

} // namespace

TEST_F (GlobalControlsTest, BypassButtonSitsTopRightBesideTheTitle)
{
    // The right edge at 385 + 68 = 453 leaves 16 pixels to the 469 width.
    EXPECT_EQ (bypassButton->getBounds(), juce::Rectangle<int> (385, 8, 68, 22));
    EXPECT_EQ (bypassButton->getButtonText(), "Bypass");
    EXPECT_FALSE (bypassButton->getProperties().contains ("buttonRole")) << "drawn with the teal accent";

    controls.setSize (100, 50);
    // At width 100, the same right margin gives 100 - 16 - 68 = 16.
    EXPECT_EQ (bypassButton->getBounds(), juce::Rectangle<int> (16, 8, 68, 22));
}

TEST_F (GlobalControlsTest, ClickingBypassSwitchesTheParameterBackAndForth)
{
    bypassButton->triggerClick();
    // Pumps the message loop until the parameter reads on, so a change delivered through messages
    // is also seen.
    KestrelonTest::pumpMessagesUntil ([this] { return bypassParameter(); });
    EXPECT_TRUE (bypassParameter());
    EXPECT_TRUE (bypassButton->getToggleState());

    bypassButton->triggerClick();
    KestrelonTest::pumpMessagesUntil ([this] { return ! bypassParameter(); });
    EXPECT_FALSE (bypassParameter());
}

TEST_F (GlobalControlsTest, BypassButtonShowsParameterChangesFromElsewhere)
{
    auto* parameter = processor.apvts.getParameter (ParameterIDs::bypass);

    // A change from outside must reach the button's toggle state without pumping messages.
    parameter->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (bypassButton->getToggleState());

    parameter->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (bypassButton->getToggleState());
}

TEST_F (GlobalControlsTest, HoveringBypassSendsItsTextWithoutTheKnobHintAndHighlightsNothing)
{
    std::vector<juce::String> texts;
    controls.onHelpText = [&texts] (const juce::String& t) { texts.push_back (t); };

    window.hover (*bypassButton);
    // The bypass text goes out without the knob hint.
    EXPECT_EQ (texts, std::vector<juce::String> { "Bypass - Pass audio through unprocessed" });

    // Hovering bypass leaves every value label in the accent colour.
    for (auto& c : columns)
        EXPECT_EQ (c.valueLabel->findColour (juce::Label::textColourId), accent);

    texts.clear();
    window.unhover();
    EXPECT_EQ (texts, std::vector<juce::String> { juce::String() });
}
