#pragma once

#include <string>

namespace KestrelonTest
{

/** A piece of text over and over: the deep nestings and long runs that hostile states and preset files are made of. */
inline std::string repeated (const std::string& piece, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += piece;

    return result;
}

} // namespace KestrelonTest
