#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <iterator>

namespace Kestrelon
{

enum class SaturationType
{
    Tape = 0,
    Tube,
    Overdrive,
    Fuzz,
    Digital,
    Wavefolder
};

/** The six parameters of every band, in the layout's order. */
enum class BandParameter
{
    drive = 0,
    type,
    output,
    feedback,
    solo,
    mute
};

class Parameters
{
public:
    Parameters() = delete;

    static constexpr int numBands = 4;
    static constexpr int numCrossovers = numBands - 1;
    static constexpr int numBandParameters = (int) BandParameter::mute + 1;

    /** A crossover's range and default value, in hertz. */
    struct CrossoverRange
    {
        float lowest, highest, defaultHz;
    };

    /** From the lowest crossover up. */
    static constexpr std::array<CrossoverRange, numCrossovers> crossoverRanges { { { 20.0f, 2000.0f, 200.0f },
                                                                                   { 200.0f, 8000.0f, 1000.0f },
                                                                                   { 1000.0f, 20000.0f, 5000.0f } } };

    /** The crossovers' default values, the lowest first. */
    static constexpr std::array<float, numCrossovers> defaultCrossovers()
    {
        std::array<float, numCrossovers> hz {};

        for (size_t k = 0; k < hz.size(); ++k)
            hz[k] = crossoverRanges[k].defaultHz;

        return hz;
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The identifiers of the layout's parameters, in its order. */
    static const juce::StringArray& identifiers();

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

    /** Crossover k's identifier, 0 the lowest: crossover1 to crossover3. */
    inline const juce::String& crossover (int k)
    {
        jassert (k >= 0 && k < Parameters::numCrossovers);
        const juce::String* const ids[] { &crossover1, &crossover2, &crossover3 };
        static_assert (sizeof (ids) / sizeof (ids[0]) == Parameters::numCrossovers, "one identifier per crossover");
        return *ids[k];
    }

    /** Every band parameter's identifier: "band", the band index (0 the lowest), then the parameter's suffix,
        as in "band1_solo". */
    inline juce::String band (int bandIndex, BandParameter parameter)
    {
        constexpr const char* suffixes[] { "_drive", "_type", "_output", "_feedback", "_solo", "_mute" };
        static_assert (std::size (suffixes) == Parameters::numBandParameters, "one suffix per BandParameter");

        jassert (bandIndex >= 0 && bandIndex < Parameters::numBands);
        return "band" + juce::String (bandIndex) + suffixes[(size_t) parameter];
    }
} // namespace ParameterIDs

inline const juce::StringArray& Parameters::identifiers()
{
    static const auto list = []
    {
        juce::StringArray ids { ParameterIDs::inputGain, ParameterIDs::outputGain, ParameterIDs::mix, ParameterIDs::bypass };

        for (int k = 0; k < numCrossovers; ++k)
            ids.add (ParameterIDs::crossover (k));

        for (int band = 0; band < numBands; ++band)
            for (int parameter = 0; parameter < numBandParameters; ++parameter)
                ids.add (ParameterIDs::band (band, (BandParameter) parameter));

        ids.addArray ({ ParameterIDs::tilt, ParameterIDs::body, ParameterIDs::air });
        return ids;
    }();

    return list;
}

} // namespace Kestrelon
