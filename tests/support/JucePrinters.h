#pragma once

#include <juce_graphics/juce_graphics.h>

#include <ostream>

// Readable failure messages for the framework's values that tests compare.
namespace juce
{
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
inline void PrintTo (const Colour& c, std::ostream* os) { *os << c.toDisplayString (true); }
inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s << '"'; }
} // namespace juce
