#pragma once

#include <cstddef>
#include <string_view>

namespace Kestrelon
{

/** Decides whether outside text (a host session's state, a preset file) may reach the framework's XML parser.

    The parser recurses once per nesting level, loops for ever on some processing instructions, reads past the end
    of invalid UTF-8 and follows document type declarations, so it only sees text of the kind that the plug-in and
    its earlier builds write: valid UTF-8 without control characters; an optional leading XML declaration; one root
    element with elements, quoted attribute values, character data, the five named and numeric character references
    and comments; nothing else. Each element's closing tag must name it; nesting, size and the numbers of elements
    and attributes are bounded.
*/
class XmlGate
{
public:
    XmlGate() = delete;

    static bool admits (std::string_view utf8Text);

    /** A real state nests three levels deep. */
    static constexpr int maximumNesting = 64;

    /** A real state has one element per parameter and one or two around them, each with at most two attributes;
        the framework's trees add attributes and children one by one in linear time, so many of them take long. */
    static constexpr int maximumElements = 4096;
    static constexpr int maximumAttributes = 64;

    /** A preset file at its size bound, decoded from UTF-16, stays below this. */
    static constexpr std::size_t maximumSize = 2 * 1024 * 1024;
};

} // namespace Kestrelon
