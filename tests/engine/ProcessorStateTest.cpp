/*
 * Checks the processor's fixed host-facing answers, its accepted bus layouts, its initial meter
 * values and how state is saved and restored. Saved state is the framework's binary XML blob. The
 * helpers build such blobs either from parsed XML or byte for byte from raw text, so that restore
 * can be fed valid, malformed and hostile input. Each restore test sets known parameter values, a
 * "currentPreset" property and sometimes an undo transaction first. It then checks whether the
 * restore adopted the blob or left values, saved bytes and undo history as they were. Where the
 * processor might queue work on the message thread, pumpMessages runs it before anything is
 * compared.
 */
#include <engine/PluginProcessor.h>
#include <support/MessagePump.h>
#include <support/TimeLimit.h>

#include <gtest/gtest.h>

using namespace Kestrelon;

namespace
{
// Converts a plain value to the parameter's 0 to 1 range before setting it; the ID must name an
// existing parameter, because the pointer is used unchecked.
void setPlain (KestrelonProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float plain (KestrelonProcessor& processor, const juce::String& id)
{
    // Reads the current plain value, in the parameter's own units, from its atomic.
    return processor.apvts.getRawParameterValue (id)->load();
}

juce::MemoryBlock saveState (KestrelonProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

/** A blob as the framework writes it, around any XML text. */
juce::MemoryBlock blobWithXml (const juce::String& xmlText)
{
    auto xml = juce::parseXML (xmlText);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

/** A blob around text exactly as given, which need not be XML at all. */
juce::MemoryBlock rawBlob (const std::string& text)
{
    juce::MemoryBlock blob;
    blob.append ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size() + 1);
    blob.append (&length, 4);
    blob.append (text.data(), text.size());
    blob.append ("", 1);
    return blob;
}

std::string repeated (const std::string& piece, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += piece;

    return result;
}

// Writes a solo PARAM for each of the four bands, 1 for the listed bands and 0 for the rest, plus
// inputGain -7.5 as a marker that shows whether the blob was adopted; for example, { 1, 2 } soloes
// bands 1 and 2.
juce::String stateXmlWithSolos (std::initializer_list<int> soloedBands, const char* rootTag = "Parameters")
{
    juce::String xml = "<" + juce::String (rootTag) + ">";

    for (int band = 0; band < 4; ++band)
    {
        const auto on = std::find (soloedBands.begin(), soloedBands.end(), band) != soloedBands.end();
        xml << "<PARAM id=\"band" << band << "_solo\" value=\"" << (on ? 1 : 0) << "\"/>";
    }

    return xml + "<PARAM id=\"inputGain\" value=\"-7.5\"/></" + rootTag + ">";
}
} // namespace

TEST (ProcessorContract, AnswersTheHostsQuestions)
{
    KestrelonProcessor processor;

    EXPECT_EQ (processor.getName(), "Kestrelon");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Both calls have no visible effect: the program stays 0 and its name stays "Default".
    processor.setCurrentProgram (5);
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor.apvts.state.getType().toString(), "Parameters");
}

TEST (ProcessorContract, PublishedValuesStartSilent)
{
    KestrelonProcessor processor;

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (processor.getInputLevel (channel), -60.0f);
        EXPECT_EQ (processor.getOutputLevel (channel), -60.0f);
    }

    // Indexes outside 0 to 3 also read 0 rather than failing.
    for (int band : { -1, 0, 3, 4, 100 })
        EXPECT_EQ (processor.getBandLevel (band), 0.0f) << band;
}

TEST (ProcessorContract, AcceptsOnlyMatchingMonoOrStereoBuses)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set in, out;
        bool accepted;
    };

    // Only mono to mono and stereo to stereo are accepted; mixed, surround and disabled buses are
    // all refused.
    const Case cases[] {
        { Set::mono(), Set::mono(), true },           { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false }, { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
    };

    KestrelonProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorState, BlobIsTheFrameworksBinaryXml)
{
    KestrelonProcessor processor;
    const auto blob = saveState (processor);
    const auto* bytes = static_cast<const char*> (blob.getData());

    // More than 9 bytes means there is room for the 8-byte header, a terminator and at least one
    // byte of text.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // The text starts after the magic and the byte count, at offset 8.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "on one line";
    EXPECT_TRUE (text.contains ("<Parameters>")) << "no currentPreset before one is set";
    EXPECT_TRUE (text.contains ("<PARAM id=\"band3_mute\" value=\"0.0\"/>"));
}

TEST (ProcessorState, RoundTripsEveryParameterAndThePresetName)
{
    KestrelonProcessor source;
    // The fixed seed makes the random parameter values the same on every run.
    juce::Random random (7);

    for (auto* parameter : source.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    // Solos are governed by the solo rule; keep exactly one on so the comparison is exact.
    for (int band = 0; band < 4; ++band)
        setPlain (source, ParameterIDs::band (band, BandParameter::solo), band == 2 ? 1.0f : 0.0f);

    source.apvts.state.setProperty ("currentPreset", "Warm Bus", nullptr);

    KestrelonProcessor restored;
    const auto blob = saveState (source);
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    for (auto* parameter : source.getParameters())
    {
        // Assumes every parameter carries an ID; the cast result is used without a check.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID();
        EXPECT_EQ (plain (restored, id), plain (source, id)) << id;
    }

    // Non-parameter properties of the state tree travel in the blob too.
    EXPECT_EQ (restored.apvts.state.getProperty ("currentPreset").toString(), "Warm Bus");
}

TEST (ProcessorState, RestoreAcceptsOnlyAParameterStateBlob)
{
    struct Case
    {
        const char* what;
        std::function<juce::MemoryBlock()> blob;
        bool accepted;
    };

    // This blob carries inputGain -7.5 and no currentPreset, so accepting it both changes the gain
    // and clears the preset name to an empty string.
    const auto valid = [] { return blobWithXml (stateXmlWithSolos ({})); };

    // Rejected blobs include a header-only blob of 8 bytes, a corrupted magic, a zero byte count,
    // well-formed framing around "hello", and an empty block.
    const Case cases[] {
        { "valid", valid, true },
        { "lower-case root", [] { return blobWithXml (stateXmlWithSolos ({}, "parameters")); }, true },
        { "another root", [] { return blobWithXml (stateXmlWithSolos ({}, "Other")); }, false },
        { "short", [valid] { auto b = valid(); b.setSize (8); return b; }, false },
        { "wrong magic", [valid] { auto b = valid(); static_cast<char*> (b.getData())[0] = 'X'; return b; }, false },
        { "zero byte count", [valid] { auto b = valid(); juce::zeromem (static_cast<char*> (b.getData()) + 4, 4); return b; }, false },
        { "not XML", [] { juce::MemoryBlock b; b.append ("VC2!\x05\0\0\0hello\0", 14); return b; }, false },
        { "empty", [] { return juce::MemoryBlock(); }, false },
    };

    for (const auto& c : cases)
    {
        KestrelonProcessor processor;
        setPlain (processor, "inputGain", 3.0f);
        processor.apvts.state.setProperty ("currentPreset", "Kept", nullptr);
        // The open transaction and the flushed edit give the undo manager something to undo, so
        // that a refused restore can be shown to leave it alone.
        processor.undoManager.beginNewTransaction ("Edit");
        processor.apvts.copyState(); // records the pending edit
        const auto undoBefore = processor.undoManager.canUndo();

        const auto blob = c.blob();
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        // An accepted blob sets -7.5 from its PARAM; a refused one leaves the 3.0 set above.
        EXPECT_EQ (plain (processor, "inputGain"), c.accepted ? -7.5f : 3.0f) << c.what;
        EXPECT_EQ (processor.apvts.state.getProperty ("currentPreset").toString(), c.accepted ? "" : "Kept") << c.what;

        // Undo is checked only for refused blobs; an accepted restore may change the history.
        if (! c.accepted)
        {
            EXPECT_EQ (processor.undoManager.canUndo(), undoBefore) << c.what;
        }
    }
}

TEST (ProcessorState, RestoreKeepsTheLowestSoloedBandWithoutASoloTransaction)
{
    struct Case
    {
        std::initializer_list<int> soloed;
        std::array<float, 4> expected;
    };

    // Whatever set of solos is stored, at most one band stays soloed, namely the lowest: { 0, 2, 3
    // } keeps only band 0, and an empty set stays empty.
    const Case cases[] {
        { { 1, 2 }, { 0, 1, 0, 0 } },
        { { 0, 2, 3 }, { 1, 0, 0, 0 } },
        { { 3 }, { 0, 0, 0, 1 } },
        { {}, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        KestrelonProcessor processor;
        const auto blob = blobWithXml (stateXmlWithSolos (c.soloed));
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        KestrelonTest::pumpMessages(); // a solo step queued by the restore itself would run now
        // Flushes pending parameter changes into the state tree, so that the values read below are
        // settled.
        processor.apvts.copyState();

        for (int band = 0; band < 4; ++band)
            EXPECT_EQ (plain (processor, ParameterIDs::band (band, BandParameter::solo)), c.expected[(size_t) band])
                << "band " << band;

        // Resolving the solos during restore must not leave a "Solo band" step on the undo stack.
        EXPECT_FALSE (processor.undoManager.getUndoDescriptions().contains ("Solo band"));
    }
}

TEST (ProcessorState, RestoreKeepsWhatTheStateDoesNotSayAndRefusesWhatIsUnsafe)
{
    struct Case
    {
        const char* what;
        juce::String xml;
        float expectedMix;
        float expectedInputGain;
    };

    // Start values are mix 0.4 and inputGain 3.0: a missing mix stays 0.4, a "nan" mix is ignored
    // while the valid inputGain beside it is still read, and mix 7 becomes 1.0 while the missing
    // inputGain stays 3.0.
    const Case cases[] {
        { "a parameter the state leaves out keeps its value", "<Parameters><PARAM id=\"inputGain\" value=\"-7.5\"/></Parameters>", 0.4f, -7.5f },
        { "a value that is not a number keeps the current one",
          "<Parameters><PARAM id=\"mix\" value=\"nan\"/><PARAM id=\"inputGain\" value=\"-7.5\"/></Parameters>", 0.4f, -7.5f },
        { "a value out of range is clamped", "<Parameters><PARAM id=\"mix\" value=\"7\"/></Parameters>", 1.0f, 3.0f },
    };

    for (const auto& c : cases)
    {
        KestrelonProcessor processor;
        setPlain (processor, "mix", 0.4f);
        setPlain (processor, "inputGain", 3.0f);

        const auto blob = blobWithXml (c.xml);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_FLOAT_EQ (plain (processor, "mix"), c.expectedMix) << c.what;
        EXPECT_FLOAT_EQ (plain (processor, "inputGain"), c.expectedInputGain) << c.what;
    }
}

TEST (ProcessorState, ALowerCaseRootIsAdoptedUnderTheStatesOwnName)
{
    KestrelonProcessor processor;
    const auto blob = blobWithXml (stateXmlWithSolos ({}, "parameters"));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (plain (processor, "inputGain"), -7.5f);
    // The values are taken from the lower-case root, but the tree keeps its own "Parameters" type.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "Parameters");
}

TEST (ProcessorState, ADeeplyNestedBlobIsRefusedWithoutParsing)
{
    // Deep enough to overflow the parser's stack if it were parsed.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Parameters>");
    // 200000 nested elements inside the expected root.
    text << juce::String::repeatedString ("<a>", 200000) << juce::String::repeatedString ("</a>", 200000) << "</Parameters>";

    juce::MemoryBlock blob;
    blob.append ("VC2!", 4);
    // This blob is assembled by hand because blobWithXml would parse the text, and parsing such a
    // document is exactly what must not happen.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getNumBytesAsUTF8() + 1);
    blob.append (&length, 4);
    blob.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);

    KestrelonProcessor processor;
    setPlain (processor, "inputGain", 3.0f);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Refusal leaves the earlier value in place.
    EXPECT_EQ (plain (processor, "inputGain"), 3.0f);
}

TEST (ProcessorState, HostileBlobsReturnAndChangeNothing)
{
    // Each text goes in raw, with no prior parsing.
    const std::pair<const char*, std::string> cases[] {
        { "closing tags in a document type, then nesting deep enough to overflow the parser",
          "<!DOCTYPE Parameters [" + repeated ("</>", 100000) + "]><Parameters>" + repeated ("<a>", 100000)
              + repeated ("</a>", 100000) + "</Parameters>" },
        { "a processing instruction followed by text, on which the parser loops for ever",
          "<Parameters><?p?>x</Parameters>" },
        { "invalid UTF-8, which the parser reads past its end",
          "<Parameters></Parameters" + std::string (16, '\xff') + ">" },
        { "CDATA with nesting in it", "<Parameters><![CDATA[" + repeated ("<a>", 1000) + "]]></Parameters>" },
    };

    for (const auto& [what, text] : cases)
    {
        KestrelonProcessor processor;
        setPlain (processor, "inputGain", 3.0f);
        // A soloed band and an undo transaction add state that a restore could disturb; pumping
        // before the save lets any queued step finish first.
        setPlain (processor, ParameterIDs::band (1, BandParameter::solo), 1.0f);
        processor.apvts.state.setProperty ("currentPreset", "Kept", nullptr);
        processor.undoManager.beginNewTransaction ("Edit");
        processor.apvts.copyState(); // records the pending edits
        KestrelonTest::pumpMessages();
        const auto before = saveState (processor);
        const auto undoBefore = processor.undoManager.getUndoDescriptions();

        const auto blob = rawBlob (text);
        // A restore that hangs fails after 20 seconds instead of stalling the whole suite.
        KestrelonTest::mustReturnWithin (std::chrono::seconds (20), what,
                                         [&] { processor.setStateInformation (blob.getData(), (int) blob.getSize()); });
        KestrelonTest::pumpMessages();

        // Compares the complete saved bytes, so any change to a parameter, the solo or the preset
        // property shows up.
        EXPECT_EQ (saveState (processor), before) << what;
        EXPECT_EQ (processor.undoManager.getUndoDescriptions(), undoBefore) << what;
        // The undo history is neither changed nor cleared by a refused blob.
        EXPECT_TRUE (processor.undoManager.canUndo()) << what;
    }
}

TEST (ProcessorState, AValueTooLargeForAFloatIsClampedAndNothingIsNotANumber)
{
    struct Case
    {
        const char* element;
        const char* value;
        float expectedMix;
    };

    // The parameter state reads a value from any child whose "id" names a parameter, not only from "PARAM";
    // a parameter that no "PARAM" lists keeps its value.
    const Case cases[] { { "PARAM", "1e9999999999", 1.0f }, { "PARAM", "-1e9999999999", 0.0f },
                         { "PARAM", "1e300", 1.0f },        { "PARAM", "-inf", 0.0f },
                         { "PARAM", "nan", 0.4f },          { "PARAM", "0.25", 0.25f },
                         { "Other", "nan", 0.4f },          { "Other", "0e9999999999", 0.4f } };

    for (const auto& c : cases)
    {
        KestrelonProcessor processor;
        setPlain (processor, "mix", 0.4f);
        // Raw text keeps values such as "1e9999999999" exactly as written.
        const auto blob = rawBlob ("<Parameters><" + std::string (c.element) + " id=\"mix\" value=\"" + std::string (c.value)
                                   + "\"/></Parameters>");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_FLOAT_EQ (plain (processor, "mix"), c.expectedMix) << c.element << " " << c.value;
        // No parameter may be stored as NaN, in any spelling or case.
        EXPECT_FALSE (processor.apvts.copyState().createXml()->toString().containsIgnoreCase ("nan")) << c.element << " " << c.value;
    }
}
