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

    static float decibelValue (const juce::String& text);
    static float percentValue (const juce::String& text);
    static float hertzValue (const juce::String& text);
    static float kilohertzValue (const juce::String& text);
};

} // namespace Kestrelon
