/*
 * Checks PresetManager against a real KestrelonProcessor. It covers where the presets folder goes,
 * the exact text savePreset writes, and how loadPreset accepts, refuses or partly applies files,
 * including its effect on the undo history, the preset name and the band solos. Each test gets a
 * PresetFiles fixture with its own scratch folder and a processor whose state is flushed and whose
 * history is cleared in SetUp. Helpers write text or raw bytes into that folder and snapshot every
 * ranged parameter, so a load can be compared with the state saved or the state before it. Refusal
 * cases first make an undoable edit, to show that a refused load neither changes values nor clears
 * the history.
 */
#include <engine/PluginProcessor.h>
#include <presets/FactoryPresets.h>
#include <presets/PresetManager.h>
#include <support/MessagePump.h>
#include <support/ParameterValues.h>
#include <support/HostileText.h>
#include <support/TimeLimit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

using namespace Kestrelon;
using KestrelonTest::repeated;

namespace
{
/** A scratch folder in the temporary directory, removed afterwards: tests never touch the user's documents. */
struct ScratchFolder
{
    // A unique name: test programs run side by side, and a name merely free now could be taken by another.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("KestrelonPresetTest-" + juce::Uuid().toString());

    // The destructor deletes the folder with its contents even when a test fails partway through.
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

// The id and value are inserted without escaping, so callers pass only plain text.
juce::String param (const char* id, const char* value)
{
    return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + juce::String (value) + "\"/>";
}

// The default attributes give version 1.0; passing an empty string gives a root with no
// attributes, as the "no version" case needs.
juce::String presetDocument (const juce::String& children, const juce::String& rootAttributes = " version=\"1.0\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KestrelonPreset" + rootAttributes + ">" + children
           + "</KestrelonPreset>\n";
}

struct PresetFiles : ::testing::Test
{
    // Members are initialised in declaration order: scratch before the folder reference, and the
    // processor before the apvts reference and the manager that use it.
    ScratchFolder scratch;
    const juce::File& folder = scratch.folder;
    KestrelonProcessor processor;
    juce::AudioProcessorValueTreeState& apvts = processor.apvts;
    PresetManager manager { processor.apvts };

    // SetUp flushes the parameters into the state and then empties the history, so every test
    // starts with no undo steps.
    void SetUp() override
    {
        ASSERT_TRUE (folder.isDirectory());
        apvts.copyState();
        processor.undoManager.clearUndoHistory();
    }

    // getRawParameterValue holds the plain, denormalised value, such as dB for the gains.
    float value (const juce::String& id) { return apvts.getRawParameterValue (id)->load(); }

    void set (const juce::String& id, float plainValue)
    {
        KestrelonTest::setPlainValue (apvts, id, plainValue);
    }

    // EXPECT rather than ASSERT lets the helper still return the file when writing fails.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    juce::File writeBytes (const juce::String& name, const std::string& bytes)
    {
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    juce::String currentPreset() { return apvts.state[FactoryPresets::currentPresetProperty].toString(); }

    // The map is keyed by parameter ID and skips any parameter that is not ranged. Comparing two
    // maps ignores the order of the parameters and shows which values differ.
    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;

        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->paramID] = value (ranged->paramID);

        return values;
    }

    /** A state that differs from the defaults, with an undo step in the history. */
    void editSomething()
    {
        // One transaction holding both gain changes becomes a single undo step once copyState
        // flushes the values. The values 5 dB and -5 dB are what the refusal cases check
        // afterwards.
        processor.undoManager.beginNewTransaction();
        set (ParameterIDs::inputGain, 5.0f);
        set (ParameterIDs::outputGain, -5.0f);
        apvts.copyState();
        ASSERT_TRUE (processor.undoManager.canUndo());
    }
};
} // namespace

// ---- The presets folder -----------------------------------------------------------------------------------------

TEST_F (PresetFiles, PresetsFolderIsCreatedWithItsParentWhenMissing)
{
    const auto documents = folder.getChildFile ("Documents");
    ASSERT_TRUE (documents.createDirectory());

    // The folder is expected to be Kestrelon/Presets under the documents folder given, created if
    // missing.
    const auto presets = PresetManager::getPresetsDirectory (documents);

    EXPECT_EQ (presets, documents.getChildFile ("Kestrelon").getChildFile ("Presets"));
    EXPECT_TRUE (presets.isDirectory());
}

TEST_F (PresetFiles, PresetsFolderThatExistsKeepsItsFiles)
{
    const auto documents = folder.getChildFile ("Documents");
    const auto kept = documents.getChildFile ("Kestrelon/Presets/Mine.kestrelon");
    ASSERT_TRUE (kept.create());

    PresetManager::getPresetsDirectory (documents);

    EXPECT_TRUE (kept.existsAsFile());
}

// ---- Saving -----------------------------------------------------------------------------------------------------

TEST_F (PresetFiles, SaveWritesTheDeclarationAnEmptyLineAndTheRootWithCrLfLineEnds)
{
    // The name is given without an extension, and savePreset adds .kestrelon.
    ASSERT_TRUE (manager.savePreset (folder.getChildFile ("Crunch")));

    const auto text = folder.getChildFile ("Crunch.kestrelon").loadFileAsString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<KestrelonPreset version=\"1.0\">\r\n  <Parameters"))
        << text.substring (0, 120);
    EXPECT_TRUE (text.endsWith ("</KestrelonPreset>\r\n"));
    // Once every CR LF pair is removed, any CR or LF still present marks a line ending that is not
    // CR LF.
    const auto withoutLineEnds = text.replace ("\r\n", "");
    EXPECT_FALSE (withoutLineEnds.containsChar ('\n') || withoutLineEnds.containsChar ('\r'))
        << "a line ends without CR LF";
}

TEST_F (PresetFiles, SaveHoldsTheStateWithOneParamPerParameter)
{
    // The first factory preset carries the name "Warm Tape" into the saved state.
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);
    ASSERT_TRUE (manager.savePreset (folder.getChildFile ("Crunch")));

    const auto xml = juce::parseXML (folder.getChildFile ("Crunch.kestrelon"));
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 1);

    const auto* state = xml->getFirstChildElement();
    EXPECT_EQ (state->getTagName(), "Parameters");
    EXPECT_EQ (state->getStringAttribute ("currentPreset"), "Warm Tape");

    juce::StringArray ids;

    for (auto* child : state->getChildWithTagNameIterator ("PARAM"))
        ids.add (child->getStringAttribute ("id"));

    juce::StringArray expected;

    for (auto* p : processor.getParameters())
        expected.add (dynamic_cast<juce::RangedAudioParameter*> (p)->paramID);

    // Both lists are sorted because the order of the PARAM elements is not fixed. There must be
    // exactly one PARAM for each of the 34 parameters.
    ids.sort (false);
    expected.sort (false);
    EXPECT_EQ (expected.size(), 34);
    EXPECT_EQ (ids, expected);
}

TEST_F (PresetFiles, SaveForcesTheExtensionAndStaysInTheChosenFolder)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };

    // Only the last extension is replaced, so "My.Crunch.txt" becomes "My.Crunch.kestrelon". ".."
    // is treated as a name, giving "..kestrelon" inside the chosen folder rather than in its
    // parent.
    const Case cases[] {
        { "Crunch", "Crunch.kestrelon" },
        { "Crunch.txt", "Crunch.kestrelon" },
        { "My.Crunch.txt", "My.Crunch.kestrelon" },
        { "Crunch.kestrelon", "Crunch.kestrelon" },
        { "..", "..kestrelon" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        const juce::File chosen (folder.getFullPathName() + "/" + c.chosen);
        const auto expected = folder.getChildFile (c.written);

        EXPECT_EQ (PresetManager::getPresetFileFor (chosen), expected);
        EXPECT_TRUE (manager.savePreset (chosen));
        EXPECT_TRUE (expected.existsAsFile());
        // The file is deleted so the next case starts without it.
        EXPECT_TRUE (expected.deleteFile());
    }
}

TEST_F (PresetFiles, SaveReplacesAFileOfTheSameName)
{
    const auto file = write ("Crunch.kestrelon", "old");

    ASSERT_TRUE (manager.savePreset (file));

    EXPECT_TRUE (file.loadFileAsString().contains ("<KestrelonPreset"));
}

TEST_F (PresetFiles, SaveNeverReplacesAFolderNamedLikeThePreset)
{
    // A folder already holds the target name, so the save must fail and leave that folder in
    // place.
    const auto namedFolder = folder.getChildFile ("Crunch.kestrelon");
    ASSERT_TRUE (namedFolder.createDirectory());

    EXPECT_FALSE (manager.savePreset (folder.getChildFile ("Crunch")));
    EXPECT_TRUE (namedFolder.isDirectory());
}

TEST_F (PresetFiles, SaveReportsFalseWhenTheFolderCannotHoldFiles)
{
    const auto notAFolder = write ("plain.txt", "text");

    EXPECT_FALSE (manager.savePreset (notAFolder.getChildFile ("Crunch")));
}

TEST_F (PresetFiles, SaveOfNoFileWritesNothing)
{
    EXPECT_FALSE (manager.savePreset (juce::File()));
}

// ---- Loading ----------------------------------------------------------------------------------------------------

TEST_F (PresetFiles, RoundTripRestoresEveryParameterAndTheName)
{
    // Factory preset 56 is named "Industrial Midrange". The extra sets change bypass, a mute, a
    // solo and a crossover on top of it, so the round trip covers more than the preset's own
    // values.
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[56]);
    set (ParameterIDs::bypass, 1.0f);
    set (ParameterIDs::band (1, BandParameter::mute), 1.0f);
    set (ParameterIDs::band (2, BandParameter::solo), 1.0f);
    set (ParameterIDs::crossover2, 1234.0f);
    const auto saved = allValues();
    ASSERT_TRUE (manager.savePreset (folder.getChildFile ("Mine")));

    FactoryPresets::applyPreset (apvts, FactoryPresets::getInitPreset());
    // Init must differ from the saved state, or the final equality would prove nothing.
    ASSERT_NE (allValues(), saved);

    EXPECT_TRUE (manager.loadPreset (folder.getChildFile ("Mine.kestrelon")));
    EXPECT_EQ (allValues(), saved);
    EXPECT_EQ (currentPreset(), "Industrial Midrange");
}

TEST_F (PresetFiles, LoadClearsTheUndoHistory)
{
    ASSERT_TRUE (manager.savePreset (folder.getChildFile ("Mine")));
    editSomething();

    ASSERT_TRUE (manager.loadPreset (folder.getChildFile ("Mine.kestrelon")));

    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (PresetFiles, RefusedFilesReturnFalseAndChangeNothing)
{
    struct Case
    {
        const char* label;
        juce::String text;
    };

    // The oversized file is a valid preset padded with a 1 MiB comment, so only its size can cause
    // the refusal.
    const auto inner = "<Parameters>" + param ("inputGain", "3") + "</Parameters>";
    const auto oversized = presetDocument (inner + "<!--" + juce::String::repeatedString ("x", 1024 * 1024) + "-->");

    const Case cases[] {
        { "empty", "" },
        { "not XML", "inputGain = 3" },
        { "unclosed root", "<KestrelonPreset version=\"1.0\">" + inner },
        { "root in other letter case", "<kestrelonPreset version=\"1.0\">" + inner + "</kestrelonPreset>" },
        { "other root", inner },
        { "larger than any preset", oversized },
        { "nested thousands deep", presetDocument ("<Parameters>" + juce::String::repeatedString ("<a>", 100000)
                                                   + juce::String::repeatedString ("</a>", 100000) + "</Parameters>") },
    };

    // The edit sets input gain to 5 dB and leaves one undo step; each refused case must keep both.
    editSomething();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Every case overwrites the same file.
        const auto file = write ("refused.kestrelon", c.text);

        EXPECT_FALSE (manager.loadPreset (file));
        EXPECT_EQ (value (ParameterIDs::inputGain), 5.0f);
        EXPECT_TRUE (processor.undoManager.canUndo()) << "the history was cleared";
    }
}

TEST_F (PresetFiles, MissingFileOrAFolderIsRefused)
{
    editSomething();

    EXPECT_FALSE (manager.loadPreset (folder.getChildFile ("gone.kestrelon")));
    EXPECT_FALSE (manager.loadPreset (folder));
    EXPECT_EQ (value (ParameterIDs::inputGain), 5.0f);
}

TEST_F (PresetFiles, AcceptedFilesSetWhatTheyListAndKeepTheRest)
{
    struct Case
    {
        const char* label;
        juce::String text;
        float inputGain;
        float outputGain;
    };

    // Every case starts from 5 dB in and -5 dB out. A child named in lower case is accepted, and
    // only the first Parameters child is read. Out-of-range values are clamped: 99 becomes 24 and
    // -inf becomes -24. A nan value is skipped, while outputGain in the same file still applies.
    const auto both = param ("inputGain", "3") + param ("outputGain", "2");

    // The state before each load: input gain 5 dB, output gain -5 dB.
    const Case cases[] {
        { "both listed", presetDocument ("<Parameters>" + both + "</Parameters>"), 3.0f, 2.0f },
        { "child in lower case", presetDocument ("<parameters>" + both + "</parameters>"), 3.0f, 2.0f },
        { "only input gain", presetDocument ("<Parameters>" + param ("inputGain", "3") + "</Parameters>"), 3.0f, -5.0f },
        { "other child first", presetDocument ("<Other>" + param ("outputGain", "9") + "</Other><Parameters>"
                                               + param ("inputGain", "3") + "</Parameters>"), 3.0f, -5.0f },
        { "second state ignored", presetDocument ("<Parameters>" + param ("inputGain", "3") + "</Parameters><Parameters>"
                                                  + param ("outputGain", "9") + "</Parameters>"), 3.0f, -5.0f },
        { "no version", presetDocument ("<Parameters>" + both + "</Parameters>", ""), 3.0f, 2.0f },
        { "version 2.0", presetDocument ("<Parameters>" + both + "</Parameters>", " version=\"2.0\""), 3.0f, 2.0f },
        { "no state child", presetDocument (""), 5.0f, -5.0f },
        { "comments, quotes and nesting", presetDocument ("<!-- <a><a><a> --><Other><a><b><c/></b></a></Other>"
                                                          "<Parameters currentPreset=\"a > b\">" + both
                                                          + "</Parameters>"), 3.0f, 2.0f },
        { "value outside the range", presetDocument ("<Parameters>" + param ("inputGain", "99") + "</Parameters>"), 24.0f, -5.0f },
        { "not a number", presetDocument ("<Parameters>" + param ("inputGain", "nan") + param ("outputGain", "2")
                                          + "</Parameters>"), 5.0f, 2.0f },
        { "infinite", presetDocument ("<Parameters>" + param ("inputGain", "-inf") + "</Parameters>"), -24.0f, -5.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // editSomething runs in each case to restore 5 dB and -5 dB before the load.
        editSomething();
        const auto file = write ("accepted.kestrelon", c.text);

        EXPECT_TRUE (manager.loadPreset (file));
        EXPECT_NEAR (value (ParameterIDs::inputGain), c.inputGain, 0.05f);
        EXPECT_NEAR (value (ParameterIDs::outputGain), c.outputGain, 0.05f);
    }
}

TEST_F (PresetFiles, AFileWithoutStateLeavesTheUndoHistory)
{
    editSomething();

    EXPECT_TRUE (manager.loadPreset (write ("empty.kestrelon", presetDocument (""))));
    EXPECT_TRUE (processor.undoManager.canUndo());
}

TEST_F (PresetFiles, StateChildInLowerCaseKeepsTheStateType)
{
    // The state child is accepted in lower case, yet the state keeps its type "Parameters", both
    // in the tree and in the XML copied from it.
    const auto file = write ("lower.kestrelon", presetDocument ("<parameters>" + param ("inputGain", "3") + "</parameters>"));

    ASSERT_TRUE (manager.loadPreset (file));

    EXPECT_EQ (apvts.state.getType().toString(), "Parameters");
    EXPECT_EQ (apvts.copyState().createXml()->getTagName(), "Parameters");
}

TEST_F (PresetFiles, LoadsTheNameTheFileCarries)
{
    const auto file = write ("named.kestrelon", presetDocument ("<Parameters currentPreset=\"Late Night\">"
                                                                + param ("inputGain", "3") + "</Parameters>"));

    ASSERT_TRUE (manager.loadPreset (file));

    EXPECT_EQ (currentPreset(), "Late Night");
}

TEST_F (PresetFiles, ADocumentTypeOutsideThePresetIsNeverRead)
{
    // An external document type outside the presets folder defines an entity. The load's result is
    // not checked; only the preset name must not come from that entity.
    const auto outside = folder.getChildFile ("outside/names.dtd");
    ASSERT_TRUE (outside.create());
    ASSERT_TRUE (outside.replaceWithText ("<!ENTITY name \"Leaked\">"));

    const auto presets = folder.getChildFile ("presets");
    ASSERT_TRUE (presets.createDirectory());
    const auto file = presets.getChildFile ("doctype.kestrelon");
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE KestrelonPreset SYSTEM \"../outside/names.dtd\">\n"
                                       "<KestrelonPreset version=\"1.0\"><Parameters currentPreset=\"&name;\">"
                                       + param ("inputGain", "3") + "</Parameters></KestrelonPreset>\n"));

    manager.loadPreset (file);

    EXPECT_NE (currentPreset(), "Leaked");
}

TEST_F (PresetFiles, TwoSolosInAFileLeaveTheOneListedLast)
{
    struct Case
    {
        const char* first;
        const char* second;
        int kept;
    };

    // The file's order decides which solo is kept, not the band number: 0 then 2 keeps 2, and 3
    // then 1 keeps 1.
    const Case cases[] {
        { "band0_solo", "band2_solo", 2 },
        { "band3_solo", "band1_solo", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.first);
        // A fresh processor per case starts with no solos. Pumping messages lets the queued solo
        // handling run before the solos are read.
        KestrelonProcessor fresh;
        PresetManager freshManager { fresh.apvts };
        const auto file = write ("solos.kestrelon", presetDocument ("<Parameters>" + param (c.first, "1")
                                                                    + param (c.second, "1") + "</Parameters>"));

        ASSERT_TRUE (freshManager.loadPreset (file));
        KestrelonTest::pumpMessages();

        for (int band = 0; band < 4; ++band)
            EXPECT_EQ (fresh.apvts.getRawParameterValue (ParameterIDs::band (band, BandParameter::solo))->load(),
                       band == c.kept ? 1.0f : 0.0f)
                << band;
    }
}

TEST_F (PresetFiles, ALoadDiscardsASoloStepQueuedBeforeIt)
{
    struct Case
    {
        const char* what;
        std::vector<int> soloedInFile; // switched on in this order
        std::array<float, 4> rightAfterLoad;
        std::array<float, 4> afterTheMessageThreadRan;
    };

    // In the second case, bands 1 and 3 are both on right after the load. Once messages run, only
    // band 3, listed last, remains. The band 0 step queued before the load must never apply.
    const Case cases[] {
        { "the file's band 2 stays soloed", { 2 }, { 0, 0, 1, 0 }, { 0, 0, 1, 0 } },
        { "the file's own switch-ons still get their step", { 1, 3 }, { 0, 1, 0, 1 }, { 0, 0, 0, 1 } },
    };

    const auto solos = [this]
    {
        std::array<float, 4> result {};

        for (int band = 0; band < 4; ++band)
            result[(size_t) band] = value (ParameterIDs::band (band, BandParameter::solo));

        return result;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String params;

        // Bands not soloed in the file are listed first as 0, then the soloed bands follow as 1 in
        // the order given.
        for (int band = 0; band < 4; ++band)
            if (std::find (c.soloedInFile.begin(), c.soloedInFile.end(), band) == c.soloedInFile.end())
                params += param (ParameterIDs::band (band, BandParameter::solo).toRawUTF8(), "0");

        for (const auto band : c.soloedInFile)
            params += param (ParameterIDs::band (band, BandParameter::solo).toRawUTF8(), "1");

        const auto file = write ("solos.kestrelon", presetDocument ("<Parameters>" + params + "</Parameters>"));

        // The test starts with band 2 soloed and lets messages run. It then solos band 0 without
        // pumping, so band 0's step is still pending when the load happens.
        for (int band = 0; band < 4; ++band)
            set (ParameterIDs::band (band, BandParameter::solo), band == 2 ? 1.0f : 0.0f);

        KestrelonTest::pumpMessages();
        set (ParameterIDs::band (0, BandParameter::solo), 1.0f); // its step, which keeps band 0, is now queued

        ASSERT_TRUE (manager.loadPreset (file));

        EXPECT_EQ (solos(), c.rightAfterLoad);

        KestrelonTest::pumpMessages();
        EXPECT_EQ (solos(), c.afterTheMessageThreadRan);
    }
}

namespace
{
/** The text in UTF-16 after its byte-order mark, in either byte order. */
std::string utf16 (const juce::String& text, bool bigEndian)
{
    // The byte-order mark comes first in the chosen byte order. A code point at or above 0x10000
    // becomes a surrogate pair; for 0x10400, (0x400 >> 10) = 1 gives 0xd801 and 0x400 & 0x3ff = 0
    // gives 0xdc00. For other code points the second unit is 0 and is skipped.
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";

    for (auto p = text.toUTF16(); ! p.isEmpty(); ++p)
        for (const auto unit : { (juce::uint16) (*p >= 0x10000 ? 0xd800 + ((*p - 0x10000) >> 10) : *p),
                                 (juce::uint16) (*p >= 0x10000 ? 0xdc00 + ((*p - 0x10000) & 0x3ff) : 0) })
            if (unit != 0)
                bytes += bigEndian ? std::string { (char) (unit >> 8), (char) (unit & 0xff) }
                                   : std::string { (char) (unit & 0xff), (char) (unit >> 8) };

    return bytes;
}
} // namespace

TEST_F (PresetFiles, HostileFilesReturnAndChangeNothing)
{
    const auto head = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const auto state = std::string ("<Parameters currentPreset=\"Taken\"><PARAM id=\"inputGain\" value=\"3\"/></Parameters>");

    // Each case pairs a label with the raw bytes written. The zero-character case writes its head
    // in big-endian, then two zero bytes, then the rest with its mark removed by substr (2).
    const std::pair<const char*, std::string> cases[] {
        { "closing tags in a document type, then nesting deep enough to overflow the parser",
          head + "<!DOCTYPE KestrelonPreset [" + repeated ("</>", 100000) + "]><KestrelonPreset version=\"1.0\">"
              + repeated ("<a>", 100000) + repeated ("</a>", 100000) + "</KestrelonPreset>" },
        { "a processing instruction followed by text, on which the parser loops for ever",
          "<KestrelonPreset version=\"1.0\"><?p?>x</KestrelonPreset>" },
        { "invalid UTF-8, which the parser reads past its end",
          "<KestrelonPreset version=\"1.0\">" + state + "</KestrelonPreset" + std::string (16, '\xff') + ">" },
        { "CDATA", "<KestrelonPreset version=\"1.0\">" + state + "<![CDATA[x]]></KestrelonPreset>" },
        { "UTF-16 with a surrogate that has no partner",
          utf16 ("<KestrelonPreset version=\"1.0\">" + juce::String (state) + "</KestrelonPreset>", false) + std::string ("\x00\xd8", 2) },
        { "UTF-16 with a zero character", utf16 ("<KestrelonPreset version=\"1.0\">", true) + std::string (2, '\0')
                                              + utf16 (state + "</KestrelonPreset>", true).substr (2) },
    };

    // Before the cases, the state has a gain edit, band 1 soloed and the name "Kept", all flushed
    // and settled by pumping messages. Values and undo descriptions are snapshotted so each case
    // can show nothing changed.
    editSomething();
    set (ParameterIDs::band (1, BandParameter::solo), 1.0f);
    apvts.state.setProperty (FactoryPresets::currentPresetProperty, "Kept", nullptr);
    apvts.copyState();
    KestrelonTest::pumpMessages();
    const auto valuesBefore = allValues();
    const auto undoBefore = processor.undoManager.getUndoDescriptions();

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        const auto file = writeBytes ("hostile.kestrelon", bytes);
        bool loaded = true;

        // The load runs under a 20 second limit, so a case that never returns fails instead of
        // hanging the test program.
        KestrelonTest::mustReturnWithin (std::chrono::seconds (20), what, [&] { loaded = manager.loadPreset (file); });
        KestrelonTest::pumpMessages();

        EXPECT_FALSE (loaded);
        EXPECT_EQ (allValues(), valuesBefore);
        EXPECT_EQ (currentPreset(), "Kept");
        EXPECT_EQ (processor.undoManager.getUndoDescriptions(), undoBefore);
    }
}

TEST_F (PresetFiles, FilesWithAByteOrderMarkOrInUtf16LoadLikeTheFileSaved)
{
    // Factory preset 12 is applied, a crossover changed, and a name set that holds characters
    // outside ASCII, so the saved file needs character references.
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[12]);
    set (ParameterIDs::crossover2, 1234.0f);
    apvts.state.setProperty (FactoryPresets::currentPresetProperty,
                             juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9d\x84\x9e")), nullptr);
    const auto saved = allValues();
    ASSERT_TRUE (manager.savePreset (folder.getChildFile ("Mine")));
    const auto text = folder.getChildFile ("Mine.kestrelon").loadFileAsString();

    // Hand-edited files carry the name as characters, not as the references the writer uses.
    const auto edited = text.replace ("Caf&#233; &#119070;", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9d\x84\x9e")));
    // The texts must differ, proving the writer used references and the raw characters were
    // substituted.
    ASSERT_NE (edited, text);

    // Each encoding of the same edited text must load to exactly the saved values and name; the
    // last case adds one trailing byte that completes no UTF-16 unit.
    const std::pair<const char*, std::string> cases[] {
        { "UTF-8 with a byte-order mark", "\xef\xbb\xbf" + edited.toStdString() },
        { "UTF-16, little-endian", utf16 (edited, false) },
        { "UTF-16, big-endian", utf16 (edited, true) },
        { "UTF-16 with a trailing odd byte", utf16 (edited, false) + "\n" },
    };

    for (const auto& [what, bytes] : cases)
    {
        SCOPED_TRACE (what);
        // Init is applied before each case and must differ from the saved state, so the load alone
        // has to restore it.
        FactoryPresets::applyPreset (apvts, FactoryPresets::getInitPreset());
        ASSERT_NE (allValues(), saved);

        EXPECT_TRUE (manager.loadPreset (writeBytes ("encoded.kestrelon", bytes)));
        EXPECT_EQ (allValues(), saved);
        EXPECT_EQ (currentPreset(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9d\x84\x9e")));
    }
}
