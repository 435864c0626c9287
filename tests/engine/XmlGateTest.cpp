/*
 * Runs text through XmlGate::admits, a yes-or-no check applied before XML reaches the parser,
 * using both hand-written cases and real output from the plugin. The first test sets forms the
 * plugin's own writer produces beside constructs that must be refused. It also checks each
 * nesting, element, attribute and size bound at the limit and one past it. The second test writes
 * the processor state and a preset file with an awkward preset name and requires the gate to admit
 * both.
 */
#include <engine/PluginProcessor.h>
#include <engine/XmlGate.h>
#include <presets/PresetManager.h>
#include <support/HostileText.h>

#include <gtest/gtest.h>

#include <string>

using namespace Kestrelon;
using KestrelonTest::repeated;

namespace
{
// The root counts as one level, so depth - 1 nested <a> elements give exactly depth levels, and
// nested (1) is an empty root.
std::string nested (int depth)
{
    return "<Parameters>" + repeated ("<a>", depth - 1) + repeated ("</a>", depth - 1) + "</Parameters>";
}

// Produces count empty attributes named a0, a1 and so on, each with a leading space so they can
// follow the element name directly.
std::string attributes (int count)
{
    std::string result;

    for (int i = 0; i < count; ++i)
        result += " a" + std::to_string (i) + "=\"\"";

    return result;
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// One table row: a label printed on failure, the text, and whether admits must accept it.
struct GateCase
{
    const char* what;
    std::string text;
    bool admitted;
};
} // namespace

// Each limit gets an accepted row exactly at the bound and a refused row just past it. Elements
// are counted with the root, so one root plus maximumElements - 1 children is the most allowed.
// The attribute rows count attributes on one element. In the size row, maximumSize spaces plus the
// tags already exceed the bound. The document-type row hides closing tags inside the declaration
// and follows it with 200 levels of nesting; it must be refused just like the plain document type.
TEST (XmlGate, AdmitsWhatThePluginWritesAndRefusesWhatTheParserMustNotSee)
{
    const GateCase cases[] {
        { "declaration and root", declaration + "<Parameters currentPreset=\"A\"><PARAM id=\"mix\" value=\"0.5\"/></Parameters>", true },
        { "preset file layout", declaration + "\r\n\r\n<KestrelonPreset version=\"1.0\">\r\n  <Parameters\r\n     currentPreset=\"x\">\r\n"
                                 "    <PARAM id=\"mix\" value=\"1.0\"/>\r\n  </Parameters>\r\n</KestrelonPreset>\r\n", true },
        { "no declaration", "<Parameters/>", true },
        { "references the writer uses", "<P a=\"&amp;&lt;&gt;&quot;&apos;&#233;&#128512;&#x1F600;&#9;\"/>", true },
        { "raw UTF-8 and a quoted >", "<P a='Caf\xc3\xa9 \xf0\x9f\x8e\x9b > b'>text \xe2\x99\xab</P>", true },
        { "comments around and inside", "<!-- <a><a> --><P><!-- </P> --></P><!-- end -->", true },
        { "single and double quotes", "<P a='\"' b=\"'\"/>", true },
        { "nested as deep as allowed", nested (XmlGate::maximumNesting), true },
        { "nested one deeper", nested (XmlGate::maximumNesting + 1), false },
        { "document type with closing tags in it", "<!DOCTYPE P [" + repeated ("</>", 100) + "]>" + nested (200), false },
        { "document type", "<!DOCTYPE P><P/>", false },
        { "processing instruction then text", "<Parameters><?p?>x</Parameters>", false },
        { "processing instruction before the root", "<?p?><P/>", false },
        { "declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><P/>", false },
        { "CDATA", "<P><![CDATA[<a>]]></P>", false },
        { "invalid UTF-8 in a closing tag", "<Parameters></Parameters" + std::string (16, '\xff') + ">", false },
        { "truncated UTF-8 sequence", "<P a=\"\xe2\x99\"/>", false },
        { "overlong encoding of <", "<P>\xc0\xbc</P>", false },
        { "encoded surrogate", "<P>\xed\xa0\x80</P>", false },
        { "beyond U+10FFFF", "<P>\xf4\x90\x80\x80</P>", false },
        { "control character", "<P>\x01</P>", false },
        { "zero byte", std::string ("<P>\0</P>", 8), false },
        { "closing tag of another element", "<P><a></b></P>", false },
        { "closing tag without an open element", "<P></P></P>", false },
        { "unclosed root", "<P><a/>", false },
        { "second root", "<P/><P/>", false },
        { "text after the root", "<P/>x", false },
        { "< in an attribute value", "<P a=\"<\"/>", false },
        { "an attribute twice", "<P a=\"1\" b=\"2\" a=\"3\"/>", false },
        { "unquoted attribute", "<P a=1/>", false },
        { "attributes without space between", "<P a=\"1\"b=\"2\"/>", false },
        { "unknown entity", "<P>&name;</P>", false },
        { "bare ampersand", "<P>a & b</P>", false },
        { "reference to zero", "<P>&#0;</P>", false },
        { "reference to a surrogate", "<P>&#xD800;</P>", false },
        { "reference beyond U+10FFFF", "<P>&#x110000;</P>", false },
        { "reference with too many digits", "<P>&#00000065;</P>", false },
        { "unterminated comment", "<P><!-- </P>", false },
        { "empty", "", false },
        { "only a declaration", declaration, false },
        { "gap after <", "< P/>", false },
        { "as many elements as allowed", "<P>" + repeated ("<a/>", XmlGate::maximumElements - 1) + "</P>", true },
        { "one element more", "<P>" + repeated ("<a/>", XmlGate::maximumElements) + "</P>", false },
        { "as many attributes as allowed", "<P" + attributes (XmlGate::maximumAttributes) + "/>", true },
        { "one attribute more", "<P" + attributes (XmlGate::maximumAttributes + 1) + "/>", false },
        { "larger than the bound", "<P>" + std::string (XmlGate::maximumSize, ' ') + "</P>", false },
    };

    // Each row's label is printed on failure, so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ (XmlGate::admits (c.text), c.admitted) << c.what;
}

// The preset name mixes markup characters, a tab, two- and four-byte UTF-8, and enough length to
// wrap. The writer must escape and lay out that text in a form the gate still accepts.
TEST (XmlGate, AdmitsTheStateAndPresetFileThePluginWritesWithAnAwkwardPresetName)
{
    KestrelonProcessor processor;
    processor.apvts.state.setProperty ("currentPreset", juce::String (juce::CharPointer_UTF8 ("<&\"'> Caf\xc3\xa9 \xf0\x9d\x84\x9e\t"
                                                                                 "a name long enough to wrap the line")),
                                       nullptr);

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    const auto* bytes = static_cast<const char*> (blob.getData());
    // Skips the first 8 bytes and the trailing byte of the state blob and passes the rest to the
    // gate.
    EXPECT_TRUE (XmlGate::admits ({ bytes + 8, blob.getSize() - 9 }));

    // The file is deleted as soon as its bytes are in memory, and the check runs on that loaded
    // copy. The ASSERTs stop the test if saving or loading fails.
    const auto file = juce::File::createTempFile (".kestrelon");
    ASSERT_TRUE (PresetManager (processor.apvts).savePreset (file));
    juce::MemoryBlock fileBytes;
    ASSERT_TRUE (file.loadFileAsData (fileBytes));
    file.deleteFile();
    EXPECT_TRUE (XmlGate::admits ({ static_cast<const char*> (fileBytes.getData()), fileBytes.getSize() }));
}
