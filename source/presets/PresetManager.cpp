#include "PresetManager.h"

#include "../engine/StateSanitizer.h"

namespace Kestrelon
{

namespace
{
    const juce::String rootTag { "KestrelonPreset" };

    /** The first child named like the state's type, in any letter case. */
    const juce::XmlElement* findStateElement (const juce::XmlElement& root, const juce::String& stateType)
    {
        for (auto* child : root.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (stateType))
                return child;

        return nullptr;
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

    const auto text = data.toString();

    if (StateSanitizer::nestsTooDeeply (text.toRawUTF8()))
        return false;

    const auto xml = juce::parseXML (text);

    if (xml == nullptr || xml->getTagName() != rootTag)
        return false;

    const auto stateType = apvts.state.getType();

    if (const auto* stateElement = findStateElement (*xml, stateType.toString()))
    {
        if (const auto newState = StateSanitizer::prepareForReplace (*stateElement, apvts); newState.isValid())
            apvts.replaceState (newState);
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
