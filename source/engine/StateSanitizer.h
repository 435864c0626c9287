#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

namespace Kestrelon
{

/** Turns parameter state read from outside (a host session, a preset file) into a tree that is safe to hand to
    the parameter state's replaceState. */
class StateSanitizer
{
public:
    StateSanitizer() = delete;

    /** Whether elements nest deeper than any real state does. The XML parser recurses once per level, so text
        nested many thousands deep would overflow the stack before it could be refused. */
    static bool nestsTooDeeply (std::string_view xmlText);

    /** The tree of a parsed state element, as the parameter state should adopt it:
        - it keeps the parameter state's own type, whatever letter case the element used;
        - a "nan" value is dropped, since it would pass the parameters' clamping and reach the audio;
        - every parameter the element does not list is listed with its current value, so that it keeps that
          value (the framework would otherwise reset it to its default). */
    static juce::ValueTree prepareForReplace (const juce::XmlElement& stateElement, juce::AudioProcessorValueTreeState&);

    /** A real state nests three levels deep. */
    static constexpr int maximumNesting = 64;
};

} // namespace Kestrelon
