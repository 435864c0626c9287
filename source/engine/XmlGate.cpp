/*
 * Checks, in one forward pass and before any parsing, that outside text is of the narrow XML kind
 * the gate admits. admits first bounds the size, then a Scanner walks the text once: an optional
 * declaration, whitespace and comments, exactly one root element, then only whitespace and
 * comments up to the very end. Open element names are kept on a fixed stack of views into the
 * text, so each end tag can be matched against its opener. Depth, element count and attributes per
 * tag are checked against XmlGate's limits as they are met, and any failure returns false at once
 * without building anything.
 */
#include "XmlGate.h"

#include <array>
#include <cstdint>

namespace Kestrelon
{

namespace
{
    // The four whitespace bytes XML allows; the '\0' that peek returns past the end is none of
    // them, so whitespace loops stop there.
    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool isDigit (char c) { return c >= '0' && c <= '9'; }
    bool isLetter (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    // Names are ASCII only: a name starting with a byte of 0x80 or above fails, and so does its
    // tag.
    bool isNameStart (char c) { return isLetter (c) || c == '_' || c == ':'; }
    bool isNameChar (char c) { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    // The value of one hexadecimal digit in either case, or -1, which reference treats as a
    // rejection.
    int hexDigitValue (char c)
    {
        if (isDigit (c))
            return c - '0';

        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;

        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;

        return -1;
    }

    /** One forward pass; no recursion, so nesting costs no stack. */
    class Scanner
    {
    public:
        // Holds a view, so the scanned text must outlive the Scanner; pos, depth and elements are
        // never reset, so each document needs a fresh Scanner.
        explicit Scanner (std::string_view textToScan) : text (textToScan) {}

        // Whitespace may precede the declaration. The test of the byte after "<?xml" keeps a
        // processing instruction such as "<?xml-stylesheet ...?>" from being read as a
        // declaration; it then fails the root test below, since '?' starts no name.
        bool document()
        {
            skipSpace();

            if (startsWith ("<?xml") && (isSpace (peek (5)) || peek (5) == '?') && ! declaration())
                return false;

            // The next bytes must be '<' and a name start, so a document type declaration, a
            // processing instruction, stray text or empty input is rejected here.
            if (! miscellany() || ! (peek() == '<' && isNameStart (peek (1))))
                return false;

            if (! rootElement())
                return false;

            // Only whitespace and comments may follow the root, and every byte must be consumed; a
            // second root element stops miscellany at its '<' and fails the end test.
            return miscellany() && pos == text.size();
        }

    private:
        std::string_view text;
        std::size_t pos = 0;
        // A stack of the names of open elements, as views into text; depth is its size, and entry
        // depth - 1 is the innermost.
        std::array<std::string_view, (std::size_t) XmlGate::maximumNesting> openNames {};
        // Names of the attributes read so far in the current start tag, reused by every tag for
        // the duplicate check.
        std::array<std::string_view, (std::size_t) XmlGate::maximumAttributes> attributeNames {};
        int depth = 0;
        // Elements opened in the whole document, self-closing ones included, counted against
        // maximumElements.
        int elements = 0;

        // Past the end this yields '\0', which no predicate here accepts, so scanning loops stop
        // at the end without bounds checks of their own.
        char peek (std::size_t ahead = 0) const { return pos + ahead < text.size() ? text[pos + ahead] : '\0'; }
        // With pos at most the text's size, substr returns a shorter view near the end, so a
        // prefix that runs past the end simply does not match.
        bool startsWith (std::string_view prefix) const { return text.substr (pos, prefix.size()) == prefix; }

        bool skip (std::string_view prefix)
        {
            if (! startsWith (prefix))
                return false;

            pos += prefix.size();
            return true;
        }

        // Reports whether any whitespace was skipped; startTag uses that to require a space before
        // each attribute.
        bool skipSpace()
        {
            const auto start = pos;

            while (isSpace (peek()))
                ++pos;

            return pos != start;
        }

        /** Whitespace and comments, as they may stand before and after the root element. */
        bool miscellany()
        {
            for (;;)
            {
                skipSpace();

                if (! startsWith ("<!--"))
                    return true;

                if (! comment())
                    return false;
            }
        }

        /** One character of valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF); of the
            control characters only tab, line feed and carriage return. */
        bool character()
        {
            // The lead is read before the bounds check, which is harmless because peek returns
            // '\0' past the end.
            const auto lead = (std::uint8_t) peek();

            if (pos >= text.size())
                return false;

            // Every byte from 0x20 up is accepted, below it only tab, line feed and carriage
            // return; pos moves on either way, but a false result ends the whole scan.
            if (lead < 0x80)
            {
                ++pos;
                return lead >= 0x20 || isSpace ((char) lead);
            }

            const auto continuation = [this] (std::size_t ahead, std::uint8_t low = 0x80, std::uint8_t high = 0xbf)
            {
                const auto byte = (std::uint8_t) peek (ahead);
                return pos + ahead < text.size() && byte >= low && byte <= high;
            };

            std::size_t length = 0;

            // Each lead byte fixes the length and the range of the first continuation byte: 0xe0
            // needs 0xa0 or more and 0xf0 needs 0x90 or more, ruling out overlong forms; 0xed
            // needs at most 0x9f, ruling out surrogates; 0xf4 needs at most 0x8f, keeping values
            // within U+10FFFF. Stray continuation bytes, 0xc0, 0xc1 and 0xf5 upwards keep length
            // 0. For example "é" as 0xc3 0xa9 gives length 2.
            if (lead >= 0xc2 && lead <= 0xdf)
                length = continuation (1) ? 2 : 0;
            else if (lead == 0xe0)
                length = continuation (1, 0xa0) && continuation (2) ? 3 : 0;
            else if (lead == 0xed)
                length = continuation (1, 0x80, 0x9f) && continuation (2) ? 3 : 0;
            else if (lead >= 0xe1 && lead <= 0xef)
                length = continuation (1) && continuation (2) ? 3 : 0;
            else if (lead == 0xf0)
                length = continuation (1, 0x90) && continuation (2) && continuation (3) ? 4 : 0;
            else if (lead >= 0xf1 && lead <= 0xf3)
                length = continuation (1) && continuation (2) && continuation (3) ? 4 : 0;
            else if (lead == 0xf4)
                length = continuation (1, 0x80, 0x8f) && continuation (2) && continuation (3) ? 4 : 0;

            pos += length;
            return length != 0;
        }

        // Leaves result untouched on failure; on success it is a view into the text, not a copy.
        bool name (std::string_view& result)
        {
            const auto start = pos;

            if (! isNameStart (peek()))
                return false;

            while (isNameChar (peek()))
                ++pos;

            result = text.substr (start, pos - start);
            return true;
        }

        /** A named reference the writer uses, or a numeric one naming a character that UTF-8 can hold. */
        bool reference()
        {
            ++pos; // '&'

            // Only these five names are known; any other, such as "&nbsp;", fails at the "#" test.
            for (auto named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
                if (skip (named))
                    return true;

            if (! skip ("#"))
                return false;

            // Only a lowercase 'x' selects hexadecimal; with 'X' the decimal loop meets a
            // non-digit and fails.
            const auto hex = skip ("x");
            const auto base = hex ? 16u : 10u;
            // The digit caps keep value within 32 bits: at most 9,999,999 decimal or 0xffffff
            // hexadecimal, with leading zeros counting toward the cap.
            const auto maximumDigits = hex ? 6 : 7;
            std::uint32_t value = 0;
            int digits = 0;

            // The loop ends on ';'; at the end of the text peek gives '\0', which is no digit, so
            // an unterminated reference fails.
            for (; peek() != ';'; ++pos, ++digits)
            {
                const auto digit = hex ? hexDigitValue (peek()) : (isDigit (peek()) ? peek() - '0' : -1);

                if (digit < 0 || digits == maximumDigits)
                    return false;

                value = value * base + (std::uint32_t) digit;
            }

            ++pos; // ';'
            // For example "&#x1F600;" gives 0x1f600 and passes, while "&#;", "&#0;" and "&#xD800;"
            // fail.
            return digits > 0 && value > 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
        }

        bool comment()
        {
            // Callers have already seen "<!--", so the four bytes are there.
            pos += 4; // "<!--"

            // Any valid characters, "--" included, up to the first "-->"; reaching the end fails
            // inside character.
            while (! skip ("-->"))
                if (! character())
                    return false;

            return true;
        }

        /** The leading "<?xml ... ?>"; the parser reads it only up to its "?>". */
        bool declaration()
        {
            pos += 5; // "<?xml"

            // A '<' or '>' anywhere before "?>" rejects the text.
            while (! skip ("?>"))
                if (peek() == '<' || peek() == '>' || ! character())
                    return false;

            return true;
        }

        bool attributeValue()
        {
            // Either quote may open the value, and the other kind may then appear inside it.
            const auto quote = peek();

            if (quote != '"' && quote != '\'')
                return false;

            for (++pos; peek() != quote; )
            {
                // A reference is checked by reference; otherwise a raw '<' fails and any other
                // valid character, '>' included, is taken as it is.
                if (peek() == '&')
                {
                    if (! reference())
                        return false;
                }
                else if (peek() == '<' || ! character())
                {
                    return false;
                }
            }

            ++pos;
            return true;
        }

        /** "<name attributes>" or "<name attributes/>"; an open element is pushed. */
        bool startTag()
        {
            ++pos; // '<'
            std::string_view elementName;

            // The count grows before the test, so with maximumElements at 4096 the 4097th element
            // fails.
            if (! name (elementName) || ++elements > XmlGate::maximumElements)
                return false;

            for (auto attributes = 0;; ++attributes)
            {
                // Each pass either closes the tag or reads one attribute; an attribute with no
                // whitespace before it, as in "<a b='1'c='2'>", fails on spaced.
                const auto spaced = skipSpace();

                // A self-closing element is not pushed, so it may stand even at the greatest
                // depth.
                if (skip ("/>"))
                    return true;

                if (skip (">"))
                {
                    // With maximumNesting at 64 a 65th open level fails; that bound is also the
                    // size of openNames, so the write below stays inside it.
                    if (depth == XmlGate::maximumNesting)
                        return false;

                    openNames[(std::size_t) depth++] = elementName;
                    return true;
                }

                // The count is tested before the name is written, so attributeNames is never
                // indexed past its size and a 65th attribute fails.
                if (! spaced || attributes == XmlGate::maximumAttributes || ! name (attributeNames[(std::size_t) attributes]))
                    return false;

                for (auto i = 0; i < attributes; ++i)
                    if (attributeNames[(std::size_t) i] == attributeNames[(std::size_t) attributes])
                        return false; // the parser would keep both, and the tree only the last

                skipSpace();

                if (! skip ("="))
                    return false;

                skipSpace();

                if (! attributeValue())
                    return false;
            }
        }

        /** "</name>" closing the innermost open element. */
        bool endTag()
        {
            // Called only from rootElement while depth is positive, so depth - 1 names an open
            // element.
            pos += 2; // "</"
            std::string_view elementName;

            // Names compare byte for byte, so letter case must match as well.
            if (! name (elementName) || elementName != openNames[(std::size_t) depth - 1])
                return false;

            skipSpace();

            if (! skip (">"))
                return false;

            --depth;
            return true;
        }

        bool rootElement()
        {
            // A self-closing root leaves depth at 0, so "<root/>" alone is a whole element and the
            // loop is skipped.
            if (! startTag())
                return false;

            // Runs until the root's own end tag brings depth back to 0; text that ends first fails
            // in character, since peek gives '\0'.
            while (depth > 0)
            {
                const auto c = peek();
                bool ok;

                if (c == '<')
                {
                    if (startsWith ("</"))
                        ok = endTag();
                    else if (startsWith ("<!--"))
                        ok = comment();
                    else
                        ok = isNameStart (peek (1)) && startTag(); // processing instructions, CDATA, declarations
                }
                else if (c == '&')
                {
                    ok = reference();
                }
                else
                {
                    ok = character();
                }

                if (! ok)
                    return false;
            }

            return true;
        }
    };
} // namespace

bool XmlGate::admits (std::string_view utf8Text)
{
    // The size bound comes first, so no pass runs over more than maximumSize bytes.
    if (utf8Text.size() > maximumSize)
        return false;

    return Scanner (utf8Text).document();
}

} // namespace Kestrelon
