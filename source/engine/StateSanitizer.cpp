#include "StateSanitizer.h"

#include <cmath>

namespace Kestrelon
{

namespace
{
    const juce::Identifier parameterTag { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    /** Comments, CDATA, declarations and quoted values are skipped; anything malformed is left to the parser
        to refuse. */
    bool nestsDeeperThan (std::string_view xml, int limit)
    {
        constexpr auto npos = std::string_view::npos;
        auto depth = 0;
        size_t i = 0;

        const auto startsWith = [&] (std::string_view prefix) { return xml.compare (i, prefix.size(), prefix) == 0; };
        const auto skipPast = [&] (std::string_view end)
        {
            const auto found = xml.find (end, i);
            i = found == npos ? xml.size() : found + end.size();
        };

        while ((i = xml.find ('<', i)) != npos)
        {
            if (startsWith ("<!--"))
                skipPast ("-->");
            else if (startsWith ("<![CDATA["))
                skipPast ("]]>");
            else if (startsWith ("<?") || startsWith ("<!"))
                skipPast (">");
            else if (startsWith ("</"))
            {
                --depth;
                skipPast (">");
            }
            else
            {
                auto end = i + 1;

                for (char quote = 0; end < xml.size(); ++end)
                {
                    const auto c = xml[end];

                    if (quote != 0)
                        quote = c == quote ? 0 : quote;
                    else if (c == '"' || c == '\'')
                        quote = c;
                    else if (c == '>')
                        break;
                }

                const auto selfClosing = end < xml.size() && xml[end - 1] == '/';
                i = end;

                if (! selfClosing && ++depth > limit)
                    return true;
            }
        }

        return false;
    }

    /** Such a parameter keeps its current value, as if the state did not list it. */
    void dropNotANumberValues (juce::ValueTree& state)
    {
        for (auto i = state.getNumChildren(); --i >= 0;)
        {
            const auto child = state.getChild (i);

            if (child.hasType (parameterTag) && child.hasProperty (valueProperty)
                && std::isnan ((double) child.getProperty (valueProperty)))
                state.removeChild (i, nullptr);
        }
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

            if (current == nullptr || isListed (state, ranged->paramID))
                continue;

            juce::ValueTree child (parameterTag);
            child.setProperty (idProperty, ranged->paramID, nullptr);
            child.setProperty (valueProperty, current->load(), nullptr);
            state.appendChild (child, nullptr);
        }
    }
} // namespace

bool StateSanitizer::nestsTooDeeply (std::string_view xmlText)
{
    return nestsDeeperThan (xmlText, maximumNesting);
}

juce::ValueTree StateSanitizer::prepareForReplace (const juce::XmlElement& stateElement, juce::AudioProcessorValueTreeState& apvts)
{
    const auto loaded = juce::ValueTree::fromXml (stateElement);

    if (! loaded.isValid())
        return {};

    juce::ValueTree newState (apvts.state.getType());
    newState.copyPropertiesAndChildrenFrom (loaded, nullptr);
    dropNotANumberValues (newState);
    listMissingParameters (newState, apvts);
    return newState;
}

} // namespace Kestrelon
