// The X11 declarations come with the framework's own headers only when asked for before them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostWindow.h"

namespace juce
{
// The framework's own step of its Linux message loop; the modal loop helpers are compiled out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace KestrelonHost
{

WindowManagerAtoms::WindowManagerAtoms()
{
    auto* x11 = juce::X11Symbols::getInstance();
    ::Display* opened = nullptr;

    if (! x11->loadAllSymbols() || (opened = x11->xOpenDisplay (nullptr)) == nullptr)
        return;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        x11->xInternAtom (opened, name, False);

    x11->xSync (opened, False);
    display = opened;
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (display != nullptr)
        juce::X11Symbols::getInstance()->xCloseDisplay (static_cast<::Display*> (display));
}

HostWindow::HostWindow (juce::Component& editorToShow) : editor (editorToShow)
{
    setOpaque (true);
    addAndMakeVisible (editor);
    setSize (editor.getWidth(), editor.getHeight());
    setTopLeftPosition (0, 0);
    addToDesktop (0);
    setVisible (true);
}

HostWindow::~HostWindow()
{
    removeChildComponent (&editor);
    removeFromDesktop();
}

void HostWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void HostWindow::childBoundsChanged (juce::Component*)
{
    setSize (editor.getWidth(), editor.getHeight());
}

void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::Thread::sleep (2);
    }
}

void runMessageLoopIdle (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // The plug-in's timers keep events coming, so the wait inside never outlasts the end by much.
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

} // namespace KestrelonHost
