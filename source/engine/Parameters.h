#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Kestrelon
{

namespace ParameterIDs
{
    inline const juce::String inputGain  { "inputGain" };
    inline const juce::String outputGain { "outputGain" };
    inline const juce::String mix        { "mix" };
    inline const juce::String bypass     { "bypass" };
    inline const juce::String crossover1 { "crossover1" };
    inline const juce::String crossover2 { "crossover2" };
    inline const juce::String crossover3 { "crossover3" };
    inline const juce::String tilt       { "tilt" };
    inline const juce::String body       { "body" };
    inline const juce::String air        { "air" };

    /** Band identifiers are "band" + index (0 lowest) + one of these suffixes. */
    inline constexpr const char* bandSuffixes[] { "_drive", "_type", "_output", "_feedback", "_solo", "_mute" };

    inline juce::String band (int bandIndex, const char* suffix)
    {
        return "band" + juce::String (bandIndex) + suffix;
    }
}

enum class SaturationType
{
    Tape = 0,
    Tube,
    Overdrive,
    Fuzz,
    Digital,
    Wavefolder
};

class Parameters
{
public:
    Parameters() = delete;

    static constexpr int numBands = 4;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The value texts and parsers of the float parameters, by kind.
    static juce::String decibelText (float value);
    static juce::String percentText (float value);
    static juce::String hertzText (float value);
    static juce::String kilohertzText (float value);

    // Never NaN or infinite: the framework's clamp into the range lets NaN through.
    static float decibelValue (const juce::String& text);
    static float percentValue (const juce::String& text);
    static float hertzValue (const juce::String& text);
    static float kilohertzValue (const juce::String& text);

    /** The framework's reading of a text's leading number (juce::String::getDoubleValue), but an exponent too long
        for its int arithmetic is shortened first to one that gives the same infinity or zero. May be NaN or
        infinite. */
    static double leadingNumber (const juce::String& text);

    /** NaN reads as 0, like a text without a number; anything beyond the float range as the largest float of its
        sign, which every range clamps. */
    static float finitePlainValue (double number);
};

} // namespace Kestrelon
