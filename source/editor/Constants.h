#pragma once

#include "../engine/Parameters.h"

#include <juce_graphics/juce_graphics.h>

#include <iterator>

namespace Kestrelon::Constants
{

// The palette every editor panel and the preset bar draw with.
inline const juce::Colour kBackground { 0xFF11161C };
inline const juce::Colour kPanel { 0xFF171E26 };
inline const juce::Colour kOutline { 0xFF2A3540 };
inline const juce::Colour kAccent { 0xFF65DDCD };
inline const juce::Colour kBrightText { 0xFFEAECF2 };
inline const juce::Colour kText { 0xFFE2E2EC };
inline const juce::Colour kDimText { 0xFF9AAAB9 };
inline const juce::Colour kFaintText { 0xFF687988 };
inline const juce::Colour kPopupHighlight { 0xFF287D79 };
inline const juce::Colour kSoloAmber { 0xFFF59E0B };
inline const juce::Colour kMuteRed { 0xFFEF4444 };

// Bands from low to high; the band strips and the frequency display share these.
inline const juce::Colour kBandColours[] { juce::Colour { 0xFF77CDA5 }, juce::Colour { 0xFF79ADE5 },
                                           juce::Colour { 0xFFB79ADE }, juce::Colour { 0xFFE3AA77 } };

// The strips' titles, and the bands' names at the start of their help texts.
inline constexpr const char* kBandNames[] { "LOW", "LOW MID", "HIGH MID", "HIGH" };
inline constexpr const char* kBandHelpNames[] { "Low", "Low Mid", "High Mid", "High" };

static_assert (std::size (kBandColours) == Parameters::numBands, "one colour per band");
static_assert (std::size (kBandNames) == Parameters::numBands, "one title per band");
static_assert (std::size (kBandHelpNames) == Parameters::numBands, "one help name per band");

} // namespace Kestrelon::Constants
