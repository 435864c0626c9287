/*
 * Decides whether a byte range is exactly one JSON value under a strict grammar, optionally
 * surrounded by whitespace. GrammarWalk moves one cursor from the first byte towards the end.
 * value() walks nested objects and arrays in a loop, keeping the open brackets on a fixed-size
 * stack, and hands each leaf to scalar(). Strings check their escapes and their UTF-8 byte by
 * byte, and numbers check their digit counts. Every check reads through peek(), so reaching the
 * end simply makes the next expected byte fail to match.
 */
#include "JsonGrammar.h"

#include <array>

namespace Kestrelon
{

namespace
{
    /** Walks the text once, without recursion: the open objects and arrays are kept on a stack of its own. */
    class GrammarWalk
    {
    public:
        // The bytes are read as unsigned so that bytes of 0x80 and above compare as 128–255 rather
        // than as negative chars.
        GrammarWalk (const char* text, std::size_t numBytes)
            : position (reinterpret_cast<const unsigned char*> (text)), end (position + numBytes)
        {
        }

        // Only whitespace may follow the value, so "1 2" or "{}x" fail because the cursor stops
        // short of the end.
        bool isOneValue()
        {
            if (! value())
                return false;

            skipWhitespace();
            return position == end;
        }

    private:
        static bool isDigit (int c) { return c >= '0' && c <= '9'; }
        static char closerOf (unsigned char opener) { return opener == '{' ? '}' : ']'; }

        // The -1 at the end matches no character, so skip() fails and every loop that scans bytes
        // stops there.
        int peek() const { return position < end ? *position : -1; }

        bool skip (char c)
        {
            if (peek() != static_cast<unsigned char> (c))
                return false;

            ++position;
            return true;
        }

        void skipWhitespace()
        {
            while (skip (' ') || skip ('\t') || skip ('\n') || skip ('\r')) {}
        }

        // Each pass of the outer loop reads the start of one value. An opener is pushed, a
        // container closed at once is complete by itself, and an object reads its first member
        // name before its first value.
        bool value()
        {
            std::array<unsigned char, JsonGrammar::deepestNesting> open {};
            std::size_t depth = 0;

            for (;;)
            {
                skipWhitespace();

                if (peek() == '{' || peek() == '[')
                {
                    // The stack is full, so a 65th level of nesting fails here instead of
                    // overrunning the array.
                    if (depth == open.size())
                        return false;

                    const auto opener = *position++;
                    open[depth++] = opener;
                    skipWhitespace();

                    if (! skip (closerOf (opener)))
                    {
                        if (opener == '{' && ! memberName())
                            return false;

                        continue; // on to the container's first value
                    }

                    // An empty "{}" or "[]" is a complete value; its opener is popped before the
                    // closing loop below.
                    --depth;
                }
                else if (! scalar())
                {
                    return false;
                }

                // A value is complete: it completes the containers closed after it, or the next element follows.
                for (;;)
                {
                    // The outermost value is finished; whatever follows it is left for
                    // isOneValue() to check.
                    if (depth == 0)
                        return true;

                    skipWhitespace();
                    const auto opener = open[depth - 1];

                    // After a comma the loop goes back for another value, so a trailing comma as
                    // in "[1,]" fails there, because ']' starts no scalar.
                    if (skip (','))
                    {
                        if (opener == '{' && ! memberName())
                            return false;

                        break;
                    }

                    // Neither a comma nor the matching closer, so "[1 2]" and "[1}" fail here.
                    if (! skip (closerOf (opener)))
                        return false;

                    --depth;
                }
            }
        }

        bool memberName()
        {
            skipWhitespace();

            if (! string())
                return false;

            skipWhitespace();
            return skip (':');
        }

        bool scalar()
        {
            switch (peek())
            {
                case '"': return string();
                case 't': return literal ("true");
                case 'f': return literal ("false");
                case 'n': return literal ("null");
                // Only '-' or a digit can start a number, so "+1" and ".5" are refused.
                default:  return (peek() == '-' || isDigit (peek())) && number();
            }
        }

        // A prefix such as "tru" fails here, while "truex" passes and then fails in value() for
        // lacking a separator.
        bool literal (const char* word)
        {
            for (; *word != 0; ++word)
                if (! skip (*word))
                    return false;

            return true;
        }

        bool number()
        {
            skip ('-');

            // A lone leading zero is taken by itself, so in "012" the '1' is left over and the
            // value fails afterwards; a bare "-" fails for lacking digits.
            if (! skip ('0') && ! digits (JsonGrammar::longestInteger))
                return false;

            // A point must be followed by digits, so "1." fails.
            if (skip ('.') && ! digits (JsonGrammar::longestFraction))
                return false;

            if (skip ('e') || skip ('E'))
            {
                if (! skip ('+'))
                    skip ('-');

                // The exponent allows one optional sign and then one to four digits, so "1e99999"
                // fails.
                return digits (JsonGrammar::longestExponent);
            }

            return true;
        }

        /** At least one digit, and no more than `longest`. */
        bool digits (int longest)
        {
            int count = 0;

            // Every digit is consumed first, even past the limit, and the count is judged
            // afterwards.
            for (; isDigit (peek()); ++position)
                ++count;

            return count > 0 && count <= longest;
        }

        bool string()
        {
            if (! skip ('"'))
                return false;

            for (;;)
            {
                const auto c = peek();

                if (c == '"')
                {
                    ++position;
                    return true;
                }

                if (c == '\\')
                {
                    ++position;

                    if (! escape())
                        return false;
                }
                else if (c < 0x20) // a control character, a zero byte or the end of the text
                {
                    return false;
                }
                else if (c < 0x80)
                {
                    ++position;
                }
                else if (! multiByteCharacter())
                {
                    return false;
                }
            }
        }

        bool escape()
        {
            switch (peek())
            {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    ++position;
                    return true;

                case 'u':
                    break;

                default:
                    return false;
            }

            ++position;
            const auto unit = hexUnit();

            // Outside the surrogate range the unit is valid unless hexUnit() returned -1.
            if (unit < 0xd800 || unit > 0xdfff)
                return unit >= 0;

            // A surrogate only as the high half of a pair, the low half escaped right after it.
            if (unit > 0xdbff || ! skip ('\\') || ! skip ('u'))
                return false;

            const auto low = hexUnit();
            // The second unit must be a low surrogate; a high surrogate followed by anything else
            // fails.
            return low >= 0xdc00 && low <= 0xdfff;
        }

        /** Four hex digits, or -1. */
        int hexUnit()
        {
            int unit = 0;

            for (int i = 0; i < 4; ++i, ++position)
            {
                const auto c = peek();
                const auto digit = isDigit (c) ? c - '0'
                                 : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                 : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                 : -1;

                // A non-hex character or the end of the text (-1) ends the escape as invalid.
                if (digit < 0)
                    return -1;

                unit = unit * 16 + digit;
            }

            return unit;
        }

        /** A character of two to four bytes in UTF-8's shortest form: no surrogate, nothing above U+10FFFF. */
        bool multiByteCharacter()
        {
            const auto lead = peek();
            int following = 0, low = 0x80, high = 0xbf; // the bounds of the byte after the lead

            // C0 and C1 are refused as overlong. E0 needs a second byte of at least A0 and F0 one
            // of at least 90, which refuses overlong forms. ED is capped at 9F to refuse
            // surrogates, F4 is capped at 8F to stay within U+10FFFF, and F5 and above are
            // refused. For example, C3 A9 passes as one following byte within 80–BF.
            if (lead >= 0xc2 && lead <= 0xdf)       following = 1;
            else if (lead == 0xe0)                 { following = 2; low = 0xa0; }
            else if (lead == 0xed)                 { following = 2; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef)  following = 2;
            else if (lead == 0xf0)                 { following = 3; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3)  following = 3;
            else if (lead == 0xf4)                 { following = 3; high = 0x8f; }
            else                                    return false;

            ++position;

            // Only the first following byte uses the narrowed bounds; the rest must be 80–BF, and
            // the end (-1) fails.
            for (int i = 0; i < following; ++i, ++position, low = 0x80, high = 0xbf)
                if (peek() < low || peek() > high)
                    return false;

            return true;
        }

        const unsigned char* position;
        const unsigned char* const end;
    };
} // namespace

bool JsonGrammar::isWellFormed (const char* text, std::size_t numBytes)
{
    // A null pointer is refused before the walk, so the walk never has to check for one.
    return text != nullptr && GrammarWalk (text, numBytes).isOneValue();
}

} // namespace Kestrelon
