/*
 * Renders the full editor and a sheet of its footer in several update states, driving timers and
 * the mouse by hand instead of through a message loop. EditorOnProcessor feeds a processor 16
 * blocks of a 220 Hz sine, opens its editor, and with tick() calls the timers of the editor and of
 * its meters, display and band strips. setUpdateStatus writes the shared checker's fields directly
 * before each editor is built. The sheet stacks a caption and a footer snapshot for each state.
 */
#include "EditorRenders.h"

#include "editor/BandControlsComponent.h"
#include "editor/FrequencyDisplayComponent.h"
#include "editor/LevelMeterComponent.h"
#include "editor/PluginEditor.h"
#include "engine/PluginProcessor.h"
#include "editor/BodySectionComponent.h"
#include "support/BandStripProbe.h"
#include "SaveRender.h"
#include "update/UpdateChecker.h"

#include <memory>

namespace
{

using namespace Kestrelon;

/** A processor that has played a few blocks of a tone, louder on the left, so the meters have
    something to show, with its editor open and ticked as its timer would tick it. */
struct EditorOnProcessor
{
    EditorOnProcessor()
    {
        processor.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;

        // 16 blocks of 512 samples are 8192 samples, about 0.17 s at 48 kHz.
        for (int n = 0; n < 16; ++n)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                // The phase runs from the absolute sample index n * 512 + i, so the sine continues
                // across blocks without a jump.
                const auto phase = juce::MathConstants<float>::twoPi * 220.0f * (float) (n * 512 + i) / 48000.0f;
                block.setSample (0, i, 0.7f * std::sin (phase));
                block.setSample (1, i, 0.2f * std::sin (phase));
            }

            processor.processBlock (block, midi);
        }

        // The holder owns the editor. It is declared after the processor, so the editor is
        // destroyed before its processor.
        editorHolder.reset (processor.createEditorIfNeeded());
        editor = dynamic_cast<KestrelonEditor*> (editorHolder.get());
        editor->setVisible (true);
    }

    void tick (int times)
    {
        for (int i = 0; i < times; ++i)
        {
            // Stands in for the timer of each component the loop below visits.
            editor->timerCallback();

            for (auto* child : editor->getChildren())
            {
                if (auto* meter = dynamic_cast<LevelMeterComponent*> (child))
                    meter->timerCallback();

                if (auto* display = dynamic_cast<FrequencyDisplayComponent*> (child))
                    display->advanceAnimation (0.033f); // the editor's tick length, not the wall clock's

                if (auto* bands = dynamic_cast<BandControlsComponent*> (child))
                {
                    for (auto* strip : bands->getChildren())
                    {
                        dynamic_cast<BandStripComponent&> (*strip).timerCallback();
                        KestrelonTest::BandStripParts (*strip).meter->timerCallback();
                    }
                }
            }
        }
    }

    void clickFooter()
    {
        // At x 300, 12 points above the bottom edge, inside the 24-point footer strip that the
        // sheet captures.
        const juce::Point<float> position (300.0f, (float) editor->getHeight() - 12.0f);
        const auto now = juce::Time::getCurrentTime();
        // A single press with the default pressure, orientation and tilt, with the editor as both
        // the event and the originating component.
        editor->mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, editor, editor, now, position, now, 1, false });
    }

    void showHelp (const juce::String& text)
    {
        // Passes the text to each body section among the editor's direct children.
        for (auto* child : editor->getChildren())
            if (auto* body = dynamic_cast<BodySectionComponent*> (child))
                body->onHelpText (text);
    }

    juce::Image snapshot (float scale)
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
    }

    KestrelonProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder;
    KestrelonEditor* editor = nullptr;
};

void setUpdateStatus (UpdateStatus status, const juce::String& latestVersion = {})
{
    auto& checker = UpdateChecker::getInstance();
    checker.checkStarted = true; // the gallery never asks the network
    // Written before the status, so a reader that sees updateAvailable finds the version already
    // in place.
    checker.latestVersion = latestVersion;
    checker.status = static_cast<int> (status);
}

} // namespace

void renderEditor (const juce::File& folder)
{
    constexpr float sheetScale = 2.0f;

    setUpdateStatus (UpdateStatus::idle);

    {
        EditorOnProcessor open;
        open.tick (12);
        saveRender (open.snapshot (1.0f), folder.getChildFile ("editor.png"));
        saveRender (open.snapshot (2.0f), folder.getChildFile ("editor@2x.png"));
    }

    struct FooterState
    {
        const char* caption;
        UpdateStatus status;
        juce::String latestVersion;
        juce::String help;
        bool click;
    };

    const FooterState states[] {
        { "version", UpdateStatus::idle, {}, {}, false },
        { "help text", UpdateStatus::idle, {}, "Tilt - Shift tonal balance dark/bright", false },
        { "build text after a click", UpdateStatus::failed, {}, {}, true },
        { "checking", UpdateStatus::checking, {}, {}, false },
        { "up to date", UpdateStatus::upToDate, {}, {}, false },
        { "update available", UpdateStatus::updateAvailable, "1.1.0", {}, false },
        { "long help text beside a status", UpdateStatus::updateAvailable, "1.1.0",
          "Drive - " + juce::String::repeatedString ("the amount of saturation of this band ", 6), false },
    };

    const auto footerHeight = 24;
    const auto captionHeight = 20;
    const auto rowHeight = captionHeight + footerHeight;
    // 1080 × 2 = 2160 pixels wide and 44 × 7 × 2 = 616 pixels high: one 20-point caption and one
    // 24-point footer per state.
    juce::Image sheet (juce::Image::RGB, (int) (1080 * sheetScale), (int) (rowHeight * (int) std::size (states) * sheetScale),
                       true, juce::SoftwareImageType());

    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::black);
        // From here on the drawing is in points; the transform doubles it into pixels.
        g.addTransform (juce::AffineTransform::scale (sheetScale));

        for (size_t i = 0; i < std::size (states); ++i)
        {
            const auto& state = states[i];
            setUpdateStatus (state.status, state.latestVersion);

            // A new editor for each state, built after the status is set, so the footer starts
            // from that state.
            EditorOnProcessor open;

            if (state.click)
                open.clickFooter();

            // Ticks after the click, so the click's effect reaches the footer before the snapshot.
            open.tick (5);

            if (state.help.isNotEmpty())
                open.showHelp (state.help);

            const auto y = (int) i * rowHeight;
            // The 24-point band at y 600, captured at the sheet's scale.
            const auto footer = open.editor->createComponentSnapshot ({ 0, 600, 1080, footerHeight }, true, sheetScale);

            g.setColour (juce::Colours::white);
            g.setFont (13.0f);
            g.drawText (state.caption, 8, y, 1000, captionHeight, juce::Justification::centredLeft);
            // The 2160 × 48 footer image fills 1080 × 24 points, which the transform maps back to
            // its own pixel size.
            g.drawImage (footer, juce::Rectangle<float> (0.0f, (float) (y + captionHeight), 1080.0f, (float) footerHeight));
        }
    }

    saveRender (sheet, folder.getChildFile ("editor-footer.png"));
    // Leaves the shared checker idle, as it was at the start of the function.
    setUpdateStatus (UpdateStatus::idle);
}
