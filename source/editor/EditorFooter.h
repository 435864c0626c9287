#pragma once

#include "../update/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Kestrelon
{

/** The editor's bottom line: a help text while the mouse is over a control, otherwise the version (or for a
    while after a click the build), and on the right the state of the update check. Not a component of its
    own: the editor calls it from its paint, timer and mouse handlers, and it repaints its strip of the editor. */
class EditorFooter
{
public:
    /** What the update check has found so far; `latestVersion` is set only while an update is available. */
    struct UpdateReport
    {
        UpdateStatus status = UpdateStatus::idle;
        juce::String latestVersion;
    };

    /** Where the footer learns of the update check, and how it starts one. */
    struct UpdateSource
    {
        std::function<UpdateReport()> read;
        std::function<void()> startCheck;
    };

    static constexpr int height = 24;

    /** The process-wide UpdateChecker. */
    static UpdateSource processWideChecker();

    /** @param owner  the editor, whose bottom strip this is */
    EditorFooter (juce::Component& owner, UpdateSource);

    /** Shows a help text in place of the version; an empty text brings the version back. */
    void setHelpText (const juce::String&);

    void paint (juce::Graphics&);

    /** Called at the editor's timer rate: starts the update check after a delay and animates its state. */
    void tick();

    /** Opens the update page on a press over the update notice, or shows the build for a while on one
        anywhere else on the footer. */
    void mouseDown (juce::Point<int> position);

    /** The cursor to show at a position in the editor: a pointing hand over the update notice. */
    juce::MouseCursor cursorAt (juce::Point<int> position) const;

private:
    juce::Rectangle<int> getBounds() const;
    void repaint();
    bool isOverUpdateNotice (juce::Point<int> position) const;

    juce::Component& owner;
    const UpdateSource updates;

    juce::String helpText;
    int lastUpdateStatus = 0;
    juce::Rectangle<int> updateLinkBounds;
    float spinnerPhase = 0.0f;
    int upToDateTicks = 0;
    int updateCheckDelayTicks = 90;
    bool showBuildInfo = false;
    int buildInfoTicks = 0;

    JUCE_DECLARE_NON_COPYABLE (EditorFooter)
};

} // namespace Kestrelon
