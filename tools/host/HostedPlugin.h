#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace KestrelonHost
{

/** A VST3 bundle loaded the way a host loads it: factory, component, controller. */
class HostedPlugin
{
public:
    /** Loads the first audio effect in the bundle; on failure returns nullptr and fills error. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

    juce::AudioPluginInstance& instance() { return *plugin; }
    const juce::PluginDescription& description() const { return desc; }

    /** Our identifier for a host parameter, found by hashing every identifier we know; empty if none matches. */
    juce::String identifierOf (const juce::AudioProcessorParameter&) const;

    /** The host parameter carrying our identifier, or nullptr. */
    juce::AudioProcessorParameter* findParameter (const juce::String& identifier) const;

    /** The component's raw state, exactly as the host stores it in a session. */
    juce::MemoryBlock getComponentState();
    void setComponentState (const juce::MemoryBlock&);

    static juce::String hostParameterID (const juce::String& identifier);

private:
    HostedPlugin() = default;

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription desc;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

} // namespace KestrelonHost
