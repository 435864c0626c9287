/*
 * Tests the preset bar's combo box, its menu and its buttons through the PresetBarTest fixture,
 * which supplies presetBox(), choose(), rebuildBar(), buttonsAre() and the presets folder. linesOf
 * flattens one menu level into Line values, so a whole menu can be compared with a single
 * EXPECT_EQ, and factoryMenu builds the root menu expected when there are no user files. Factory
 * items take their table position plus one as their id, and user files are numbered from 10000 in
 * sorted order. The bar reads the folder and the state's currentPreset when it is built, so tests
 * that change either call rebuildBar() before checking.
 */
#include "PresetBarFixture.h"

#include "presets/FactoryPresets.h"
#include "support/HeadlessPeer.h"

#include <algorithm>
#include <numeric>

namespace
{

using Kestrelon::FactoryPresets;
using KestrelonTest::PresetBarTest;
using KestrelonTest::pumpMessages;
using KestrelonTest::pumpMessagesUntil;

/** One line of a popup menu as the user sees it. */
struct Line
{
    // The order of Kind must match the kinds array in PrintTo, which is indexed by kind.
    enum Kind { header, separator, item, subMenu } kind;
    juce::String text;
    // Only plain items carry an id; headers, separators and submenus keep 0, so their JUCE ids
    // take no part in comparisons.
    int id = 0;

    bool operator== (const Line& other) const { return kind == other.kind && text == other.text && id == other.id; }
};

// googletest finds this PrintTo by argument-dependent lookup and uses it to print a Line in
// failure messages.
void PrintTo (const Line& line, std::ostream* os)
{
    const char* kinds[] { "header", "separator", "item", "submenu" };
    *os << kinds[line.kind] << " \"" << line.text << "\" " << line.id;
}

// MenuItemIterator built without its recursive flag visits only this level, so a submenu is
// recorded by name alone and its contents need their own call.
std::vector<Line> linesOf (const juce::PopupMenu& menu)
{
    std::vector<Line> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // Headers are checked first, then separators, then submenus; anything left is a selectable
        // item with its id.
        if (item.isSectionHeader)
            lines.push_back ({ Line::header, item.text });
        else if (item.isSeparator)
            lines.push_back ({ Line::separator, {} });
        else if (item.subMenu != nullptr)
            lines.push_back ({ Line::subMenu, item.text });
        else
            lines.push_back ({ Line::item, item.text, item.itemID });
    }

    return lines;
}

// Returns the first top-level submenu with this exact name, or nullptr. The pointer belongs to the
// menu and is valid only while the menu is.
const juce::PopupMenu* subMenuNamed (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == name)
            return it.getItem().subMenu.get();

    return nullptr;
}

// One header followed by one submenu per category, in the order FactoryPresets gives them.
std::vector<Line> factoryMenu()
{
    std::vector<Line> lines { { Line::header, "Factory presets - by source" } };

    for (const auto& category : FactoryPresets::getCategories())
        lines.push_back ({ Line::subMenu, category });

    return lines;
}

//==============================================================================
TEST_F (PresetBarTest, FreshStateShowsNothingSelectedAndAMenuOfNineCategoriesOnly)
{
    EXPECT_EQ (presetBox().getSelectedId(), 0);
    EXPECT_EQ (presetBox().getText(), juce::String());
    EXPECT_EQ (presetBox().getTextWhenNothingSelected(), "Select Preset...");
    // A preset load turns this pair into (true, false) and an undo turns it into (true, true), so
    // the first flag follows Undo and the second follows Redo.
    EXPECT_TRUE (buttonsAre (false, false));
    EXPECT_EQ (linesOf (*presetBox().getRootMenu()), factoryMenu());
    EXPECT_TRUE (presetsFolder().isDirectory()) << "the scan creates the presets folder";
}

TEST_F (PresetBarTest, CategorySubmenusListTheirPresetsInTableOrderWithPositionPlusOneAsId)
{
    struct Case
    {
        const char* category;
        std::vector<Line> items;
    };

    // Ids within a category are not contiguous because each one is the table position plus one.
    // For example, Kick Weight is id 15, which is getPresets()[14], and Sound Design jumps from 11
    // to 54.
    const Case cases[] {
        { "Drums", { { Line::item, "Drum Bus Punch", 14 }, { Line::item, "Kick Weight", 15 }, { Line::item, "Snare Snap", 16 },
                     { Line::item, "Drum Room Crush", 17 }, { Line::item, "Percussion Silk", 18 } } },
        { "Sound Design", { { Line::item, "Full Throttle", 7 }, { Line::item, "Fuzz Machine", 8 }, { Line::item, "Bit Destroyer", 9 },
                            { Line::item, "Feedback Swirl", 11 }, { Line::item, "Broken Speaker", 54 },
                            { Line::item, "Folded Harmonics", 55 }, { Line::item, "Digital Dust", 56 },
                            { Line::item, "Industrial Midrange", 57 }, { Line::item, "Parallel Feedback", 58 } } },
        { "Keys", { { Line::item, "Subtle Glow", 2 }, { Line::item, "Grand Piano Bloom", 34 },
                    { Line::item, "Electric Piano Velvet", 35 }, { Line::item, "Tine Piano Bark", 36 },
                    { Line::item, "Organ Drive", 37 }, { Line::item, "Keys Bus Clarity", 38 } } },
    };

    for (const auto& c : cases)
    {
        const auto* menu = subMenuNamed (*presetBox().getRootMenu(), c.category);
        ASSERT_NE (menu, nullptr) << c.category;
        EXPECT_EQ (linesOf (*menu), c.items) << c.category;
    }
}

TEST_F (PresetBarTest, EveryFactoryPresetIsOneEnabledUntickedItemUnderItsOwnCategory)
{
    // Collects every id found in any submenu. Once sorted, it must equal 1 to 58 exactly, so no
    // preset is missing or listed twice.
    std::vector<int> seen;

    for (const auto& category : FactoryPresets::getCategories())
    {
        const auto* menu = subMenuNamed (*presetBox().getRootMenu(), category);
        ASSERT_NE (menu, nullptr) << category;

        for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        {
            const auto& item = it.getItem();
            ASSERT_GE (item.itemID, 1);
            ASSERT_LE (item.itemID, 58);
            // Id minus one indexes the table, and that entry's category must match the submenu the
            // item sits under.
            EXPECT_EQ (juce::String (FactoryPresets::getPresets()[(size_t) item.itemID - 1].category), category) << item.text;
            EXPECT_TRUE (item.isEnabled) << item.text;
            EXPECT_FALSE (item.isTicked) << item.text;
            seen.push_back (item.itemID);
        }
    }

    std::sort (seen.begin(), seen.end());
    std::vector<int> all (58);
    std::iota (all.begin(), all.end(), 1);
    EXPECT_EQ (seen, all);
    // With no user files, the box holds exactly the 58 factory items.
    EXPECT_EQ (presetBox().getNumItems(), 58);
}

TEST_F (PresetBarTest, PresetFilesDirectlyInTheFolderFollowUnderUserPresetsSortedByPath)
{
    // Only regular files directly in the folder whose extension is exactly .kestrelon are listed,
    // including hidden ones. The .txt file, the .bak file, the directory named folder.kestrelon
    // and sub/deep.kestrelon must all be left out.
    for (auto name : { "b.kestrelon", "A.kestrelon", ".hidden.kestrelon", "notes.txt", "Crunch.kestrelon.bak" })
        writeFile (presetsFolder().getChildFile (name), "x");

    presetsFolder().getChildFile ("folder.kestrelon").createDirectory();
    writeFile (presetsFolder().getChildFile ("sub").getChildFile ("deep.kestrelon"), "x");

    // The folder is scanned when the bar is built, so the new files appear only after a rebuild.
    rebuildBar();

    auto expected = factoryMenu();
    expected.push_back ({ Line::separator, {} });
    expected.push_back ({ Line::header, "User Presets" });
    // Names lose their extension and are numbered from 10000 in sorted order: '.' sorts before 'A'
    // and 'A' before 'b', giving .hidden 10000, A 10001 and b 10002.
    expected.push_back ({ Line::item, ".hidden", 10000 });
    expected.push_back ({ Line::item, "A", 10001 });
    expected.push_back ({ Line::item, "b", 10002 });

    EXPECT_EQ (linesOf (*presetBox().getRootMenu()), expected);
}

//==============================================================================
TEST_F (PresetBarTest, NewBarSelectsThePresetNamedInTheState)
{
    for (auto name : { "Mine", "Warm Tape", "Zed" })
        writeFile (presetsFolder().getChildFile (juce::String (name) + ".kestrelon"), "x");

    struct Case
    {
        juce::var currentPreset; // void: the property is absent
        int selectedId;
        juce::String text;
    };

    const Case cases[] {
        { {}, 0, {} },
        { "", 0, {} },
        { "Warm Tape", 1, "Warm Tape" },          // the factory item wins over the file of the same name
        { "Kick Weight", 15, "Kick Weight" },
        { "Mine", 10000, "Mine" },
        { "Zed", 10002, "Zed" },
        { "warm tape", 0, "warm tape" },          // names are compared exactly
        { "Somewhere Else", 0, "Somewhere Else" }, // a file loaded from elsewhere: shown, nothing ticked
    };

    for (const auto& c : cases)
    {
        // A void var removes the property entirely, which tests the absent case separately from an
        // empty string.
        if (c.currentPreset.isVoid())
            processor.apvts.state.removeProperty ("currentPreset", nullptr);
        else
            processor.apvts.state.setProperty ("currentPreset", c.currentPreset, nullptr);

        // The bar reads currentPreset when it is built, so each case rebuilds it.
        rebuildBar();
        // The file Warm Tape.kestrelon sorts between Mine and Zed at 10001. That puts Mine at
        // 10000 and Zed at 10002, even though the Warm Tape name selects factory item 1.
        EXPECT_EQ (presetBox().getSelectedId(), c.selectedId) << c.currentPreset.toString();
        EXPECT_EQ (presetBox().getText(), c.text) << c.currentPreset.toString();
    }
}

TEST_F (PresetBarTest, ChoosingAFactoryPresetAppliesItAsOneUndoStep)
{
    // Id 1 is table entry 0, Warm Tape.
    choose (1);

    EXPECT_EQ (currentPreset(), "Warm Tape");
    EXPECT_FLOAT_EQ (plainValue ("band0_drive"), 0.15f);
    EXPECT_FLOAT_EQ (plainValue ("air"), 0.52f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load preset: Warm Tape");
    // The buttons update through queued messages, so the test pumps until they change rather than
    // checking at once.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); }));
    EXPECT_EQ (presetBox().getSelectedId(), 1);
}

TEST_F (PresetBarTest, APickMadeWhileAnEditsChangeMessageIsQueuedAppliesThePickedPreset)
{
    choose (15); // Kick Weight
    editParameterLeavingItsMessageQueued ("mix", 0.33f);

    choose (1); // Warm Tape, its change message queued behind the undo manager's

    EXPECT_EQ (currentPreset(), "Warm Tape");
    EXPECT_FLOAT_EQ (plainValue ("band0_drive"), 0.15f);
    EXPECT_TRUE (pumpMessagesUntil ([this] { return presetBox().getSelectedId() == 1; }));

    // The load is its own undo step. Undoing it brings back the mix edit made after Kick Weight,
    // 0.33, together with Kick Weight's name.
    ASSERT_EQ (processor.undoManager.getUndoDescription(), "Load preset: Warm Tape");
    processor.undoManager.undo();
    EXPECT_NEAR (plainValue ("mix"), 0.33f, 1e-6f);
    EXPECT_EQ (currentPreset(), "Kick Weight");
}

TEST_F (PresetBarTest, UndoOfAPresetRestoresValuesAndNameAndTheBoxFollows)
{
    // Hovering needs the bar in a visible window; each hover appends the shown help text to the
    // fixture's helpTexts.
    KestrelonTest::HeadlessWindow window (1080, 100);
    window.addAndMakeVisible (*bar);

    choose (15); // Kick Weight
    choose (1);  // Warm Tape
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); }));

    window.hover (button ("Undo"));
    // The Undo button's help text includes the undo manager's description of the step it would
    // undo.
    EXPECT_EQ (helpTexts.back(), "Undo - Load preset: Warm Tape");

    button ("Undo").triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, true); }));

    EXPECT_EQ (currentPreset(), "Kick Weight");
    // 85 is Kick Weight's crossover1 value, so undoing restores the earlier preset's parameter
    // values and not just its name.
    EXPECT_FLOAT_EQ (plainValue ("crossover1"), 85.0f);
    EXPECT_EQ (presetBox().getSelectedId(), 15);

    button ("Redo").triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return presetBox().getSelectedId() == 1; }));
    EXPECT_EQ (currentPreset(), "Warm Tape");
}

TEST_F (PresetBarTest, PresetBoxHelpTextDescribesTheSelectedFactoryPreset)
{
    writeFile (presetsFolder().getChildFile ("Mine.kestrelon"), "x");
    rebuildBar();

    KestrelonTest::HeadlessWindow window (1080, 100);
    window.addAndMakeVisible (*bar);

    struct Case
    {
        int selectedId;
        juce::String text;
    };

    // A factory preset shows its category and its table description. A user preset, or no
    // selection at all, shows the box's generic help text.
    const Case cases[] {
        { 1, "Mix Bus - Broad tape warmth across a mix; use Output to compare this stronger colour." },
        { 14, "Drums - " + juce::String (FactoryPresets::getPresets()[13].description) },
        { 10000, "Preset - Browse by instrument, bus or sound design" },
        { 0, "Preset - Browse by instrument, bus or sound design" },
    };

    for (const auto& c : cases)
    {
        // dontSendNotification changes only the selection, so no preset is applied between cases.
        presetBox().setSelectedId (c.selectedId, juce::dontSendNotification);
        helpTexts.clear();
        window.hover (presetBox());
        window.unhover();
        // Hovering yields the text, and leaving yields an empty entry, hence the pair.
        EXPECT_EQ (helpTexts, (std::vector<juce::String> { c.text, {} })) << c.selectedId;
    }
}

//==============================================================================
TEST_F (PresetBarTest, PreviousAndNextStepThroughMenuOrderAndWrapAround)
{
    struct Case
    {
        bool withUserPreset;
        int fromId;
        const char* button;
        int toId;
    };

    // The order followed is the menu's, by category and then by table position, not id order.
    // Drums comes first, so Next from nothing reaches 14, and the last drum preset, 18, is
    // followed by 6. User presets follow the last factory item, so 58 steps to 10000 and back to
    // 14.
    const Case cases[] {
        { false, 0, "Next preset", 14 },      // nothing selected: the first item, Drum Bus Punch
        { false, 0, "Previous preset", 58 },  // nothing selected: the last item, Parallel Feedback
        { false, 14, "Next preset", 15 },
        { false, 15, "Previous preset", 14 },
        { false, 18, "Next preset", 6 },      // from the last drum preset to the first of Bass
        { false, 58, "Next preset", 14 },
        { false, 14, "Previous preset", 58 },
        { true, 58, "Next preset", 10000 },
        { true, 10000, "Next preset", 14 },
        { true, 14, "Previous preset", 10000 },
        { true, 0, "Previous preset", 10000 },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty folder so that only its own user file is listed.
        presetsFolder().deleteRecursively();

        if (c.withUserPreset)
            writeFile (presetsFolder().getChildFile ("Mine.kestrelon"), "x");

        rebuildBar();
        presetBox().setSelectedId (c.fromId, juce::dontSendNotification);
        button (c.button).triggerClick();
        // Pumping lets the selection change reach the handler that applies the preset.
        pumpMessages();

        const auto where = juce::String (c.button) + " from " + juce::String (c.fromId) + (c.withUserPreset ? " with a user preset" : "");
        EXPECT_EQ (presetBox().getSelectedId(), c.toId) << where;

        // The selection handler applied (or tried to load) what was reached.
        const auto expectedName = c.toId >= 10000 ? juce::String ("Mine") : juce::String (FactoryPresets::getPresets()[(size_t) c.toId - 1].name);
        EXPECT_EQ (currentPreset(), expectedName) << where;
    }
}

TEST_F (PresetBarTest, InitResetsEverythingSelectsNothingAndClearsTheHistory)
{
    // Id 7 is Full Throttle. The bypass, solo and mute edits are there so that Init has switched
    // parameters to reset as well.
    choose (7); // Full Throttle
    editParameter ("bypass", 1.0f);
    editParameter ("band2_solo", 1.0f);
    editParameter ("band1_mute", 1.0f);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); }));

    button ("Init").triggerClick();
    pumpMessages();

    for (auto* parameter : processor.getParameters())
    {
        // Only ranged parameters have a default value to compare against; values are compared in
        // their normalised form.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
        }
    }

    EXPECT_EQ (presetBox().getSelectedId(), 0);
    EXPECT_EQ (presetBox().getText(), juce::String());
    // Init leaves the property present but empty, rather than removing it.
    EXPECT_TRUE (processor.apvts.state.hasProperty ("currentPreset"));
    EXPECT_EQ (currentPreset(), juce::String());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (false, false); }));
}

TEST_F (PresetBarTest, InitWithoutUndoManagerResetsButLeavesTheHistoryAlone)
{
    editParameter ("mix", 0.25f);
    // Without an undo manager, Init still resets the parameters and the name, but cannot clear the
    // history. The earlier mix edit therefore stays undoable, and mix returns to its default of
    // 1.0.
    bar->setUndoManager (nullptr);

    button ("Init").triggerClick();
    pumpMessages();

    EXPECT_FLOAT_EQ (plainValue ("mix"), 1.0f);
    EXPECT_EQ (currentPreset(), juce::String());
    EXPECT_TRUE (processor.undoManager.canUndo());
}

} // namespace
