#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestrelonHost
{

/** A bare X server such as Xvfb runs no window manager, so the atoms a window manager defines do
    not exist. The framework looks these up without creating them and passes some of them unchecked
    into its requests (WM_PROTOCOLS when it makes a window, WM_STATE when it asks whether a window is
    minimised); the server answers BadAtom, and outside a framework application that error ends the
    process. This connection defines them before any window exists, the plug-in's included, and stays
    open while it lives, so that the server cannot reset and forget them. */
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

    bool hasDisplay() const { return display != nullptr; }

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (WindowManagerAtoms)
};

/** A bare top-level window holding the editor, as a host's plug-in window does; it follows the
    editor's size. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editorToShow);
    ~HostWindow() override;

    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component*) override;

private:
    juce::Component& editor;
};

/** Runs the message loop for a while, polling it every 2 ms. */
void runMessageLoop (int milliseconds);

/** Runs the message loop for a while, sleeping in it until the next event, as a host's loop does. */
void runMessageLoopIdle (int milliseconds);

} // namespace KestrelonHost
