#include "StateSanitizer.h"

#include "Parameters.h"
#include "XmlGate.h"

#include <cmath>

namespace Kestrelon
{

namespace
{
    const juce::Identifier parameterTag { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    /** A value that is not a number is dropped, so its parameter keeps its current value as if the state did not
        list it; every other value is stored as a finite number, which the framework's own reading of the text
        could not promise. */
    void readValuesAsNumbers (juce::ValueTree& state)
    {
        juce::Array<juce::ValueTree> kept; // rebuilt rather than removed from one by one, which takes quadratic time

        for (auto child : state)
        {
            // The parameter state takes a value from any child whose "id" names a parameter, whatever its type.
            if (child.hasProperty (valueProperty))
            {
                const auto number = Parameters::leadingNumber (child[valueProperty].toString());

                if (std::isnan (number))
                    continue;

                child.setProperty (valueProperty, (double) Parameters::finitePlainValue (number), nullptr);
            }

            kept.add (child);
        }

        state.removeAllChildren (nullptr);

        for (const auto& child : kept)
            state.appendChild (child, nullptr);
    }

    bool isListed (const juce::ValueTree& state, const juce::String& parameterID)
    {
        for (const auto& child : state)
            if (child.hasType (parameterTag) && child[idProperty].toString() == parameterID)
                return true;

        return false;
    }

    /** JUCE 7.0.5 resets a parameter that the new state does not list to its default; listing it with its
        current value makes it keep that value instead. */
    void listMissingParameters (juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts)
    {
        for (auto* parameter : apvts.processor.getParameters())
        {
            const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto* current = ranged != nullptr ? apvts.getRawParameterValue (ranged->paramID) : nullptr;
            jassert (ranged == nullptr || current != nullptr); // the state holds every parameter of its processor

            if (current == nullptr || isListed (state, ranged->paramID))
                continue;

            juce::ValueTree child (parameterTag);
            child.setProperty (idProperty, ranged->paramID, nullptr);
            child.setProperty (valueProperty, current->load(), nullptr);
            state.appendChild (child, nullptr);
        }
    }
} // namespace

std::unique_ptr<juce::XmlElement> StateSanitizer::parse (std::string_view utf8Text)
{
    if (! XmlGate::admits (utf8Text))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (utf8Text.data(), (int) utf8Text.size()));
}

juce::ValueTree StateSanitizer::prepareForReplace (const juce::XmlElement& stateElement, juce::AudioProcessorValueTreeState& apvts)
{
    const auto loaded = juce::ValueTree::fromXml (stateElement);

    if (! loaded.isValid())
        return {};

    juce::ValueTree newState (apvts.state.getType());
    newState.copyPropertiesAndChildrenFrom (loaded, nullptr);
    readValuesAsNumbers (newState);
    listMissingParameters (newState, apvts);
    return newState;
}

} // namespace Kestrelon
