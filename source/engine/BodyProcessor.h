#pragma once

#include "StateCheck.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace Kestrelon
{

/** The tone stage on the wet sum: tilt (two opposite shelves), body (low-mid peak) and air (high shelf). */
class BodyProcessor
{
public:
    BodyProcessor() = default;

    void prepare (double newSampleRate, int maximumBlockSize);
    void setParameters (float newTilt, float newBody, float newAir);
    void updateCoefficients();
    void reset();
    void process (juce::AudioBuffer<float>& buffer);

    /** False once a filter's state has left the usable range (isUsableState). */
    bool hasUsableState() const noexcept;

    bool isNeutral() const noexcept { return tilt == 0.0f && body == 0.5f && air == 0.5f; }

    /** Corner frequencies and gain factors of the four filters for a setting, in processing order. */
    struct Design
    {
        float frequency;
        float q;
        float gainFactor;
    };

    static std::array<Design, 4> designFor (double sampleRate, float tilt, float body, float air);

    /** A second-order section doing exactly what juce::dsp::IIR::Filter<float> does with second-order coefficients
        (transposed direct form II, coefficients divided by a0), inline, so four in a row cost little per sample. */
    struct Biquad
    {
        std::array<float, 5> c { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }; // b0, b1, b2, a1, a2
        float s0 = 0.0f, s1 = 0.0f;

        /** Takes b0, b1, b2, a0, a1, a2 as the framework's coefficient factories give them. */
        void setCoefficients (const std::array<float, 6>& values) noexcept
        {
            const auto a0 = values[3];
            const auto a0Inv = a0 != 0.0f ? 1.0f / a0 : 0.0f;
            c = { values[0] * a0Inv, values[1] * a0Inv, values[2] * a0Inv, values[4] * a0Inv, values[5] * a0Inv };
        }

        void reset() noexcept { s0 = s1 = 0.0f; }
        bool hasUsableState() const noexcept { return isUsableState (s0) && isUsableState (s1); }

        float processSample (float x) noexcept
        {
            const auto out = c[0] * x + s0;
            s0 = c[1] * x - c[3] * out + s1;
            s1 = c[2] * x - c[4] * out;
            return out;
        }
    };

private:
    void processBothChannels (float* left, float* right, int numSamples) noexcept;

    std::array<Biquad, 2> lowShelf;
    std::array<Biquad, 2> highShelf;
    std::array<Biquad, 2> peak;
    std::array<Biquad, 2> airShelf;
    double sampleRate = 44100.0;
    float tilt = 0.0f;
    float body = 0.5f;
    float air = 0.5f;
    bool needsUpdate = true;
};

} // namespace Kestrelon
