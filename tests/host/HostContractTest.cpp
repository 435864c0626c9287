/*
 * Checks what a host sees of the built bundle through the command-line host: identity and class
 * IDs, the program list, accepted bus layouts, parameter order, names and defaults, state round
 * trips, messages for bad arguments, and values typed as text. The JSON that the "info" command
 * prints is fetched once and shared by the tests that read it. The other tests drive "render" and
 * then compare the saved state XML, where each parameter is a child element with an "id" attribute
 * and a "value" attribute in plain units.
 */
#include "HostRunner.h"

using namespace KestrelonTest;

namespace
{
/** The host's view of the plug-in, read once for all tests here. */
const juce::var& pluginInfo()
{
    // The static is initialised on the first call only, so the host runs once per test process; a
    // failed run is reported against whichever test asked first, and the JSON from that run serves
    // every later test.
    static const juce::var info = [] {
        const auto run = runHost ({ "info", bundlePath().getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return juce::JSON::parse (run.output);
    }();

    return info;
}

juce::var parameterWithIdentifier (const juce::String& identifier)
{
    // Returns the first entry whose "identifier" matches, or a void var when none does, which the
    // caller's isObject check turns into a failure.
    for (const auto& p : *pluginInfo()["parameters"].getArray())
        if (p["identifier"].toString() == identifier)
            return p;

    return {};
}
} // namespace

TEST (HostContract, IdentityAndClassIDs)
{
    const auto& info = pluginInfo();
    EXPECT_EQ (info["name"].toString(), "Kestrelon");
    EXPECT_EQ (info["vendor"].toString(), "Kestrelon");
    EXPECT_EQ (info["version"].toString(), "1.0.5");
    EXPECT_EQ (info["category"].toString(), "Fx");

    juce::StringArray classIDs;

    // Every class in the bundle must report the "Fx" subcategory, not only the two checked by ID
    // below.
    for (const auto& c : *info["classes"].getArray())
    {
        classIDs.add (c["cid"].toString());
        EXPECT_EQ (c["subCategories"].toString(), "Fx");
    }

    // Words: the framework's class word, then "Krvq" and "Krvl".
    EXPECT_TRUE (classIDs.contains ("ABCDEF019182FAEB4B7276714B72766C")) << classIDs.joinIntoString (" ");
    // Both IDs must be present; the bundle may list other classes as well.
    EXPECT_TRUE (classIDs.contains ("ABCDEF011234ABCD4B7276714B72766C")) << classIDs.joinIntoString (" ");
}

TEST (HostContract, TheOneProgramHasANameInTheProgramListHostsRead)
{
    const auto& unitInfo = pluginInfo()["unitInfo"];
    const auto* lists = unitInfo["programLists"].getArray();
    ASSERT_NE (lists, nullptr) << juce::JSON::toString (unitInfo);
    // There must be exactly one program list, and it must hold exactly one program, named
    // "Default".
    ASSERT_EQ (lists->size(), 1);

    const auto& list = lists->getReference (0);
    EXPECT_EQ (list["name"].toString(), "Factory Presets");
    EXPECT_EQ ((int) list["programCount"], 1);
    const auto* programs = list["programs"].getArray();
    ASSERT_NE (programs, nullptr);
    ASSERT_EQ (programs->size(), 1);
    EXPECT_EQ (programs->getReference (0).toString(), "Default");

    // The root unit points the host at that list.
    const auto* units = unitInfo["units"].getArray();
    ASSERT_NE (units, nullptr);
    ASSERT_FALSE (units->isEmpty());
    // The first entry in the units array is the one compared; its programListId must equal the
    // list's id.
    EXPECT_EQ ((int) units->getReference (0)["programListId"], (int) list["id"]);
}

TEST (HostContract, HostSeesOnlyMatchingMonoOrStereoLayoutsAccepted)
{
    const auto& layouts = pluginInfo()["layouts"];
    // A missing key also reads as false, so the false checks pass whether the host reports the
    // layout as rejected or leaves it out.
    EXPECT_TRUE ((bool) layouts["mono/mono"]);
    EXPECT_TRUE ((bool) layouts["stereo/stereo"]);
    EXPECT_FALSE ((bool) layouts["mono/stereo"]);
    EXPECT_FALSE ((bool) layouts["5.1/5.1"]);
}

TEST (HostContract, ThirtyFourParametersThenTheHostBypass)
{
    const auto* parameters = pluginInfo()["parameters"].getArray();
    ASSERT_NE (parameters, nullptr);
    // The loop checks identifiers on the 34 plug-in parameters only; index 34 is the host-facing
    // bypass, expected under the identifier "byps" and the name "Bypass".
    ASSERT_EQ (parameters->size(), 35);

    for (int i = 0; i < 34; ++i)
        EXPECT_TRUE (parameters->getReference (i)["identifier"].toString().isNotEmpty()) << "index " << i;

    EXPECT_EQ (parameters->getReference (0)["identifier"].toString(), "inputGain");
    // Indices 7 to 30 span 24 entries, six per band over four bands, so band0_drive at 7 and
    // band3_mute at 30 fix where the band block sits, and air at 33 closes the globals.
    EXPECT_EQ (parameters->getReference (7)["identifier"].toString(), "band0_drive");
    EXPECT_EQ (parameters->getReference (30)["identifier"].toString(), "band3_mute");
    EXPECT_EQ (parameters->getReference (33)["identifier"].toString(), "air");
    EXPECT_EQ (parameters->getReference (34)["identifier"].toString(), "byps");
    EXPECT_EQ (parameters->getReference (34)["name"].toString(), "Bypass");
}

TEST (HostContract, NamesDefaultsAndDefaultTexts)
{
    struct Case
    {
        const char* identifier;
        const char* name;
        double defaultValue;
        const char* defaultText;
        int numSteps; // 0: continuous
    };

    // A negative defaultValue skips the normalised-default check; the three crossovers use it, so
    // their defaults are checked through defaultText only.
    const Case cases[] {
        { "inputGain", "Input Gain", 0.5, "0.0 dB", 0 },
        { "outputGain", "Output Gain", 0.5, "0.0 dB", 0 },
        { "mix", "Mix", 1.0, "100%", 0 },
        { "bypass", "Bypass", 0.0, "Off", 2 },
        { "crossover1", "Crossover 1", -1, "200 Hz", 0 },
        { "crossover2", "Crossover 2", -1, "1000 Hz", 0 },
        { "crossover3", "Crossover 3", -1, "5.0 kHz", 0 },
        { "band0_drive", "Band 1 Drive", 0.0, "0%", 0 },
        { "band1_type", "Band 2 Type", 0.0, "Tape", 6 },
        { "band2_output", "Band 3 Output", 0.5, "0.0 dB", 0 },
        { "band3_feedback", "Band 4 Feedback", 0.0, "0%", 0 },
        { "band2_solo", "Band 3 Solo", 0.0, "Off", 2 },
        { "band3_mute", "Band 4 Mute", 0.0, "Off", 2 },
        { "tilt", "Tilt", 0.5, "0%", 0 },
        { "body", "Body", 0.5, "50%", 0 },
        { "air", "Air", 0.5, "50%", 0 },
    };

    for (const auto& c : cases)
    {
        const auto p = parameterWithIdentifier (c.identifier);
        ASSERT_TRUE (p.isObject()) << c.identifier;
        EXPECT_EQ (p["name"].toString(), c.name);
        EXPECT_EQ (p["defaultText"].toString(), c.defaultText) << c.identifier;

        if (c.defaultValue >= 0)
        {
            // defaultValue is the normalised 0..1 value, so 0.0 dB reads 0.5 for the gains and Mix
            // at 100% reads 1.0.
            EXPECT_NEAR ((double) p["defaultValue"], c.defaultValue, 1.0e-6) << c.identifier;
        }

        // Any count above 1000 is taken as continuous; a stepped parameter must report a small
        // count, and then exactly the listed one, e.g. 2 for the on/off switches and 6 for the
        // type choice.
        EXPECT_EQ ((int) p["numSteps"] > 1000, c.numSteps == 0) << c.identifier;

        if (c.numSteps > 0)
        {
            EXPECT_EQ ((int) p["numSteps"], c.numSteps) << c.identifier;
        }
    }
}

TEST (HostContract, StateSavedWithChangesComesBackInAFreshInstance)
{
    const auto dir = scratchDirectory();
    const auto state = dir.getChildFile ("changed.state");
    // Values are given as a user would type them, and the host writes the component state to
    // changed.state after rendering.
    const auto run = renderSine ("state", { "--set", "inputGain=-6 dB", "--set", "mix=45%", "--set", "crossover3=2.5 kHz",
                                            "--set", "band2_type=Fuzz", "--set", "band1_solo=1", "--set", "band3_drive=80%",
                                            "--set", "tilt=-30%", "--state-out", state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Put "currentPreset" into the saved tree as the preset bar would, then restore and save again.
    auto xml = readStateXml (state);
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("currentPreset", "Tape Glue");
    juce::MemoryBlock edited;
    // copyXmlToBinary wraps the edited XML in JUCE's binary state format, the same form that
    // readStateXml parses back with getXmlFromBinary.
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    const auto editedState = dir.getChildFile ("edited.state");
    editedState.replaceWithData (edited.getData(), edited.getSize());

    const auto resaved = dir.getChildFile ("resaved.state");
    // A second, fresh host run loads the edited state, renders, and saves again without setting
    // any parameter.
    const auto second = renderSine ("restore", { "--state-in", editedState.getFullPathName(),
                                                 "--state-out", resaved.getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;

    auto restored = readStateXml (resaved);
    ASSERT_NE (restored, nullptr);

    EXPECT_EQ (restored->getStringAttribute ("currentPreset"), "Tape Glue");

    // Expected values are in plain units: "-6 dB" stays -6, "45%" becomes 0.45, "2.5 kHz" becomes
    // 2500, "Fuzz" becomes choice index 3 and "-30%" becomes -0.3; outputGain was never set, so it
    // must keep its 0.0 default.
    const std::pair<const char*, double> expected[] {
        { "inputGain", -6.0 }, { "mix", 0.45 }, { "crossover3", 2500.0 }, { "band2_type", 3.0 },
        { "band1_solo", 1.0 }, { "band3_drive", 0.8 }, { "tilt", -0.3 }, { "outputGain", 0.0 },
    };

    for (const auto& [id, value] : expected)
    {
        auto* param = restored->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_NEAR (param->getDoubleAttribute ("value"), value, 1.0e-5) << id;
    }

    // Every value survives the trip, not just the ones looked at above.
    EXPECT_TRUE (xml->isEquivalentTo (restored.get(), false))
        << xml->toString().toStdString() << "\n" << restored->toString().toStdString();
}

TEST (HostContract, BadInputGetsAClearMessageAndAFailingExit)
{
    const auto dir = scratchDirectory();
    const auto input = dir.getChildFile ("bad-in.wav");
    // A valid one-channel WAV, so each render case fails only because of the option under test.
    writeWav (input, sineBuffer (1, 512, 1000.0, 44100.0, 0.5f), 44100.0);
    const auto notWav = dir.getChildFile ("not.wav");
    notWav.replaceWithText ("plain text");
    const auto output = dir.getChildFile ("bad-out.wav").getFullPathName();
    const auto bundle = bundlePath().getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };

    // Each case needs a nonzero exit and a message fragment in the combined output. The first two
    // reach the bundle loader and the third the WAV reader. The next four reach the --set parser,
    // with an unknown identifier, an unreadable number, an unknown choice and an unreadable switch
    // value. Then come the --layout and --block checks, and last an unknown command.
    const Case cases[] {
        { { "info", dir.getChildFile ("missing.vst3").getFullPathName() }, "no such bundle" },
        { { "info", notWav.getFullPathName() }, "not a loadable VST3 bundle" },
        { { "render", bundle, notWav.getFullPathName(), output }, "cannot read a WAV file" },
        { { "render", bundle, input.getFullPathName(), output, "--set", "drive=50%" }, "unknown parameter identifier \"drive\"" },
        { { "render", bundle, input.getFullPathName(), output, "--set", "band0_drive=lots" }, "cannot read \"lots\"" },
        { { "render", bundle, input.getFullPathName(), output, "--set", "band0_type=Fizz" }, "cannot read \"Fizz\"" },
        { { "render", bundle, input.getFullPathName(), output, "--set", "band0_solo=maybe" }, "cannot read \"maybe\"" },
        { { "render", bundle, input.getFullPathName(), output, "--layout", "5.1" }, "--layout expects mono or stereo" },
        { { "render", bundle, input.getFullPathName(), output, "--block", "0" }, "--block expects a positive number" },
        { { "frobnicate" }, "usage:" },
    };

    for (const auto& c : cases)
    {
        // If the host cannot be started at all, runHost leaves exitCode at -1 and the output
        // empty, so the exit check passes but the message check fails.
        const auto run = runHost (c.arguments);
        EXPECT_NE (run.exitCode, 0) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (c.message)) << c.arguments.joinIntoString (" ") << "\n" << run.output;
    }
}

TEST (HostContract, ValuesAreTypedAsAUserTypesThem)
{
    const auto state = scratchDirectory().getChildFile ("typed.state");
    // "On" for a switch, the choice name "Fuzz", a bare "1" and a value with its unit must all
    // parse; this render also runs with --layout mono.
    const auto run = renderSine ("typed", { "--layout", "mono", "--set", "band0_type=Fuzz", "--set", "band3_mute=On",
                                            "--set", "bypass=1", "--set", "crossover1=250 Hz",
                                            "--state-out", state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    auto xml = readStateXml (state);
    ASSERT_NE (xml, nullptr);

    // Compared exactly: Fuzz is choice index 3, both On and 1 store 1.0, and 250 Hz stores 250.
    const std::pair<const char*, double> expected[] {
        { "band0_type", 3.0 }, { "band3_mute", 1.0 }, { "bypass", 1.0 }, { "crossover1", 250.0 },
    };

    for (const auto& [id, value] : expected)
        EXPECT_EQ (xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"), value) << id;
}
