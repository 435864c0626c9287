#pragma once

#include <cmath>

namespace Kestrelon
{

/** Whether a filter or feedback state holds a value the DSP can go on from: finite, and below a size (300 dB over
    full scale) that only a glitch, a sample near the float maximum say, can reach, and from which a five-hertz
    DC blocker would take seconds to decay. Such a state starts again from silence instead. */
inline bool isUsableState (double value) noexcept
{
    return std::abs (value) < 1.0e15; // false for NaN and for infinities too
}

} // namespace Kestrelon
