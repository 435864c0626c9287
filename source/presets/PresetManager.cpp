#include "PresetManager.h"

#include "../engine/PluginProcessor.h"
#include "../engine/StateSanitizer.h"

#include <string>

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

    /** A file's bytes as UTF-8, decoded as the framework's file parser decodes them: UTF-16 in either byte order
        after its byte-order mark, UTF-8 with its mark dropped, anything else as UTF-8. Empty when the UTF-16 holds
        a surrogate without its partner or a zero character; other UTF-8 is checked by the gate. */
    std::string asUtf8 (const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        const auto size = data.getSize();
        const auto bigEndian = size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff;
        const auto littleEndian = size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe;

        if (! bigEndian && ! littleEndian)
        {
            const auto skipped = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? 3u : 0u;
            return { reinterpret_cast<const char*> (bytes) + skipped, size - skipped };
        }

        const auto unit = [&] (size_t index)
        {
            const auto* at = bytes + 2 + 2 * index;
            return (juce::uint32) (bigEndian ? (at[0] << 8) | at[1] : (at[1] << 8) | at[0]);
        };

        std::string text;
        const auto units = (size - 2) / 2; // a trailing odd byte is ignored, as the framework does

        for (size_t i = 0; i < units; ++i)
        {
            auto c = unit (i);

            if (c >= 0xd800 && c <= 0xdbff && i + 1 < units && unit (i + 1) >= 0xdc00 && unit (i + 1) <= 0xdfff)
                c = 0x10000 + ((c - 0xd800) << 10) + (unit (++i) - 0xdc00);
            else if (c == 0 || (c >= 0xd800 && c <= 0xdfff))
                return {};

            char encoded[4];
            const auto length = juce::CharPointer_UTF8::getBytesRequiredFor ((juce::juce_wchar) c);
            juce::CharPointer_UTF8 (encoded).write ((juce::juce_wchar) c);
            text.append (encoded, length);
        }

        return text;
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

    const auto xml = StateSanitizer::parse (asUtf8 (data));

    if (xml == nullptr || xml->getTagName() != rootTag)
        return false;

    const auto stateType = apvts.state.getType();

    if (const auto* stateElement = findStateElement (*xml, stateType.toString()))
    {
        if (const auto newState = StateSanitizer::prepareForReplace (*stateElement, apvts); newState.isValid())
        {
            // A step queued for the old solos would switch off the file's; the file's own switch-ons queue theirs.
            if (auto* processor = dynamic_cast<KestrelonProcessor*> (&apvts.processor))
                processor->discardQueuedSoloStep();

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
