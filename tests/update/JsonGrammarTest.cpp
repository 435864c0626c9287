/*
 * Table-driven test of JsonGrammar::isWellFormed, which must accept a text only when it is exactly
 * one JSON value. Each case pairs a text with the expected answer; all accepted cases come first
 * and all rejected ones after, and several sit on either side of a limit so that moving the limit
 * breaks a pair: nestedArrays at deepestNesting and one above it, 18 and 19 digits in a number's
 * integer or fraction part, and 4 and 5 exponent digits.
 */
#include <update/JsonGrammar.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using Kestrelon::JsonGrammar;

// Opening brackets then as many closing ones, so depth 3 gives "[[[]]]", exactly three levels
// deep.
std::string nestedArrays (int depth)
{
    return std::string ((std::size_t) depth, '[') + std::string ((std::size_t) depth, ']');
}

std::string digits (int count)
{
    // One repeated nonzero digit, so the number never has a leading zero and only its length
    // changes between cases.
    return std::string ((std::size_t) count, '7');
}

struct GrammarCase
{
    std::string text;
    bool wellFormed;
};

// Lets the test runner name a failing case by its escaped text instead of its raw bytes.
void PrintTo (const GrammarCase& c, std::ostream* os) { *os << ::testing::PrintToString (c.text); }

class JsonGrammarTest : public ::testing::TestWithParam<GrammarCase>
{
};

// The text is passed as pointer and byte length, so a case built with an explicit length, such as
// the five-byte string holding a NUL, keeps its embedded zero byte rather than ending at it.
TEST_P (JsonGrammarTest, AcceptsExactlyOneWellFormedValue)
{
    const auto& c = GetParam();

    EXPECT_EQ (JsonGrammar::isWellFormed (c.text.data(), c.text.size()), c.wellFormed);
}

// Besides bad syntax, the rejected cases expect a refusal for anything after a complete value
// (even one NUL or a second value), for whitespace other than space, tab, CR and LF, for bytes
// before the value, for a string holding a raw control character, and for 1 << 20 (1048576)
// unclosed brackets.
INSTANTIATE_TEST_SUITE_P (Values, JsonGrammarTest, ::testing::Values (
    GrammarCase { "{}", true },
    GrammarCase { "[]", true },
    GrammarCase { " \t\r\n{ \"a\" : [ 1 , { \"b\" : null } ] , \"c\" : \"\" } \r\n", true },
    GrammarCase { "true", true },
    GrammarCase { "false", true },
    GrammarCase { "null", true },
    GrammarCase { "0", true },
    GrammarCase { "-0", true },
    GrammarCase { "-12.50e+3", true },
    GrammarCase { "1E-2", true },
    GrammarCase { "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u00E9\"", true },
    GrammarCase { "\"\\ud834\\udd1e\"", true },
    GrammarCase { "\"\x7f\xc3\xa9\xe2\x82\xac\xed\x9f\xbf\xee\x80\x80\xf0\x9d\x84\x9e\xf4\x8f\xbf\xbf\"", true },
    GrammarCase { nestedArrays (JsonGrammar::deepestNesting), true },
    GrammarCase { "-" + digits (18) + "." + digits (18) + "e-" + digits (4), true },

    GrammarCase { "", false },
    GrammarCase { " ", false },
    GrammarCase { "-", false },
    GrammarCase { "-x", false },
    GrammarCase { "- 1", false },
    GrammarCase { "+1", false },
    GrammarCase { ".5", false },
    GrammarCase { "-.5", false },
    GrammarCase { "01", false },
    GrammarCase { "-01", false },
    GrammarCase { "1.", false },
    GrammarCase { "1.e5", false },
    GrammarCase { "1e", false },
    GrammarCase { "1e+", false },
    GrammarCase { "0x1", false },
    GrammarCase { "1.5.5", false },
    GrammarCase { digits (19), false },
    GrammarCase { "0." + digits (19), false },
    GrammarCase { "1e" + digits (5), false },
    GrammarCase { "tru", false },
    GrammarCase { "True", false },
    GrammarCase { "nulll", false },
    GrammarCase { "'a'", false },
    GrammarCase { "\"abc", false },
    GrammarCase { "\"abc\\\"", false },
    GrammarCase { "\"\\x\"", false },
    GrammarCase { "\"\\u12\"", false },
    GrammarCase { "\"\\u12g4\"", false },
    GrammarCase { "\"\\ud834\"", false },
    GrammarCase { "\"\\udd1e\"", false },
    GrammarCase { "\"\\udd1e\\ud834\"", false },
    GrammarCase { "\"\\ud834\\u0041\"", false },
    GrammarCase { "\"\\ud834x\"", false },
    GrammarCase { "\"a\tb\"", false },
    GrammarCase { "\"a\nb\"", false },
    GrammarCase { std::string ("\"a\0b\"", 5), false },
    GrammarCase { std::string ("[0]\0", 4), false },
    GrammarCase { "\"\xc0\xaf\"", false },
    GrammarCase { "\"\xe0\x80\xaf\"", false },
    GrammarCase { "\"\xf0\x80\x80\xaf\"", false },
    GrammarCase { "\"\xed\xa0\x80\"", false },
    GrammarCase { "\"\xf4\x90\x80\x80\"", false },
    GrammarCase { "\"\xf5\x80\x80\x80\"", false },
    GrammarCase { "\"\x80\"", false },
    GrammarCase { "\"\xc3\"", false },
    GrammarCase { "\"\xe2\x82\"", false },
    GrammarCase { "\"\xff\"", false },
    GrammarCase { "\xef\xbb\xbf[]", false },
    GrammarCase { "\v[]", false },
    GrammarCase { "[]\f", false },
    GrammarCase { "[1,]", false },
    GrammarCase { "[,1]", false },
    GrammarCase { "[1 2]", false },
    GrammarCase { "[1", false },
    GrammarCase { "[1}", false },
    GrammarCase { "{\"a\":1,}", false },
    GrammarCase { "{\"a\" 1}", false },
    GrammarCase { "{\"a\":}", false },
    GrammarCase { "{a:1}", false },
    GrammarCase { "{1:1}", false },
    GrammarCase { "{,}", false },
    GrammarCase { "{\"a\":1]", false },
    GrammarCase { "[1]x", false },
    GrammarCase { "[1][2]", false },
    GrammarCase { nestedArrays (JsonGrammar::deepestNesting + 1), false },
    GrammarCase { std::string (1 << 20, '['), false }));

} // namespace
