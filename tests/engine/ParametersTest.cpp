/*
 * Tests the processor's parameter layout and value texts. They check the count and host order of
 * the thirty-four parameters, the identifier helpers, ranges and defaults, the texts shown for
 * values, and how typed text parses back into clamped, snapped values. Most tests use a
 * LayoutFixture, which holds a fresh KestrelonProcessor; each parameter is fetched by ID from its
 * apvts and called through the interface a host uses. The last test runs audio through a
 * ProcessorFixture after non-finite texts are typed, and checks that nothing non-finite reaches
 * the output samples or the saved state.
 */
#include <engine/Parameters.h>
#include <engine/PluginProcessor.h>
#include <support/ProcessorFixture.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Kestrelon;

namespace
{
// Each test gets its own processor, so a value written by one test is never seen by another.
struct LayoutFixture : ::testing::Test
{
    KestrelonProcessor processor;

    // A missing ID records a failure that names the ID, so the message shows which table entry was
    // unknown.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }
};

struct TextCase
{
    const char* id;
    float plainValue;
    const char* text;
};

// One row of a parsing table: the text typed for parameter id and the plain value, in the
// parameter's own units, it must give after clamping and snapping.
struct ParseCase
{
    const char* id;
    const char* text;
    float plainValue;
};
} // namespace

// The expected order is seven global parameters, then six per band for bands 0 to 3, then the
// three tone controls: 7 + 24 + 3 = 34. For example, band1_feedback sits at 7 + 6 + 3 = 16.
TEST_F (LayoutFixture, HasThirtyFourParametersInHostOrder)
{
    juce::StringArray expected { "inputGain", "outputGain", "mix", "bypass", "crossover1", "crossover2", "crossover3" };

    for (int band = 0; band < 4; ++band)
        for (auto* suffix : { "_drive", "_type", "_output", "_feedback", "_solo", "_mute" })
            expected.add ("band" + juce::String (band) + suffix);

    expected.addArray (juce::StringArray { "tilt", "body", "air" });

    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 34);

    for (int i = 0; i < parameters.size(); ++i)
    {
        // The bare host interface has no ID, so each parameter is cast to the WithID base; a
        // failed cast stops the test before it is dereferenced.
        const auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withID, nullptr);
        EXPECT_EQ (withID->getParameterID(), expected[i]) << "at index " << i;
        EXPECT_EQ (withID->getVersionHint(), 1);
        EXPECT_TRUE (withID->getLabel().isEmpty());
        EXPECT_EQ (withID->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }

    // Display names count bands from one while IDs count from zero: index 7 is band0_drive, shown
    // as "Band 1 Drive".
    EXPECT_EQ (parameters[7]->getName (100), "Band 1 Drive");
    EXPECT_EQ (parameters[30]->getName (100), "Band 4 Mute");
    EXPECT_EQ (parameters[16]->getName (100), "Band 2 Feedback");
}

TEST_F (LayoutFixture, IdentifierHelpersSpellTheLayoutsIdentifiers)
{
    struct Case
    {
        BandParameter parameter;
        const char* suffix;
    };

    const Case cases[] { { BandParameter::drive, "_drive" },       { BandParameter::type, "_type" },
                         { BandParameter::output, "_output" },     { BandParameter::feedback, "_feedback" },
                         { BandParameter::solo, "_solo" },         { BandParameter::mute, "_mute" } };
    // If a band parameter is added, numBandParameters grows and this assertion fails until the
    // table lists its suffix.
    ASSERT_EQ ((int) std::size (cases), Parameters::numBandParameters);

    for (int band = 0; band < 4; ++band)
        for (const auto& c : cases)
            EXPECT_EQ (ParameterIDs::band (band, c.parameter), "band" + juce::String (band) + c.suffix);

    // The crossover helper takes a zero-based index but spells one-based IDs.
    EXPECT_EQ (ParameterIDs::crossover (0), "crossover1");
    EXPECT_EQ (ParameterIDs::crossover (1), "crossover2");
    EXPECT_EQ (ParameterIDs::crossover (2), "crossover3");

    juce::StringArray layoutOrder;

    for (const auto* p : processor.getParameters())
        layoutOrder.add (dynamic_cast<const juce::AudioProcessorParameterWithID&> (*p).getParameterID());

    // identifiers() must give the same IDs in the same order as the processor exposes them to the
    // host.
    EXPECT_EQ (Parameters::identifiers(), layoutOrder);
}

TEST_F (LayoutFixture, RangesMatchTheLayoutTable)
{
    struct Case
    {
        const char* id;
        float start, end, interval, skew, defaultValue;
    };

    // Only the crossovers are skewed (0.3); every other range here is linear, with skew 1.
    const Case cases[] {
        { "inputGain", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f },   { "outputGain", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f },
        { "mix", 0.0f, 1.0f, 0.01f, 1.0f, 1.0f },           { "crossover1", 20.0f, 2000.0f, 1.0f, 0.3f, 200.0f },
        { "crossover2", 200.0f, 8000.0f, 1.0f, 0.3f, 1000.0f }, { "crossover3", 1000.0f, 20000.0f, 1.0f, 0.3f, 5000.0f },
        { "band2_drive", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f },   { "band2_output", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f },
        { "band2_feedback", 0.0f, 1.0f, 0.01f, 1.0f, 0.0f }, { "tilt", -1.0f, 1.0f, 0.01f, 1.0f, 0.0f },
        { "body", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },          { "air", 0.0f, 1.0f, 0.01f, 1.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        const auto& range = p.getNormalisableRange();
        EXPECT_EQ (range.start, c.start) << c.id;
        EXPECT_EQ (range.end, c.end) << c.id;
        EXPECT_EQ (range.interval, c.interval) << c.id;
        EXPECT_EQ (range.skew, c.skew) << c.id;
        EXPECT_FALSE (range.symmetricSkew) << c.id;
        // The default is normalised, so it is turned back into plain units first; EXPECT_FLOAT_EQ
        // allows for the rounding of that round trip.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), c.defaultValue) << c.id;
    }
}

TEST_F (LayoutFixture, DefaultValuesReadAsTheirValueTexts)
{
    // These rows pin the text formats: one decimal for dB, whole percent, plain Hz for the first
    // two crossovers, kHz with one decimal for the third, the choice name for types and Off for
    // switches.
    const std::pair<const char*, const char*> cases[] {
        { "inputGain", "0.0 dB" }, { "outputGain", "0.0 dB" }, { "band3_output", "0.0 dB" }, { "mix", "100%" },
        { "band0_drive", "0%" },   { "band1_feedback", "0%" }, { "tilt", "0%" },           { "body", "50%" },
        { "air", "50%" },          { "crossover1", "200 Hz" }, { "crossover2", "1000 Hz" }, { "crossover3", "5.0 kHz" },
        { "band0_type", "Tape" },  { "band3_type", "Tape" },   { "bypass", "Off" },        { "band2_solo", "Off" },
    };

    for (const auto& [id, text] : cases)
    {
        auto& p = parameter (id);
        EXPECT_EQ (p.getText (p.getDefaultValue(), 1024), text) << id;
    }
}

TEST (ValueText, DecibelPercentHertzAndKilohertzTexts)
{
    using Text = juce::String (*) (float);

    struct Case
    {
        Text toText;
        float plainValue;
        const char* text;
    };

    // The signs differ by format: -0.04 keeps its minus as "-0.0 dB", but -0.004 reads "0%". Hertz
    // drops the fraction, so 200.7 gives "200 Hz", and the kilohertz text falls back to Hz below
    // 1000, giving "999 Hz" for 999.9.
    const Case cases[] {
        { Parameters::decibelText, 0.0f, "0.0 dB" },       { Parameters::decibelText, -3.5f, "-3.5 dB" },
        { Parameters::decibelText, -0.04f, "-0.0 dB" },    { Parameters::decibelText, 24.0f, "24.0 dB" },
        { Parameters::percentText, 1.0f, "100%" },         { Parameters::percentText, 0.5f, "50%" },
        { Parameters::percentText, -1.0f, "-100%" },       { Parameters::percentText, -0.004f, "0%" },
        { Parameters::hertzText, 200.0f, "200 Hz" },       { Parameters::hertzText, 200.7f, "200 Hz" },
        { Parameters::kilohertzText, 5000.0f, "5.0 kHz" }, { Parameters::kilohertzText, 1500.0f, "1.5 kHz" },
        { Parameters::kilohertzText, 20000.0f, "20.0 kHz" }, { Parameters::kilohertzText, 1000.0f, "1.0 kHz" },
        { Parameters::kilohertzText, 999.9f, "999 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.toText (c.plainValue), c.text) << c.plainValue;
}

TEST_F (LayoutFixture, TextToValueClampsAndSnaps)
{
    // Units are optional and spaces around the number are accepted. Out-of-range text clamps, so
    // "30 dB" gives 24. Unparsable text reads as 0 and then clamps, so "abc" gives 0 for inputGain
    // but 20, the range start, for crossover1. A kHz suffix scales by 1000.
    const ParseCase cases[] {
        { "inputGain", "-6 dB", -6.0f },       { "inputGain", "  -6.5", -6.5f },       { "inputGain", "30 dB", 24.0f },
        { "inputGain", "abc", 0.0f },          { "crossover1", "abc", 20.0f },         { "crossover1", "250 Hz", 250.0f },
        { "mix", "50%", 0.5f },                { "mix", "50", 0.5f },                  { "mix", "0.5", 0.01f },
        { "tilt", "-100%", -1.0f },            { "crossover3", "5.0 kHz", 5000.0f },   { "crossover3", "5000", 5000.0f },
        { "crossover3", "5000 Hz", 5000.0f },  { "crossover3", "20.0 kHz", 20000.0f }, { "crossover3", "1.0 kHz ", 1000.0f },
        { "crossover3", "2.5 kHz", 2500.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        // Results are compared in plain units within 1e-4, since the parsed value comes back
        // normalised.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.plainValue, 1.0e-4f) << c.id << " \"" << c.text << "\"";
    }

    // The bare parser reads a bare number as percent; only snapping to the interval makes it 0.01.
    EXPECT_FLOAT_EQ (Parameters::percentValue ("0.5"), 0.005f);
}

// Values are compared as texts rather than numbers: snapping and one-decimal formatting make exact
// value equality too strict, but the text shown must survive a parse.
TEST_F (LayoutFixture, EveryFloatTextParsesBackToItsValue)
{
    for (auto* p : processor.getParameters())
    {
        auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (p);

        // Choice and boolean parameters are skipped; their texts are names, not numbers.
        if (floatParameter == nullptr)
            continue;

        // The calls go through the base class, the interface a host calls them through.
        auto& asHostSeesIt = static_cast<juce::AudioProcessorParameter&> (*floatParameter);

        for (auto normalised : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const auto text = asHostSeesIt.getText (normalised, 1024);
            const auto back = asHostSeesIt.getValueForText (text);
            EXPECT_EQ (asHostSeesIt.getText (back, 1024), text) << floatParameter->getParameterID();
        }
    }
}

TEST_F (LayoutFixture, BandTypeOffersTheSixCurvesFromTapeAndReadsAsTheirIndex)
{
    auto* type = dynamic_cast<juce::AudioParameterChoice*> (&parameter ("band1_type"));
    ASSERT_NE (type, nullptr);
    // Six curves, with Tape at index 0 as the default.
    EXPECT_EQ (type->choices, juce::StringArray ({ "Tape", "Tube", "Overdrive", "Fuzz", "Digital", "Wavefolder" }));
    EXPECT_EQ (type->getIndex(), 0);

    // The enum value of Fuzz, 3, is normalised before writing; the raw apvts value must then hold
    // the index 3, not the normalised value.
    type->setValueNotifyingHost (type->convertTo0to1 ((float) SaturationType::Fuzz));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band1_type")->load(), 3.0f);
}

TEST_F (LayoutFixture, BooleanParametersReadBackExactlyZeroOrOne)
{
    struct Case
    {
        float written, expected;
    };

    // Written values at or above 0.5 read back as exactly 1, values below read as 0, and NaN reads
    // as 0.
    const Case cases[] { { 0.3f, 0.0f }, { 0.4999f, 0.0f }, { 0.5f, 1.0f }, { 0.7f, 1.0f }, { 1.0f, 1.0f },
                         { std::numeric_limits<float>::quiet_NaN(), 0.0f } };

    for (auto* id : { "bypass", "band0_solo", "band3_mute" })
    {
        for (const auto& c : cases)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (c.written);
            EXPECT_EQ (p.getValue(), c.expected) << id << " after " << c.written;
            // The raw atomic value that the processor reads has to agree with getValue.
            EXPECT_EQ (processor.apvts.getRawParameterValue (id)->load(), c.expected) << id << " after " << c.written;
            // Each case starts again from off.
            p.setValueNotifyingHost (0.0f);
        }
    }
}

TEST_F (LayoutFixture, TypedTextsWithoutAFiniteNumberEndInsideTheRange)
{
    struct Case
    {
        const char* text;
        const char* readsAs; // the text whose value it must give
    };

    // Every text without a finite number must give the same normalised value as a plain finite
    // text. NaN forms, with or without trailing digits or units, read as 0. Infinities and
    // overflowing exponents read as plus or minus 1e30, which then clamps to the range end.
    // Underflow reads as 0, and leading zeros in an exponent don't overflow:
    // "1e0000000000000000002" reads as 100.
    const Case cases[] {
        { "nan", "0" },   { "NaN", "0" },       { "-nan", "0" },          { "nan1", "0" },
        { "nan 0", "0" }, { "nan5", "0" },      { "nan kHz", "0" },       { "inf", "1e30" },
        { "+inf", "1e30" }, { "-inf", "-1e30" }, { "1e9999999999", "1e30" }, { "-1e9999999999 dB", "-1e30" },
        { "1e300", "1e30" }, { "-1e300", "-1e30" }, { "1e0000000000000000002", "100" }, { "1e-9999999999", "0" },
        { "inf kHz", "1e30" },
    };

    // Every float parameter is checked, so each range's clamping of these values is covered.
    for (auto* p : processor.getParameters())
    {
        auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (p);

        if (floatParameter == nullptr)
            continue;

        auto& asHostSeesIt = static_cast<juce::AudioProcessorParameter&> (*floatParameter);

        for (const auto& c : cases)
        {
            const auto value = asHostSeesIt.getValueForText (c.text);
            // The normalised result itself must be finite before it is compared.
            EXPECT_TRUE (std::isfinite (value)) << floatParameter->getParameterID() << " \"" << c.text << "\"";
            EXPECT_EQ (value, asHostSeesIt.getValueForText (c.readsAs)) << floatParameter->getParameterID() << " \"" << c.text << "\"";
        }
    }
}

TEST (TypedValues, NotANumberTypedByTheHostNeverReachesTheAudioOrTheSavedState)
{
    KestrelonTest::ProcessorFixture fixture;
    auto& processor = fixture.processor;

    // Four kinds of parameter get a typed non-finite text: a gain, the bipolar tilt, a band drive
    // and a kHz crossover.
    for (const auto& [id, text] : { std::pair { "outputGain", "-nan" }, std::pair { "tilt", "inf" },
                                    std::pair { "band2_drive", "nan" }, std::pair { "crossover3", "nan kHz" } })
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
    }

    juce::AudioBuffer<float> buffer (2, 4096);
    // A fixed seed gives the same noise, between -1 and 1, on every run.
    juce::Random random (3);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    fixture.process (buffer);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "channel " << channel << " sample " << i;

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    // The case-insensitive search also catches "NaN", "-nan", "inf" and "Infinity" in the saved
    // blob.
    EXPECT_FALSE (blob.toString().containsIgnoreCase ("nan"));
    EXPECT_FALSE (blob.toString().containsIgnoreCase ("inf"));
}
