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

    /** The document element of outside text in UTF-8, or nothing when XmlGate refuses the text: only admitted
        text reaches the framework's parser. */
    static std::unique_ptr<juce::XmlElement> parse (std::string_view utf8Text);

    /** The tree of a parsed state element, as the parameter state should adopt it:
        - it keeps the parameter state's own type, whatever letter case the element used;
        - a value that is not a number is dropped, since it would pass the parameters' clamping and reach the
          audio; any other value is read as the parameters read typed numbers and stored as that finite number;
        - every parameter the element does not list is listed with its current value, so that it keeps that
          value (the framework would otherwise reset it to its default). */
    static juce::ValueTree prepareForReplace (const juce::XmlElement& stateElement, juce::AudioProcessorValueTreeState&);
};

} // namespace Kestrelon
