#include "PresetManager.h"

#include <cmath>

namespace Kestrelon
{

namespace
{
    const juce::String rootTag { "KestrelonPreset" };
    const juce::Identifier parameterTag { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    /** The first child named like the state's type, in any letter case. */
    const juce::XmlElement* findStateElement (const juce::XmlElement& root, const juce::String& stateType)
    {
        for (auto* child : root.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (stateType))
                return child;

        return nullptr;
    }

    /** A "nan" value would pass the parameters' clamping unchanged and reach the audio; such a parameter keeps
        its current value, as if the file did not list it. */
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

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state) : apvts (state) {}

juce::File PresetManager::getPresetsDirectory()
{
    return getPresetsDirectory (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

juce::File PresetManager::getPresetsDirectory (const juce::File& documentsFolder)
{
    const auto folder = documentsFolder.getChildFile ("Kestrelon").getChildFile ("Presets");

    if (! folder.isDirectory())
        folder.createDirectory(); // a folder that cannot be made just lists nothing

    return folder;
}

juce::File PresetManager::getPresetFileFor (const juce::File& chosenFile)
{
    if (chosenFile == juce::File())
        return {};

    return chosenFile.withFileExtension ("kestrelon");
}

bool PresetManager::loadPreset (const juce::File& file)
{
    // Read as text with a size bound: parsing from the file itself would let a document type declaration
    // pull in any other file on the disk (a device that never ends, for one).
    juce::FileInputStream input (file);

    if (! input.openedOk())
        return false;

    juce::MemoryBlock data;
    input.readIntoMemoryBlock (data, maximumFileSize + 1);

    if ((juce::int64) data.getSize() > maximumFileSize)
        return false;

    const auto xml = juce::parseXML (data.toString());

    if (xml == nullptr || xml->getTagName() != rootTag)
        return false;

    const auto stateType = apvts.state.getType();

    if (const auto* stateElement = findStateElement (*xml, stateType.toString()))
    {
        const auto loaded = juce::ValueTree::fromXml (*stateElement);

        if (loaded.isValid())
        {
            // The state keeps its own type whatever letter case the file used, so the host's session and
            // later preset files still carry "Parameters".
            juce::ValueTree newState (stateType);
            newState.copyPropertiesAndChildrenFrom (loaded, nullptr);
            dropNotANumberValues (newState);
            listMissingParameters (newState, apvts);
            apvts.replaceState (newState);
        }
    }

    return true;
}

bool PresetManager::savePreset (const juce::File& chosenFile)
{
    const auto target = getPresetFileFor (chosenFile);

    // The written file stays in the chosen folder, and a folder that carries the preset's name is never replaced.
    if (target == juce::File() || target.getParentDirectory() != chosenFile.getParentDirectory() || target.isDirectory())
        return false;

    juce::XmlElement root (rootTag);
    root.setAttribute ("version", "1.0");

    const auto state = apvts.copyState();

    if (state.isValid())
        if (auto stateXml = state.createXml())
            root.addChildElement (stateXml.release());

    return root.writeTo (target);
}

} // namespace Kestrelon
