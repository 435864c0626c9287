#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Kestrelon
{

/** The preset bar along the top of the editor. */
class PresetBrowserComponent : public juce::Component
{
public:
    explicit PresetBrowserComponent (juce::AudioProcessorValueTreeState&);
    ~PresetBrowserComponent() override;

    /** The processor's undo manager, for the undo and redo buttons. */
    void setUndoManager (juce::UndoManager*);

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    juce::AudioProcessorValueTreeState& apvts;
    juce::UndoManager* undoManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserComponent)
};

} // namespace Kestrelon
