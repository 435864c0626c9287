/*
 * Hosts a VST3 bundle through the framework's VST3 format. load makes an instance of the first
 * type the format finds in the bundle, and the other methods map between the plug-in's own
 * parameter identifiers and the host's parameters. They also convert between the framework's
 * wrapped state and the component's raw state. Host parameter IDs are numeric strings, so
 * identifierOf hashes every known identifier and compares.
 */
#include "HostedPlugin.h"

#include <engine/Parameters.h>

namespace KestrelonHost
{

namespace
{
    juce::StringArray knownIdentifiers()
    {
        // The plug-in's own parameter identifiers plus byps, so the host's byps parameter can be
        // matched as well.
        auto ids = Kestrelon::Parameters::identifiers();
        ids.add ("byps");
        return ids;
    }
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    std::unique_ptr<HostedPlugin> hosted (new HostedPlugin());
    hosted->formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    // Format 0 is the only format added.
    hosted->formats.getFormat (0)->findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "not a loadable VST3 bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    hosted->desc = *found.getFirst();
    hosted->plugin = hosted->formats.createPluginInstance (hosted->desc, sampleRate, blockSize, error);

    if (hosted->plugin == nullptr)
    {
        // The format may fill error itself; a generic text is used only when it leaves it empty.
        if (error.isEmpty())
            error = "could not create the plug-in from " + bundle.getFullPathName();
        return nullptr;
    }

    return hosted;
}

juce::String HostedPlugin::hostParameterID (const juce::String& identifier)
{
    // The VST3 client's hash, with the top bit cleared as its default build does.
    if (identifier == "byps")
        return juce::String (0x62797073);

    // e.g. an identifier whose hashCode is -5 becomes 0xFFFFFFFB & 0x7FFFFFFF = 2147483643.
    return juce::String ((juce::uint32) identifier.hashCode() & 0x7fffffffu);
}

juce::String HostedPlugin::identifierOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto* withID = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);

    if (withID == nullptr)
        return {};

    // Hashes every known identifier on each call; the first match wins.
    for (const auto& id : knownIdentifiers())
        if (hostParameterID (id) == withID->getParameterID())
            return id;

    return {};
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& identifier) const
{
    // Calls identifierOf for each parameter, so the cost grows with parameters times identifiers.
    for (auto* parameter : plugin->getParameters())
        if (identifierOf (*parameter) == identifier)
            return parameter;

    return nullptr;
}

juce::MemoryBlock HostedPlugin::getComponentState()
{
    juce::MemoryBlock wrapped;
    plugin->getStateInformation (wrapped);

    juce::MemoryBlock raw;

    // The component state sits as base64 text in an IComponent child of the XML; state without it
    // gives an empty block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            raw.fromBase64Encoding (component->getAllSubText());

    return raw;
}

void HostedPlugin::setComponentState (const juce::MemoryBlock& raw)
{
    // Rebuilds the same wrapper so that setStateInformation unwraps it back to the raw bytes.
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (raw.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (xml, wrapped);
    plugin->setStateInformation (wrapped.getData(), (int) wrapped.getSize());
}

} // namespace KestrelonHost
