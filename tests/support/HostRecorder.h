#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace KestrelonTest
{

/** What a host hears of a processor's parameters while this lives: "begin ID", "change ID" (followed by the
    normalised value when asked for) and "end ID", ID being the parameter's identifier. */
struct HostRecorder : juce::AudioProcessorListener
{
    enum class Values
    {
        omitted,
        included
    };

    explicit HostRecorder (juce::AudioProcessor& p, Values v = Values::omitted) : processor (p), values (v)
    {
        processor.addListener (this);
    }

    ~HostRecorder() override { processor.removeListener (this); }

    int count (const juce::String& kind) const
    {
        int n = 0;

        for (const auto& event : events)
            n += event.startsWith (kind + " ") ? 1 : 0;

        return n;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("change " + idOf (index) + (values == Values::included ? " " + juce::String (value) : juce::String()));
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + idOf (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::StringArray events;

private:
    juce::String idOf (int index) const
    {
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return withID->paramID;

        return juce::String (index);
    }

    juce::AudioProcessor& processor;
    const Values values;
};

} // namespace KestrelonTest
