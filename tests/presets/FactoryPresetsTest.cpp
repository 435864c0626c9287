/*
 * Checks the factory preset table and FactoryPresets::applyPreset against a real processor. The
 * table tests read getPresets and getCategories directly: counts, categories, unique names, values
 * in range, rising crossovers, and a few rows compared field by field with copies typed by hand.
 * The ApplyPreset fixture owns a processor whose undo history starts empty in each test. Its tests
 * check that a preset sets every parameter, switches bypass, solos and mutes off and stores its
 * name in the state's current-preset property. Applying a preset must also make one named undo
 * step that restores the previous values and name, and must bracket each parameter in a gesture of
 * its own. A small second layout checks that missing identifiers are skipped and out-of-range
 * values are clamped.
 */
#include <engine/PluginProcessor.h>
#include <presets/FactoryPresets.h>
#include <support/HostRecorder.h>
#include <support/ParameterValues.h>

#include <gtest/gtest.h>

#include <map>

using namespace Kestrelon;

namespace
{
/** The parameter values a preset should leave, by identifier, in the parameters' own units. */
std::map<juce::String, float> expectedValues (const FactoryPreset& preset)
{
    // Bypass and every band's solo and mute are expected at 0 for every preset, because applying a
    // preset switches them off and the preset struct supplies no value for them.
    std::map<juce::String, float> values {
        { ParameterIDs::inputGain, preset.inputGain },   { ParameterIDs::outputGain, preset.outputGain },
        { ParameterIDs::mix, preset.mix },               { ParameterIDs::bypass, 0.0f },
        { ParameterIDs::crossover1, preset.crossover1 }, { ParameterIDs::crossover2, preset.crossover2 },
        { ParameterIDs::crossover3, preset.crossover3 }, { ParameterIDs::tilt, preset.tilt },
        { ParameterIDs::body, preset.body },             { ParameterIDs::air, preset.air },
    };

    for (int band = 0; band < 4; ++band)
    {
        const auto& b = preset.bands[band];
        values[ParameterIDs::band (band, BandParameter::drive)] = b.drive;
        // The band type is kept as its choice index, so it compares as a float like the other
        // plain values.
        values[ParameterIDs::band (band, BandParameter::type)] = (float) b.type;
        values[ParameterIDs::band (band, BandParameter::output)] = b.output;
        values[ParameterIDs::band (band, BandParameter::feedback)] = b.feedback;
        values[ParameterIDs::band (band, BandParameter::solo)] = 0.0f;
        values[ParameterIDs::band (band, BandParameter::mute)] = 0.0f;
    }

    return values;
}

struct ApplyPreset : ::testing::Test
{
    KestrelonProcessor processor;
    // A reference to the processor's own parameter state, so edits made through either name reach
    // the same parameters.
    juce::AudioProcessorValueTreeState& apvts = processor.apvts;

    void SetUp() override
    {
        // copyState writes any pending parameter values into the state tree first, so the
        // clearUndoHistory that follows leaves no step from construction behind.
        apvts.copyState();
        processor.undoManager.clearUndoHistory();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *apvts.getParameter (id); }

    // The raw value is in the parameter's plain units, such as dB or Hz, not the normalised 0..1
    // value.
    float value (const juce::String& id) { return apvts.getRawParameterValue (id)->load(); }

    void set (const juce::String& id, float plainValue)
    {
        KestrelonTest::setPlainValue (apvts, id, plainValue);
    }

    /** Every parameter to one end of its range, as an edit would leave it. */
    void setEverythingTo (float normalisedValue)
    {
        // A transaction of its own keeps these writes out of whatever undo step comes next.
        processor.undoManager.beginNewTransaction();

        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (normalisedValue);

        // copyState flushes the new values into the state tree now, so they are recorded in this
        // transaction and not picked up by a later one.
        apvts.copyState();
    }

    juce::String currentPreset() { return apvts.state[FactoryPresets::currentPresetProperty].toString(); }

    /** Half the smallest step of the parameter, so a value off by one step fails. */
    float tolerance (const juce::String& id)
    {
        const auto& range = parameter (id).getNormalisableRange();
        // For example, a range stepped by 0.01 gives 0.005, while a continuous range, with an
        // interval of 0, falls back to 1.0e-5.
        return range.interval > 0.0f ? range.interval * 0.5f : 1.0e-5f;
    }

    void expectValues (const FactoryPreset& preset, const char* context)
    {
        // Covers all 34 parameters that expectedValues lists: ten global values plus six for each
        // of the four bands.
        for (const auto& [id, expected] : expectedValues (preset))
            EXPECT_NEAR (value (id), expected, tolerance (id)) << preset.name << ", " << id << ", " << context;
    }
};
} // namespace

// ---- The table --------------------------------------------------------------------------------------------------

TEST (FactoryPresetTable, HoldsFiftyEightPresets)
{
    EXPECT_EQ (FactoryPresets::getPresets().size(), 58u);
}

TEST (FactoryPresetTable, CategoriesAreTheNineInMenuOrder)
{
    const juce::StringArray expected { "Drums", "Bass",     "Vocals",     "Guitars",     "Keys",
                                       "Synths", "Mix Bus", "Master Bus", "Sound Design" };
    EXPECT_EQ (FactoryPresets::getCategories(), expected);
}

TEST (FactoryPresetTable, EachCategoryHoldsItsNumberOfPresets)
{
    // The expected counts are in category order and sum to 58, the table size checked above.
    const std::vector<int> expected { 5, 6, 5, 7, 6, 6, 7, 7, 9 };
    std::vector<int> counts (9, 0);
    int unknown = 0;

    for (const auto& preset : FactoryPresets::getPresets())
    {
        // indexOf returns -1 for a category not in the list; those are counted apart, so a
        // misspelt category fails the test.
        const auto index = FactoryPresets::getCategories().indexOf (preset.category);

        if (index < 0)
            ++unknown;
        else
            ++counts[(size_t) index];
    }

    EXPECT_EQ (counts, expected);
    EXPECT_EQ (unknown, 0);
}

TEST (FactoryPresetTable, NamesAreUniqueAndNeverInit)
{
    // The preset bar finds the preset in use by its name.
    juce::StringArray names;

    for (const auto& preset : FactoryPresets::getPresets())
        names.add (preset.name);

    // Adding "Init" turns any preset named Init into a duplicate; removeDuplicates (false)
    // compares case-sensitively, so names that differ only in case count as distinct.
    names.add ("Init");
    auto unique = names;
    unique.removeDuplicates (false);

    EXPECT_EQ (unique.size(), names.size());
}

TEST (FactoryPresetTable, EveryValueLiesInItsParametersRange)
{
    KestrelonProcessor processor;

    for (const auto& preset : FactoryPresets::getPresets())
    {
        for (const auto& [id, plainValue] : expectedValues (preset))
        {
            // Plain values are compared against the range start and end, both inclusive; this
            // includes each band type's index against its choice range.
            const auto& range = processor.apvts.getParameter (id)->getNormalisableRange();
            EXPECT_GE (plainValue, range.start) << preset.name << ", " << id;
            EXPECT_LE (plainValue, range.end) << preset.name << ", " << id;
        }
    }
}

TEST (FactoryPresetTable, CrossoversRiseFromLowToHigh)
{
    for (const auto& preset : FactoryPresets::getPresets())
    {
        EXPECT_LT (preset.crossover1, preset.crossover2) << preset.name;
        EXPECT_LT (preset.crossover2, preset.crossover3) << preset.name;
    }
}

namespace
{
struct RowCase
{
    // An index into getPresets, checked against the table size before use.
    size_t position;
    FactoryPreset expected;
};

// Rows typed from the table by hand, so a slip in the source table shows up here.
const RowCase rowCases[] {
    { 0, { "Warm Tape", "Mix Bus", 0.0f, 0.0f, 1.0f, 200.0f, 1000.0f, 5000.0f,
           { { 0.15f, 0, 0.0f, 0.0f }, { 0.12f, 0, 0.0f, 0.0f }, { 0.1f, 0, 0.0f, 0.0f }, { 0.08f, 0, 0.0f, 0.0f } },
           0.0f, 0.55f, 0.52f,
           "Broad tape warmth across a mix; use Output to compare this stronger colour." } },
    { 9, { "Fold & Shape", "Synths", 1.0f, -3.0f, 0.85f, 180.0f, 1000.0f, 5500.0f,
           { { 0.3f, 5, 0.0f, 0.05f }, { 0.5f, 5, 0.0f, 0.1f }, { 0.55f, 5, 0.0f, 0.08f }, { 0.35f, 5, -1.0f, 0.0f } },
           0.0f, 0.5f, 0.55f,
           "Wavefolding across the spectrum for synth harmonic reshaping." } },
    { 16, { "Drum Room Crush", "Drums", 0.0f, -0.2f, 0.45f, 150.0f, 700.0f, 4200.0f,
            { { 0.16f, 0, -5.6f, 0.0f }, { 0.38f, 3, -18.6f, 0.04f }, { 0.45f, 2, -12.8f, 0.03f }, { 0.14f, 0, -6.7f, 0.0f } },
            0.0f, 0.58f, 0.42f,
            "Dense room-mic grit blended with the original attack." } },
    { 41, { "Arp Sparkle", "Synths", 0.0f, 0.0f, 1.0f, 180.0f, 1800.0f, 7000.0f,
            { { 0.03f, 0, -3.6f, 0.0f }, { 0.09f, 0, -4.2f, 0.0f }, { 0.12f, 1, -1.7f, 0.0f }, { 0.48f, 4, 0.6f, 0.0f } },
            0.0f, 0.47f, 0.55f,
            "Fine digital texture on high arpeggio notes with a gently coloured midrange." } },
    { 57, { "Parallel Feedback", "Sound Design", 0.0f, -0.3f, 0.35f, 180.0f, 950.0f, 4800.0f,
            { { 0.06f, 0, -4.6f, 0.0f }, { 0.3f, 1, -6.4f, 0.22f }, { 0.28f, 0, -8.7f, 0.18f }, { 0.06f, 0, -5.6f, 0.0f } },
            0.0f, 0.52f, 0.45f,
            "Blend a resonant, feedback-rich middle band underneath the original signal." } },
};

// gtest calls this to print a test parameter, so a failing row is named by its index and preset
// name rather than by its bytes.
void PrintTo (const RowCase& rowCase, std::ostream* os)
{
    *os << rowCase.position << " " << rowCase.expected.name;
}

struct FactoryPresetRow : ::testing::TestWithParam<RowCase> {};
} // namespace

TEST_P (FactoryPresetRow, MatchesTheTable)
{
    const auto& [position, expected] = GetParam();
    ASSERT_LT (position, FactoryPresets::getPresets().size());
    const auto& preset = FactoryPresets::getPresets()[position];

    EXPECT_STREQ (preset.name, expected.name);
    EXPECT_STREQ (preset.category, expected.category);
    EXPECT_STREQ (preset.description, expected.description);

    // Both sides pass through expectedValues, so the comparison covers exactly the fields that
    // feed parameters, with exact float equality, and a digit slip in either copy fails.
    const auto actualValues = expectedValues (preset);
    const auto expectedByID = expectedValues (expected);

    for (const auto& [id, plainValue] : expectedByID)
        EXPECT_EQ (actualValues.at (id), plainValue) << expected.name << ", " << id;
}

// Runs MatchesTheTable once for each of the five rows typed by hand, including the first at 0 and
// the last at 57.
INSTANTIATE_TEST_SUITE_P (SomeRows, FactoryPresetRow, ::testing::ValuesIn (rowCases));

// ---- applyPreset ------------------------------------------------------------------------------------------------

TEST_F (ApplyPreset, SetsEveryParameterOfEveryPresetFromEitherEndOfTheRanges)
{
    // Starting from both ends means no preset value can pass by already being there.
    for (const auto& preset : FactoryPresets::getPresets())
    {
        // Starts from the bottom of every range, then from the top, for all 58 presets.
        setEverythingTo (0.0f);
        FactoryPresets::applyPreset (apvts, preset);
        expectValues (preset, "from the bottom");

        setEverythingTo (1.0f);
        FactoryPresets::applyPreset (apvts, preset);
        expectValues (preset, "from the top");
    }
}

TEST_F (ApplyPreset, RecordsTheNameInCurrentPreset)
{
    // Index 16 is the row checked above as "Drum Room Crush".
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[16]);
    EXPECT_EQ (currentPreset(), "Drum Room Crush");
}

TEST_F (ApplyPreset, SwitchesBypassSolosAndMutesOff)
{
    processor.undoManager.beginNewTransaction();
    // All switched on inside one transaction, so together they form a single earlier step.
    set (ParameterIDs::bypass, 1.0f);
    set (ParameterIDs::band (2, BandParameter::solo), 1.0f);
    set (ParameterIDs::band (0, BandParameter::mute), 1.0f);
    set (ParameterIDs::band (3, BandParameter::mute), 1.0f);

    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);

    EXPECT_EQ (value (ParameterIDs::bypass), 0.0f);

    for (int band = 0; band < 4; ++band)
    {
        EXPECT_EQ (value (ParameterIDs::band (band, BandParameter::solo)), 0.0f) << band;
        EXPECT_EQ (value (ParameterIDs::band (band, BandParameter::mute)), 0.0f) << band;
    }
}

TEST_F (ApplyPreset, UndoSwitchesBypassSolosAndMutesBackOn)
{
    processor.undoManager.beginNewTransaction();
    set (ParameterIDs::bypass, 1.0f);
    set (ParameterIDs::band (2, BandParameter::solo), 1.0f);
    set (ParameterIDs::band (1, BandParameter::mute), 1.0f);

    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);
    // Undo must bring back every switch that the preset turned off.
    ASSERT_TRUE (processor.undoManager.undo());

    EXPECT_EQ (value (ParameterIDs::bypass), 1.0f);
    EXPECT_EQ (value (ParameterIDs::band (2, BandParameter::solo)), 1.0f);
    EXPECT_EQ (value (ParameterIDs::band (1, BandParameter::mute)), 1.0f);
}

TEST_F (ApplyPreset, IsOneUndoStepNamedAfterThePreset)
{
    // The fixture's cleared history leaves the preset as the only step, so one undo must empty the
    // history.
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Load preset: Warm Tape");
    EXPECT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the preset left more than one step";
}

TEST_F (ApplyPreset, OneUndoRestoresEveryValueAndThePreviousName)
{
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[16]);
    // Clearing here leaves the name "Drum Room Crush" in the state with no undo step for it.
    processor.undoManager.clearUndoHistory();

    // Every parameter goes to the top of its range, so the preset has to change each one.
    setEverythingTo (1.0f);
    std::map<juce::String, float> before;

    // Keeps the plain value of each ranged parameter under its identifier.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            before[ranged->paramID] = value (ranged->paramID);

    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);
    ASSERT_TRUE (processor.undoManager.undo());

    // One undo must bring every value back, and the earlier name as well.
    for (const auto& [id, expected] : before)
        EXPECT_EQ (value (id), expected) << id;

    EXPECT_EQ (currentPreset(), "Drum Room Crush");
}

TEST_F (ApplyPreset, UndoOfTheFirstPresetLeavesNoName)
{
    // A fresh processor has no current-preset property, and undo must remove it again rather than
    // leave an empty name.
    ASSERT_FALSE (apvts.state.hasProperty (FactoryPresets::currentPresetProperty));
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);

    ASSERT_TRUE (processor.undoManager.undo());

    EXPECT_FALSE (apvts.state.hasProperty (FactoryPresets::currentPresetProperty));
}

TEST_F (ApplyPreset, AnEditJustBeforeKeepsItsOwnUndoStep)
{
    // As a knob's attachment does: a new transaction, then a change the parameter state has not written yet.
    processor.undoManager.beginNewTransaction();
    // set does not call copyState, so this change is not yet in the state tree when applyPreset
    // runs; the test passes only if the preset's step does not take in this pending edit.
    set (ParameterIDs::band (0, BandParameter::drive), 0.7f);

    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_NEAR (value (ParameterIDs::band (0, BandParameter::drive)), 0.7f, 1.0e-6f) << "the first undo reverts the preset only";

    ASSERT_TRUE (processor.undoManager.undo());
    // 0.0 is the value the fresh processor started with for this drive.
    EXPECT_EQ (value (ParameterIDs::band (0, BandParameter::drive)), 0.0f) << "the second undo reverts the edit";
}

TEST_F (ApplyPreset, TheSamePresetAgainAddsNoUndoStep)
{
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);
    processor.undoManager.clearUndoHistory();

    // Applying the same preset again changes no value, and it must leave no undo entry.
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);

    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ApplyPreset, TheNextChangeDoesNotJoinThePresetsStep)
{
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[0]);

    // A change written with no transaction begun of its own, as host automation is.
    set (ParameterIDs::tilt, 0.5f);
    // copyState writes the tilt change into the tree, so the undo manager records it.
    apvts.copyState();

    // This single undo must revert only tilt; the name staying "Warm Tape" shows that the later
    // change did not join the preset's step.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (currentPreset(), "Warm Tape") << "the undo took the preset away with the later change";
}

TEST_F (ApplyPreset, BracketsEachParameterInItsOwnGestureInLayoutOrder)
{
    // The recorder collects begin, change and end events as strings, in the order the processor
    // reports them.
    KestrelonTest::HostRecorder host (processor);
    FactoryPresets::applyPreset (apvts, FactoryPresets::getPresets()[4]);

    juce::StringArray expected;

    // The expected sequence follows getParameters order, with a full begin, change and end triple
    // for each parameter before the next one begins.
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID;
        expected.addArray ({ "begin " + id, "change " + id, "end " + id });
    }

    // 34 parameters give 102 expected events.
    ASSERT_EQ (processor.getParameters().size(), 34);
    EXPECT_EQ (host.events, expected);
}

TEST_F (ApplyPreset, InitResetsEveryParameterToItsDefault)
{
    setEverythingTo (1.0f);
    FactoryPresets::applyPreset (apvts, FactoryPresets::getInitPreset());

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        // convertFrom0to1 turns the normalised default into plain units so it can be compared with
        // the raw value.
        const auto expected = ranged->convertFrom0to1 (ranged->getDefaultValue());
        EXPECT_NEAR (value (ranged->paramID), expected, tolerance (ranged->paramID)) << ranged->paramID;
    }

    // The Init preset records its name like any other preset.
    EXPECT_EQ (currentPreset(), "Init");
}

namespace
{
/** A layout with a few of the product's identifiers only, and no undo manager. */
struct PartialProcessor : juce::AudioProcessor
{
    // With no undo manager, applyPreset has to work without one.
    juce::AudioProcessorValueTreeState apvts { *this, nullptr, "Parameters", createLayout() };

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        // The defaults differ from what the preset sets (mix 0.3, band 4 mute on), so each check
        // can tell that the preset reached the parameter.
        return { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "Mix",
                                                              juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), 0.3f),
                 std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "band1_type", 1 }, "Band 2 Type",
                                                               juce::StringArray { "Tape", "Tube", "Overdrive",
                                                                                   "Fuzz", "Digital", "Wavefolder" },
                                                               0),
                 std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "band3_mute", 1 }, "Band 4 Mute", true),
                 std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "tilt", 1 }, "Tilt",
                                                              juce::NormalisableRange<float> (-1.0f, 1.0f, 0.01f), 0.0f) };
    }

    // The other AudioProcessor overrides are empty stubs; only the parameter state is used.
    const juce::String getName() const override { return "Partial"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

TEST (ApplyPresetToAnotherLayout, SkipsMissingIdentifiersAndSetsTheOthersAndTheName)
{
    PartialProcessor processor;
    const auto& crunch = FactoryPresets::getPresets()[4]; // mix 1, band 1 Overdrive, tilt 0.1

    // The preset also names parameters that this layout lacks, and the call must skip them.
    FactoryPresets::applyPreset (processor.apvts, crunch);

    EXPECT_NEAR (processor.apvts.getRawParameterValue ("mix")->load(), 1.0f, 1.0e-6f);
    // This layout's choice list has Overdrive at index 2, and the stored index is compared with
    // SaturationType::Overdrive.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band1_type")->load(), (float) SaturationType::Overdrive);
    // band3_mute started true and must be switched off, as the product's mutes are.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band3_mute")->load(), 0.0f);
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("tilt")->load(), 0.1f, 1.0e-6f);
    EXPECT_EQ (processor.apvts.state[FactoryPresets::currentPresetProperty].toString(), "Guitar Crunch");
}

TEST (ApplyPresetToAnotherLayout, ClampsAValueOutsideTheRangeAndSnapsATypeOutsideTheChoices)
{
    PartialProcessor processor;
    auto preset = FactoryPresets::getInitPreset();
    // A copy of the Init preset pushed out of range: mix 7 over a 0..1 range, tilt -3 under -1,
    // and type 42 past the six choices.
    preset.mix = 7.0f;
    preset.tilt = -3.0f;
    preset.bands[1].type = 42;

    FactoryPresets::applyPreset (processor.apvts, preset);

    // Clamped to the range ends: mix to 1 and tilt to -1.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 1.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("tilt")->load(), -1.0f);
    // Index 42 lands on the last choice, Wavefolder, at index 5.
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band1_type")->load(), (float) SaturationType::Wavefolder);
}
