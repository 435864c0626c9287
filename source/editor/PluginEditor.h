#pragma once

#include "EditorFooter.h"
#include "KestrelonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace Kestrelon
{

class KestrelonProcessor;
class PresetBrowserComponent;
class GlobalControlsComponent;
class LevelMeterComponent;
class FrequencyDisplayComponent;
class BandControlsComponent;
class BodySectionComponent;

/** The plug-in's fixed-size window: preset bar, frequency display, band controls, the bottom strip
    with the body section, global controls and output meter, and a footer that shows help texts,
    the version (or for a while after a click the build) and the state of the update check. */
class KestrelonEditor : public juce::AudioProcessorEditor,
                        public juce::Timer
{
public:
    explicit KestrelonEditor (KestrelonProcessor&);
    ~KestrelonEditor() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    /** Gives the keyboard focus to the editor after a press on anything inside it that did not take
        the focus itself, so keys reach only a control the user chose to type into. */
    struct FocusReturner : public juce::MouseListener
    {
        explicit FocusReturner (KestrelonEditor& owner) : editor (owner) {}
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        KestrelonEditor& editor;
    };

    /** Makes the window give the focus back, when it regains it, to where the user's last click left it. */
    void updateWindowFocusRecord();

    using HelpTextCallback = std::function<void (const juce::String&)>;

    /** Points a panel's help-text callback at the footer, and remembers it to clear before the panels go. */
    void routeHelpText (HelpTextCallback& callback);

    KestrelonProcessor& processorRef;
    KestrelonLookAndFeel lookAndFeel;
    juce::UndoManager* undoManager;

    std::unique_ptr<PresetBrowserComponent> presetBrowser;
    std::unique_ptr<GlobalControlsComponent> globalControls;
    std::unique_ptr<LevelMeterComponent> outputMeter;
    std::unique_ptr<FrequencyDisplayComponent> frequencyDisplay;
    std::unique_ptr<BandControlsComponent> bandControls;
    std::unique_ptr<BodySectionComponent> bodySection;

    EditorFooter footer { *this, EditorFooter::processWideChecker() };
    std::vector<HelpTextCallback*> helpTextCallbacks;
    juce::Rectangle<int> bodyPanelBounds;
    juce::Rectangle<int> globalPanelBounds;
    FocusReturner focusReturner { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrelonEditor)
};

} // namespace Kestrelon
