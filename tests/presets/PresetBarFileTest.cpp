/*
 * Tests the preset bar's save and load dialogs, the picking of user presets from its box, and how
 * the current preset name travels with the saved state. The fixture records each dialog request
 * instead of opening it; clickAndAnswer clicks a button, pumps messages so the request arrives,
 * then calls the stored answer callback and pumps again. The tests show that items 1 onward are
 * factory presets, with 58 items before any user file, and that user files follow from id 10000.
 * Most checks wait with pumpMessagesUntil, because the undo manager's and the box's change
 * messages update the bar only after they are delivered.
 */
#include "PresetBarFixture.h"

#include "presets/FactoryPresets.h"

namespace
{

using Kestrelon::FactoryPresets;
using Kestrelon::PresetManager;
using KestrelonTest::PresetBarTest;
using KestrelonTest::pumpMessages;
using KestrelonTest::pumpMessagesUntil;

/** Dialogs and files of the preset bar; the answer to each dialog is given by the test. */
class PresetBarFiles : public PresetBarTest
{
protected:
    /** Clicks the button and answers the dialog it opens with the file (the empty file cancels). */
    void clickAndAnswer (const juce::String& buttonName, const juce::File& answer)
    {
        // Clearing first guarantees that front() is the request made by this click.
        dialogs.clear();
        button (buttonName).triggerClick();
        pumpMessages();
        ASSERT_EQ (dialogs.size(), 1u) << buttonName;
        dialogs.front().answer (answer);
        pumpMessages();
    }

    /** A preset file holding the current state with the given mix, written without the bar. */
    juce::File presetFileWithMix (const juce::File& file, float mix, const juce::String& currentPresetName = {})
    {
        // A separate processor writes the file, so neither the bar nor the tested processor's
        // history is touched.
        Kestrelon::KestrelonProcessor other;
        KestrelonTest::setPlainValue (other.apvts, "mix", mix);

        if (currentPresetName.isNotEmpty())
            other.apvts.state.setProperty ("currentPreset", currentPresetName, nullptr);

        EXPECT_TRUE (PresetManager (other.apvts).savePreset (file));
        return file;
    }

    juce::File elsewhere() const
    {
        // Two levels above the presets folder, so the file is outside the folder the bar scans.
        const auto folder = presetsFolder().getParentDirectory().getParentDirectory().getChildFile ("Elsewhere");
        folder.createDirectory();
        return folder;
    }
};

//==============================================================================
TEST_F (PresetBarFiles, SaveAndLoadAskForPresetFilesStartingInThePresetsFolder)
{
    struct Case
    {
        const char* button;
        const char* title;
        int flags;
    };

    const Case cases[] {
        { "Save", "Save Preset", juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles },
        { "Load", "Load Preset", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles },
    };

    for (const auto& c : cases)
    {
        // The dialog's title, start folder, pattern and mode flags are checked for each button.
        dialogs.clear();
        button (c.button).triggerClick();
        pumpMessages();
        ASSERT_EQ (dialogs.size(), 1u) << c.button;

        const auto& dialog = dialogs.front().dialog;
        EXPECT_EQ (dialog.title, c.title);
        EXPECT_EQ (dialog.initialLocation, presetsFolder()) << c.button;
        EXPECT_EQ (dialog.filePattern, "*.kestrelon") << c.button;
        EXPECT_EQ (dialog.flags, c.flags) << c.button;
    }
}

TEST_F (PresetBarFiles, SavingIntoThePresetsFolderListsSelectsAndRecordsTheFileAndKeepsTheHistory)
{
    editParameter ("mix", 0.3f);
    // The answer ends in .txt, yet the file is written with the .kestrelon extension and no .txt
    // file appears.
    clickAndAnswer ("Save", presetsFolder().getChildFile ("My Crunch.txt"));

    const auto written = presetsFolder().getChildFile ("My Crunch.kestrelon");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (presetsFolder().getChildFile ("My Crunch.txt").exists());
    EXPECT_EQ (juce::parseXML (written)->getTagName(), "KestrelonPreset");

    EXPECT_EQ (presetBox().getItemText (presetBox().getNumItems() - 1), "My Crunch");
    // As the first user file, the saved preset gets id 10000, after the factory items.
    EXPECT_EQ (presetBox().getSelectedId(), 10000);
    EXPECT_EQ (currentPreset(), "My Crunch");
    EXPECT_TRUE (processor.undoManager.canUndo());
}

TEST_F (PresetBarFiles, SavingElsewhereWritesTheFileButSelectsNothingUntilTheNextChangeMessage)
{
    choose (1);
    ASSERT_EQ (currentPreset(), "Warm Tape");

    clickAndAnswer ("Save", elsewhere().getChildFile ("Outside"));

    EXPECT_TRUE (elsewhere().getChildFile ("Outside.kestrelon").existsAsFile());
    // A save outside the presets folder lists nothing and clears the selection, and the recorded
    // name stays "Warm Tape".
    EXPECT_EQ (presetBox().getSelectedId(), 0);
    EXPECT_EQ (presetBox().getNumItems(), 58) << "not listed";
    EXPECT_EQ (currentPreset(), "Warm Tape");

    editParameter ("mix", 0.5f);
    // The edit's change message makes the bar select item 1 again.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return presetBox().getSelectedId() == 1; }));
}

TEST_F (PresetBarFiles, SavingOverAnExistingFileReplacesIt)
{
    const auto file = presetFileWithMix (presetsFolder().getChildFile ("Same.kestrelon"), 0.1f);
    // The bar is rebuilt so its scan lists Same.kestrelon before the save overwrites it.
    rebuildBar();

    editParameter ("mix", 0.9f);
    clickAndAnswer ("Save", file);

    editParameter ("mix", 0.5f);
    ASSERT_TRUE (PresetManager (processor.apvts).loadPreset (file));
    EXPECT_NEAR (plainValue ("mix"), 0.9f, 1e-6f);
    // 58 factory items plus the single user file means the overwrite added no second entry.
    EXPECT_EQ (presetBox().getNumItems(), 59) << "listed once";
}

TEST_F (PresetBarFiles, CancelledDialogsChangeNothing)
{
    editParameter ("mix", 0.3f);

    // An empty File is the cancel answer; the presets folder must stay empty.
    clickAndAnswer ("Save", {});
    EXPECT_EQ (presetsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    clickAndAnswer ("Load", {});
    EXPECT_NEAR (plainValue ("mix"), 0.3f, 1e-6f);
    EXPECT_TRUE (processor.undoManager.canUndo());
    EXPECT_EQ (presetBox().getSelectedId(), 0);
}

TEST_F (PresetBarFiles, LoadingFromThePresetsFolderReplacesParametersClearsHistorySelectsAndRecords)
{
    const auto file = presetFileWithMix (presetsFolder().getChildFile ("Soft.kestrelon"), 0.3f);
    editParameter ("mix", 0.8f);
    // Waits until the edit has enabled Undo, so the later disabled state shows that the load
    // cleared the history.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); }));

    clickAndAnswer ("Load", file);

    EXPECT_NEAR (plainValue ("mix"), 0.3f, 1e-6f);
    EXPECT_EQ (presetBox().getText(), "Soft");
    // Loading rescans the folder, so the file gets the first user id.
    EXPECT_EQ (presetBox().getSelectedId(), 10000) << "the file was not in the list before; the list was scanned again";
    EXPECT_EQ (currentPreset(), "Soft");
    EXPECT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (false, false); }));
    EXPECT_EQ (presetBox().getSelectedId(), 10000) << "the history's change message keeps the selection";
}

TEST_F (PresetBarFiles, LoadingFromElsewhereKeepsTheNameTheFileCarries)
{
    // The file lies outside the scanned folder, so its name comes from the currentPreset property
    // stored inside it.
    const auto file = presetFileWithMix (elsewhere().getChildFile ("Shared.kestrelon"), 0.4f, "Kick Weight");

    clickAndAnswer ("Load", file);

    EXPECT_NEAR (plainValue ("mix"), 0.4f, 1e-6f);
    EXPECT_EQ (currentPreset(), "Kick Weight");
    // The stored name matches factory item 15, which the bar selects once messages are pumped.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return presetBox().getSelectedId() == 15; }));
}

TEST_F (PresetBarFiles, LoadingAFileThatIsNoPresetChangesNothing)
{
    // The file's root tag is not the preset tag, so the load fails. The bar is not rebuilt, so the
    // count of 58 shows no rescan happened.
    const auto file = writeFile (presetsFolder().getChildFile ("Broken.kestrelon"), "<Other/>");
    choose (1);
    editParameter ("mix", 0.3f);

    clickAndAnswer ("Load", file);

    EXPECT_NEAR (plainValue ("mix"), 0.3f, 1e-6f);
    EXPECT_TRUE (processor.undoManager.canUndo());
    EXPECT_EQ (currentPreset(), "Warm Tape");
    EXPECT_EQ (presetBox().getNumItems(), 58) << "no new scan";
}

TEST_F (PresetBarFiles, ADialogAnsweredAfterTheBarIsGoneDoesNothing)
{
    button ("Save").triggerClick();
    pumpMessages();
    ASSERT_EQ (dialogs.size(), 1u);

    // The answer callback is kept in dialogs and outlives the bar, so calling it must write
    // nothing.
    bar.reset();
    dialogs.front().answer (presetsFolder().getChildFile ("Late.kestrelon"));

    EXPECT_FALSE (presetsFolder().getChildFile ("Late.kestrelon").exists());
}

//==============================================================================
TEST_F (PresetBarFiles, ChoosingAUserPresetLoadsItAndClearsTheHistory)
{
    presetFileWithMix (presetsFolder().getChildFile ("Soft.kestrelon"), 0.3f);
    rebuildBar();
    editParameter ("mix", 0.8f);

    choose (10000);

    EXPECT_NEAR (plainValue ("mix"), 0.3f, 1e-6f);
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (currentPreset(), "Soft");
    EXPECT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (false, false) && presetBox().getSelectedId() == 10000; }));
}

TEST_F (PresetBarFiles, APickMadeWhileAnEditsChangeMessageIsQueuedLoadsThePickedFileNotTheCurrentOneAgain)
{
    presetFileWithMix (presetsFolder().getChildFile ("A.kestrelon"), 0.3f);
    presetFileWithMix (presetsFolder().getChildFile ("B.kestrelon"), 0.6f);
    rebuildBar();
    choose (10000);
    // The undo manager's change message is still queued when the next pick arrives.
    editParameterLeavingItsMessageQueued ("band1_drive", 0.9f);

    choose (10001);

    // B's mix of 0.6 shows that the pick loaded the newly picked file rather than reloading A.
    EXPECT_NEAR (plainValue ("mix"), 0.6f, 1e-6f);
    EXPECT_EQ (currentPreset(), "B");
    EXPECT_TRUE (pumpMessagesUntil ([this] { return presetBox().getSelectedId() == 10001 && buttonsAre (false, false); }));
}

TEST_F (PresetBarFiles, ChoosingAUserPresetWhoseFileWasDeletedKeepsParametersButRecordsItsName)
{
    const auto file = presetFileWithMix (presetsFolder().getChildFile ("Gone.kestrelon"), 0.3f);
    rebuildBar();
    // The bar still lists the file after it is deleted from disk.
    file.deleteFile();
    editParameter ("mix", 0.8f);

    choose (10000);

    // The load fails, so the edit and its history remain, but the picked name is still recorded
    // and selected.
    EXPECT_NEAR (plainValue ("mix"), 0.8f, 1e-6f);
    EXPECT_TRUE (processor.undoManager.canUndo());
    EXPECT_EQ (presetBox().getSelectedId(), 10000);
    EXPECT_EQ (currentPreset(), "Gone");
}

//==============================================================================
TEST_F (PresetBarFiles, CurrentPresetTravelsWithTheSavedStateAndANewBarSelectsIt)
{
    choose (15);
    juce::MemoryBlock saved;
    // currentPreset is a property of the state tree, so it is carried in the saved block.
    processor.getStateInformation (saved);

    Kestrelon::KestrelonProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored.apvts.state.getProperty ("currentPreset").toString(), "Kick Weight");

    // No messages are pumped, so the new bar must select the restored name while it is being
    // constructed.
    Kestrelon::PresetBrowserComponent newBar (restored.apvts);
    newBar.setUndoManager (&restored.undoManager);

    for (auto* child : newBar.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
        {
            EXPECT_EQ (box->getSelectedId(), 15);
        }
    }
}

TEST_F (PresetBarFiles, HostRestoringAStateWhileTheBarIsOpenSelectsTheRestoredPreset)
{
    juce::MemoryBlock saved;
    {
        Kestrelon::KestrelonProcessor other;
        // Index 14 of the factory list is item id 15, as the comment and the later check show.
        FactoryPresets::applyPreset (other.apvts, FactoryPresets::getPresets()[14]); // Kick Weight
        other.getStateInformation (saved);
    }

    choose (1);
    // After picking a factory preset, Undo becomes enabled. The restore must then leave both
    // history buttons disabled and select id 15.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); }));

    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_TRUE (pumpMessagesUntil ([this] { return presetBox().getSelectedId() == 15 && buttonsAre (false, false); }));
}

} // namespace
