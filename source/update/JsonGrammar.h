#pragma once

#include <cstddef>

namespace Kestrelon
{

/** A strict check of a JSON text against RFC 8259's grammar, for the framework's JSON reader to read only what
    passes it.

    The reader is lenient and trusts what it reads: it takes any character after a '-' for a digit (the text's
    terminating zero too, and then reads on past it), adds up an integer's digits in a 64-bit int and an exponent's
    in an int without a bound, and calls itself once for every level of nesting. So a text passes only when it is
    one JSON value in well-formed UTF-8, without zero bytes, nested and with numbers within the bounds below.
*/
class JsonGrammar
{
public:
    JsonGrammar() = delete;

    static constexpr int deepestNesting = 64;  // objects and arrays inside each other; an update answer has three
    static constexpr int longestInteger = 18;  // digits before the point: 19 nines overflow the reader's int64
    static constexpr int longestFraction = 18; // the reader keeps 18 significant digits and drops the rest
    static constexpr int longestExponent = 4;  // the reader's exponent is an int

    /** Also refuses a lone surrogate, whether escaped or encoded: it is no character, and the reader would
        write it into its strings as invalid UTF-8. */
    static bool isWellFormed (const char* text, std::size_t numBytes);
};

} // namespace Kestrelon
