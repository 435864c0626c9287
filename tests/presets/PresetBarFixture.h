#pragma once

#include "editor/KestrelonLookAndFeel.h"
#include "engine/PluginProcessor.h"
#include "presets/PresetBrowserComponent.h"
#include "presets/PresetManager.h"
#include "support/JucePrinters.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace KestrelonTest
{

/** A processor with its parameter state and undo manager, and a preset bar on them as the editor
    builds it. The presets folder starts empty; the bar's dialogs and web links are answered here. */
class PresetBarTest : public testing::Test
{
protected:
    struct DialogRequest
    {
        Kestrelon::PresetBrowserComponent::FileDialog dialog;
        std::function<void (const juce::File&)> answer;
    };

    PresetBarTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

        // The test program's home is a scratch folder; never clear a real user's presets.
        if (! presetsFolder().getFullPathName().contains ("kestrelon-test-home"))
            throw std::runtime_error ("presets folder outside the scratch home: " + presetsFolder().getFullPathName().toStdString());

        presetsFolder().deleteRecursively();
        rebuildBar();
    }

    ~PresetBarTest() override
    {
        bar.reset();
        presetsFolder().deleteRecursively();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static juce::File presetsFolder() { return Kestrelon::PresetManager::getPresetsDirectory(); }

    /** A new bar, as a newly opened editor makes: it scans the folder and restores the selection. */
    void rebuildBar()
    {
        bar.reset();
        bar = std::make_unique<Kestrelon::PresetBrowserComponent> (processor.apvts);
        bar->setUndoManager (&processor.undoManager);
        bar->onHelpText = [this] (const juce::String& text) { helpTexts.push_back (text); };
        bar->openWebPage = [this] (const juce::URL& url) { openedPages.push_back (url.toString (true)); };
        bar->launchFileDialog = [this] (const auto& dialog, auto answer) { dialogs.push_back ({ dialog, std::move (answer) }); };
        bar->setBounds (20, 0, 1040, 60);
    }

    Kestrelon::IconButton& button (const juce::String& name) const
    {
        for (auto* child : bar->getChildren())
            if (auto* b = dynamic_cast<Kestrelon::IconButton*> (child); b != nullptr && b->getName() == name)
                return *b;

        throw std::runtime_error (("no button " + name).toStdString());
    }

    juce::ComboBox& presetBox() const
    {
        for (auto* child : bar->getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return *box;

        throw std::runtime_error ("no preset box");
    }

    /** A knob edit as an attachment makes it: a new transaction and a gesture, written into the tree;
        then the undo manager's change message arrives. */
    void editParameter (const juce::String& id, float plainValue)
    {
        editParameterLeavingItsMessageQueued (id, plainValue);
        pumpMessages();
    }

    /** The same edit, with the undo manager's change message still waiting in the queue, as when
        a knob or the host's automation changed something just before the user's next click. */
    void editParameterLeavingItsMessageQueued (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        processor.undoManager.beginNewTransaction();
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
        processor.apvts.copyState(); // writes the value into the tree, which records it in the undo manager
    }

    float plainValue (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    juce::String currentPreset() const
    {
        return processor.apvts.state.getProperty ("currentPreset").toString();
    }

    bool buttonsAre (bool undoEnabled, bool redoEnabled) const
    {
        return button ("Undo").isEnabled() == undoEnabled && button ("Redo").isEnabled() == redoEnabled;
    }

    /** Picks an item as the user would and lets the box's change message arrive. */
    void choose (int itemId)
    {
        presetBox().setSelectedId (itemId, juce::sendNotification);
        pumpMessages();
    }

    static juce::File writeFile (const juce::File& file, const juce::String& content)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }

    Kestrelon::KestrelonLookAndFeel lnf;
    Kestrelon::KestrelonProcessor processor;
    std::unique_ptr<Kestrelon::PresetBrowserComponent> bar;
    std::vector<juce::String> helpTexts;
    std::vector<juce::String> openedPages;
    std::vector<DialogRequest> dialogs;
};

} // namespace KestrelonTest
