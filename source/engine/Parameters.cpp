/*
 * Builds the plugin's parameter layout and the text conversions of its float parameters. The
 * layout's order is input and output gain, mix, bypass, the three crossovers, six parameters for
 * each of the four bands, then tilt, body and air, the same order that identifiers() lists. Every
 * parser passes its text through leadingNumber and then finitePlainValue, so typed text never
 * gives a parameter NaN or infinity. Boolean parameters use a subclass whose normalised value
 * reads back as exactly 0 or 1.
 */
#include "Parameters.h"
#include "SaturationCurves.h"

#include <cmath>
#include <limits>

namespace Kestrelon
{

namespace
{
    // Reads back exactly 0 or 1, so the parameter state's plain value never sits in between.
    class BooleanParameter : public juce::AudioParameterBool
    {
    public:
        BooleanParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue)
            : juce::AudioParameterBool (parameterID, parameterName, defaultValue)
        {
        }

        ~BooleanParameter() override = default;

        // Snaps the normalised value to the boolean it stands for, so a host reading it never sees
        // a value in between.
        float getValue() const override
        {
            return get() ? 1.0f : 0.0f; // get() is the stored value >= 0.5, false for NaN
        }
    };

    using TextFunction = juce::String (*) (float);
    using ValueFunction = float (*) (const juce::String&);

    std::unique_ptr<juce::RangedAudioParameter> makeFloat (const juce::String& identifier,
                                                           const juce::String& name,
                                                           juce::NormalisableRange<float> range,
                                                           float defaultValue,
                                                           TextFunction toText,
                                                           ValueFunction toValue)
    {
        // The lambdas hold plain function pointers; the framework's maximum-length argument is
        // ignored.
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                              .withValueFromStringFunction ([toValue] (const juce::String& t) { return toValue (t); });

        // Every parameter is created with version 1 in its identifier.
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { identifier, 1 },
                                                            name, range, defaultValue, attributes);
    }

    std::unique_ptr<juce::RangedAudioParameter> makeBoolean (const juce::String& identifier, const juce::String& name)
    {
        // All boolean parameters start off.
        return std::make_unique<BooleanParameter> (juce::ParameterID { identifier, 1 }, name, false);
    }

    juce::NormalisableRange<float> linearRange (float start, float end, float interval)
    {
        // Skew 1 keeps the range linear.
        return { start, end, interval, 1.0f };
    }

    juce::NormalisableRange<float> crossoverRange (const Parameters::CrossoverRange& range)
    {
        // Skew 0.3 gives the low end more of the control's travel: on the 20 to 2000 Hz range,
        // halfway up reads 20 + 1980 times 0.5 to the power 1/0.3, about 216 Hz.
        return { range.lowest, range.highest, 1.0f, 0.3f };
    }
} // namespace

juce::String Parameters::decibelText (float value)
{
    return juce::String (value, 1) + " dB";
}

juce::String Parameters::percentText (float value)
{
    // Unit values read as percent: 0.37 gives "37%", tilt -1 gives "-100%".
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

juce::String Parameters::hertzText (float value)
{
    // Truncates, so 199.9 reads "199 Hz".
    return juce::String ((int) value) + " Hz";
}

juce::String Parameters::kilohertzText (float value)
{
    // 5000 reads "5.0 kHz", while 999 falls back to "999 Hz".
    if (value >= 1000.0f)
        return juce::String (value / 1000.0f, 1) + " kHz";

    return hertzText (value);
}

double Parameters::leadingNumber (const juce::String& text)
{
    // Walks the number as the framework's reader does: sign, digits with one point, then an exponent.
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    // Skips digits with at most one decimal point, stopping where getDoubleValue would look for an
    // exponent.
    for (auto pointSeen = false; p.isDigit() || (*p == '.' && ! pointSeen); ++p)
        pointSeen = pointSeen || *p == '.';

    // Without an exponent the text is read as it stands.
    if (*p != 'e' && *p != 'E')
        return text.getDoubleValue();

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    const auto digitsStart = p;

    // Leading zeros do not count, so "1e00005" has one significant exponent digit.
    while (*p == '0')
        ++p;

    auto significantDigits = 0;

    for (auto q = p; q.isDigit(); ++q)
        ++significantDigits;

    // Exponents of up to four significant digits are read as they stand.
    if (significantDigits <= 4)
        return text.getDoubleValue();

    // Any exponent of five digits or more is past the double range either way.
    auto digitsEnd = p;

    while (digitsEnd.isDigit())
        ++digitsEnd;

    // Keeps the text up to the exponent's digits, sign included, and replaces those digits with
    // 9999: "1e123456" becomes "1e9999", infinity, and "1e-123456" becomes "1e-9999", zero.
    return (juce::String (text.getCharPointer(), digitsStart) + "9999" + juce::String (digitsEnd)).getDoubleValue();
}

float Parameters::finitePlainValue (double number)
{
    // NaN becomes 0.
    if (std::isnan (number))
        return 0.0f;

    constexpr auto largest = (double) std::numeric_limits<float>::max();
    // Infinities and values past the float range become the largest float of their sign.
    return (float) juce::jlimit (-largest, largest, number);
}

float Parameters::decibelValue (const juce::String& text)
{
    return finitePlainValue (leadingNumber (text));
}

float Parameters::percentValue (const juce::String& text)
{
    // "50" and "50%" both give 0.5, since parsing stops at the first non-numeric character.
    return finitePlainValue (leadingNumber (text)) / 100.0f;
}

float Parameters::hertzValue (const juce::String& text)
{
    return finitePlainValue (leadingNumber (text));
}

float Parameters::kilohertzValue (const juce::String& text)
{
    const auto number = finitePlainValue (leadingNumber (text));
    // The suffix test is case-sensitive: "5 kHz" gives 5000, "5 khz" gives 5. The product is
    // clamped again because a large number times 1000 can pass the float range.
    return text.trim().endsWith ("kHz") ? finitePlainValue ((double) number * 1000.0) : number;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    // Gains run from -24 to +24 dB in 0.1 dB steps, unit values from 0 to 1 in 0.01 steps.
    const auto gainRange = linearRange (-24.0f, 24.0f, 0.1f);
    const auto unitRange = linearRange (0.0f, 1.0f, 0.01f);

    parameters.push_back (makeFloat (ParameterIDs::inputGain, "Input Gain", gainRange, 0.0f, decibelText, decibelValue));
    parameters.push_back (makeFloat (ParameterIDs::outputGain, "Output Gain", gainRange, 0.0f, decibelText, decibelValue));
    parameters.push_back (makeFloat (ParameterIDs::mix, "Mix", unitRange, 1.0f, percentText, percentValue));
    parameters.push_back (makeBoolean (ParameterIDs::bypass, "Bypass"));

    for (int k = 0; k < numCrossovers; ++k)
    {
        const auto& range = crossoverRanges[(size_t) k];
        // Only the highest crossover, ranging up to 20000 Hz, is shown and read in kilohertz.
        const auto inKilohertz = k == numCrossovers - 1;
        parameters.push_back (makeFloat (ParameterIDs::crossover (k), "Crossover " + juce::String (k + 1),
                                         crossoverRange (range), range.defaultHz,
                                         inKilohertz ? kilohertzText : hertzText,
                                         inKilohertz ? kilohertzValue : hertzValue));
    }

    // Each band's type choice defaults to index 0, the first of these names.
    const auto typeChoices = Saturation::curveNames();

    for (int band = 0; band < numBands; ++band)
    {
        const auto namePrefix = "Band " + juce::String (band + 1);
        const auto id = [band] (BandParameter parameter) { return ParameterIDs::band (band, parameter); };

        parameters.push_back (makeFloat (id (BandParameter::drive), namePrefix + " Drive", unitRange, 0.0f,
                                         percentText, percentValue));
        parameters.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id (BandParameter::type), 1 },
                                                                            namePrefix + " Type", typeChoices, 0));
        parameters.push_back (makeFloat (id (BandParameter::output), namePrefix + " Output", gainRange, 0.0f,
                                         decibelText, decibelValue));
        parameters.push_back (makeFloat (id (BandParameter::feedback), namePrefix + " Feedback", unitRange, 0.0f,
                                         percentText, percentValue));
        parameters.push_back (makeBoolean (id (BandParameter::solo), namePrefix + " Solo"));
        parameters.push_back (makeBoolean (id (BandParameter::mute), namePrefix + " Mute"));
    }

    // Tilt's -1..1 range is shown as percent, so its ends read "-100%" and "100%".
    parameters.push_back (makeFloat (ParameterIDs::tilt, "Tilt", linearRange (-1.0f, 1.0f, 0.01f), 0.0f, percentText, percentValue));
    parameters.push_back (makeFloat (ParameterIDs::body, "Body", unitRange, 0.5f, percentText, percentValue));
    parameters.push_back (makeFloat (ParameterIDs::air, "Air", unitRange, 0.5f, percentText, percentValue));

    return { parameters.begin(), parameters.end() };
}

} // namespace Kestrelon
