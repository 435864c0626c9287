#pragma once

#include "../engine/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace Kestrelon
{

/** One band of a factory preset, in the parameters' own units. */
struct BandPreset
{
    float drive;    // 0 to 1
    int type = -1;  // SaturationType index; -1 marks a band that a table row leaves out, which the table refuses
    float output;   // dB
    float feedback; // 0 to 1
};

/** One built-in preset. Bypass, solo and mute are not stored: applying a preset switches them off. */
struct FactoryPreset
{
    const char* name;
    const char* category;
    float inputGain;  // dB
    float outputGain; // dB
    float mix;        // 0 to 1
    float crossover1; // Hz
    float crossover2; // Hz
    float crossover3; // Hz
    BandPreset bands[Parameters::numBands]; // low to high
    float tilt; // -1 to 1
    float body; // 0 to 1, 0.5 neutral
    float air;  // 0 to 1, 0.5 neutral
    const char* description;
};

/** The built-in preset table, its categories and the one operation that writes a preset into the parameters. */
class FactoryPresets
{
public:
    FactoryPresets() = delete;

    /** The parameter state's tree property holding the name of the preset in use. */
    static inline const juce::Identifier currentPresetProperty { "currentPreset" };

    /** The 58 presets in table order; a preset's position identifies it. */
    static const std::vector<FactoryPreset>& getPresets();

    /** The nine category names in menu order. */
    static const juce::StringArray& getCategories();

    /** Every parameter at its default; applied by Init, never listed. */
    static const FactoryPreset& getInitPreset();

    /** Writes the preset into the parameters as one undo step "Load preset: <name>", each change in its own
        gesture to the host, switches bypass, solos and mutes off and records the name in "currentPreset".
        Message thread only. */
    static void applyPreset (juce::AudioProcessorValueTreeState& apvts, const FactoryPreset& preset);
};

} // namespace Kestrelon
