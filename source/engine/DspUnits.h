#pragma once

#include "StateCheck.h"

#include <array>
#include <cmath>

namespace Kestrelon
{

/** One-pole smoother of a linear gain (input and output gain). */
struct GainSmoother
{
    float timeMs = 5.0f;
    float coefficient = 0.0045248866f; // 5 ms at 44100 Hz until prepared
    float current = 1.0f;

    void prepare (double sampleRate) noexcept
    {
        coefficient = timeMs <= 0.0f ? 1.0f
                                     : 1.0f - std::exp (-1.0f / ((timeMs / 1000.0f) * (float) sampleRate));
    }

    float step (float target) noexcept
    {
        current += (target - current) * coefficient;
        return current;
    }
};

/** First-order DC blocker with a corner near 5 Hz, state for two channels. */
struct DcBlocker
{
    /** 2 pi times the 5 Hz corner, in radians per second. */
    static constexpr float cornerRadiansPerSecond = 31.4159279f;

    std::array<float, 2> x1 {};
    std::array<float, 2> y1 {};
    float R = 0.995f;

    void prepare (double sampleRate) noexcept { R = 1.0f + (-cornerRadiansPerSecond / (float) sampleRate); }

    void reset() noexcept
    {
        x1 = {};
        y1 = {};
    }

    bool hasUsableState() const noexcept
    {
        return isUsableState (x1[0]) && isUsableState (x1[1]) && isUsableState (y1[0]) && isUsableState (y1[1]);
    }

    float process (int channel, float x) noexcept
    {
        const auto c = (size_t) channel;
        const auto y = (x - x1[c]) + R * y1[c];
        x1[c] = x;
        y1[c] = y;
        return y;
    }
};

} // namespace Kestrelon
