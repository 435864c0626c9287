#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Kestrelon
{

class KestrelonProcessor;

class KestrelonEditor : public juce::AudioProcessorEditor
{
public:
    explicit KestrelonEditor (KestrelonProcessor&);
    ~KestrelonEditor() override;

    void paint (juce::Graphics&) override;

private:
    KestrelonProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrelonEditor)
};

} // namespace Kestrelon
