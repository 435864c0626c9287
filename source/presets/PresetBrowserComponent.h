#pragma once

#include "PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace Kestrelon
{

/** A text-less button that draws an embedded white SVG icon over the theme's button background:
    dim when idle, accent when hovered or focused, bright while pressed, faded when disabled. */
class IconButton : public juce::TextButton
{
public:
    IconButton (const void* svgData, int svgSize);
    ~IconButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> normalIcon;
    std::unique_ptr<juce::Drawable> hoverIcon;
    std::unique_ptr<juce::Drawable> downIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

/** The preset bar along the top of the editor: title and maker links, save, load, previous,
    the preset menu and next, then init, undo and redo. */
class PresetBrowserComponent : public juce::Component,
                               private juce::ChangeListener
{
public:
    explicit PresetBrowserComponent (juce::AudioProcessorValueTreeState&);
    ~PresetBrowserComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The processor's undo manager, for the undo and redo buttons. */
    void setUndoManager (juce::UndoManager*);

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

    /** What the save or load action asks the user for. */
    struct FileDialog
    {
        juce::String title;
        juce::File initialLocation;
        juce::String filePattern;
        int flags = 0;
    };

    /** When set, shows the file dialogs instead of the system's own; it must eventually call back
        with the chosen file, or with the empty file when cancelled. Tests answer dialogs this way. */
    std::function<void (const FileDialog&, std::function<void (const juce::File&)> onChosen)> launchFileDialog;

    /** When set, opens web pages instead of the default browser. */
    std::function<void (const juce::URL&)> openWebPage;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void refreshUserPresets();
    void populatePresetBox();
    void restorePresetSelection();
    void selectUserPreset (const juce::File& file);
    void showSelection (int itemId);
    bool isPickPending() const;

    void presetChosen();
    void stepPreset (int direction);
    void initialise();
    void save();
    void load();
    void setCurrentPresetName (const juce::String& name);

    void updateUndoRedoButtons();
    juce::String helpTextFor (const juce::Component*) const;
    void showFileDialog (const FileDialog&, std::function<void (const juce::File&)> onChosen);
    std::vector<juce::Component*> listenedComponents();

    juce::AudioProcessorValueTreeState& apvts;
    PresetManager presetManager;
    juce::UndoManager* undoManager = nullptr;
    std::vector<juce::File> userPresets;
    juce::Rectangle<int> makerBounds;
    juce::Rectangle<int> titleBounds;
    std::unique_ptr<IconButton> initButton, undoButton, redoButton, saveButton, loadButton, prevButton, nextButton;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::ComboBox presetBox;

    // The box's selection as the bar last set or handled it. The user's picks reach the change
    // handler a message later, so until then the box holds a different selection.
    int settledSelection = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserComponent)
};

} // namespace Kestrelon
