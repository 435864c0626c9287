#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace KestrelonTest
{

/** Keeps the framework away from any X display for the life of the program: call it before the framework
    starts. A HeadlessPeer has no native window, so with a display the framework would show the mouse
    cursor in window 0 (a BadWindow error, which ends the program) and read the live mouse position
    from the real pointer. */
inline void runWithoutDisplay() { unsetenv ("DISPLAY"); }

/** A window peer with no native window: enough for the framework to treat a component as shown,
    give it the keyboard focus and move the mouse over it, with no display attached. */
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& owner, int windowStyle) : juce::ComponentPeer (owner, windowStyle) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return focused && ! focusKeptByHost; }
    void grabFocus() override { if (! focusKeptByHost) focused = true; }

    /** As when a host keeps the window system's focus in a window of its own and forwards the keys
        to this one: the window can no longer take the focus and reports none, while the framework's
        own record of the focused component stays as it was. */
    void keepFocusInHost (bool kept) { focusKeptByHost = kept; }

    /** The window system's report that this window has the focus, handled as the X11 peer does:
        a gain is passed on once, however many reports arrive. */
    void focusIn()
    {
        focused = true;

        if (! gainReported)
        {
            gainReported = true;
            handleFocusGain();
        }
    }

    /** Another window (a host's own, or another editor's) takes the window system's focus. */
    void focusOut()
    {
        focused = false;

        if (gainReported)
        {
            gainReported = false;
            handleFocusLoss();
        }
    }
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    /** Moves the (only) mouse to a point in the window's own coordinates, as a mouse move would. */
    void moveMouseTo (juce::Point<float> position)
    {
        sendMouse (position, juce::ModifierKeys());
    }

    /** The mouse at a point in the window's own coordinates, with these buttons and keys held. A change
        of the held buttons is a press or a release, as the window system reports it. */
    void sendMouse (juce::Point<float> position, juce::ModifierKeys mods)
    {
        handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          juce::Time::currentTimeMillis());
    }

private:
    juce::Rectangle<int> bounds;
    bool focused = false;
    bool focusKeptByHost = false;
    bool gainReported = false;
};

/** A top-level component that goes on the "desktop" through a HeadlessPeer. */
class HeadlessWindow : public juce::Component
{
public:
    explicit HeadlessWindow (int width, int height)
    {
        setSize (width, height);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~HeadlessWindow() override
    {
        // The mouse is moved away first, so that no mouse source keeps pointing at a dead component.
        if (auto* peer = getHeadlessPeer())
            peer->moveMouseTo ({ -1000.0f, -1000.0f });

        removeFromDesktop();
    }

    HeadlessPeer* getHeadlessPeer() const { return dynamic_cast<HeadlessPeer*> (getPeer()); }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); }

    /** Puts the mouse over the centre of a child (or of this window). */
    void hover (juce::Component& target)
    {
        const auto point = getLocalPoint (&target, target.getLocalBounds().getCentre());

        // Some checks ask the system for the live mouse position, which is the screen's origin when
        // there is no display: the window is moved so that the hovered point lies there.
        setTopLeftPosition (-point);
        getHeadlessPeer()->moveMouseTo (point.toFloat());
    }

    void unhover() { getHeadlessPeer()->moveMouseTo ({ -1000.0f, -1000.0f }); }

    /** Presses the left button over the centre of a child, drags it vertically by dy pixels (none for a
        plain click) and releases it, all through the window as a real mouse would. */
    void pressAndRelease (juce::Component& target, float dy = 0.0f)
    {
        const auto point = getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        auto* peer = getHeadlessPeer();

        peer->sendMouse (point, {});
        peer->sendMouse (point, held);

        if (dy != 0.0f)
            for (int step = 1; step <= 4; ++step)
                peer->sendMouse (point.translated (0.0f, dy * (float) step / 4.0f), held);

        peer->sendMouse (point.translated (0.0f, dy), {});
    }

    /** Clicks on the centre of a child as they reach a plug-in's window inside a host that keeps the
        focus in a window of its own (Ardour under X11): each press first raises the window, which takes
        the window system's focus; the report of that focus arrives only after the click; the host then
        asks for the focus back. It gets it before the next click of a double click, but its request
        for the last click may come too late, and then the window keeps the focus. */
    void clickInHost (juce::Component& target, int clicks = 1, bool hostTakesFocusBack = false)
    {
        auto* peer = getHeadlessPeer();

        for (int click = 0; click < clicks; ++click)
        {
            if (click > 0)
                peer->focusOut();

            if (! peer->isFocused())
                peer->grabFocus();

            pressAndRelease (target);
            peer->focusIn();
        }

        if (hostTakesFocusBack)
            peer->focusOut();
    }

    /** Two quick clicks on the centre of a child. */
    void doubleClick (juce::Component& target)
    {
        pressAndRelease (target);
        pressAndRelease (target);
    }

    /** A key press as the window system delivers it: to the focused component, else to the window. */
    bool pressKey (const juce::KeyPress& key) { return getHeadlessPeer()->handleKeyPress (key); }

protected:
    juce::ComponentPeer* createNewPeer (int windowStyle, void*) override { return new HeadlessPeer (*this, windowStyle); }
};

} // namespace KestrelonTest
