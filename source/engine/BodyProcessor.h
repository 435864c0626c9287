#pragma once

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

    bool isNeutral() const noexcept { return tilt == 0.0f && body == 0.5f && air == 0.5f; }

    /** Corner frequencies and gain factors of the four filters for a setting, in processing order. */
    struct Design
    {
        float frequency;
        float q;
        float gainFactor;
    };

    static std::array<Design, 4> designFor (double sampleRate, float tilt, float body, float air);

private:
    using Filter = juce::dsp::IIR::Filter<float>;

    std::array<Filter, 2> lowShelf;
    std::array<Filter, 2> highShelf;
    std::array<Filter, 2> peak;
    std::array<Filter, 2> airShelf;
    double sampleRate = 44100.0;
    float tilt = 0.0f;
    float body = 0.5f;
    float air = 0.5f;
    bool needsUpdate = true;
};

} // namespace Kestrelon
