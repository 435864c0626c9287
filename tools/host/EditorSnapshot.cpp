// The X11 declarations come with the framework's own headers only when asked for before them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorSnapshot.h"
#include "HostedPlugin.h"

#include <memory>

namespace juce
{
// The framework's own step of its Linux message loop; the modal loop helpers are compiled out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace KestrelonHost
{

namespace
{
    /** A bare X server such as Xvfb runs no window manager, so the atoms a window manager defines do
        not exist. The framework looks these up without creating them and passes some of them unchecked
        into its requests (WM_PROTOCOLS when it makes a window, WM_STATE when it asks whether a window is
        minimised); the server answers BadAtom, and outside a framework application that error ends the
        process. This connection defines them before any window exists, the plug-in's included, and stays
        open until the snapshot is taken, so that the server cannot reset and forget them. */
    class WindowManagerAtoms
    {
    public:
        WindowManagerAtoms()
        {
            auto* x11 = juce::X11Symbols::getInstance();

            if (! x11->loadAllSymbols() || (display = x11->xOpenDisplay (nullptr)) == nullptr)
                return;

            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                x11->xInternAtom (display, name, False);

            x11->xSync (display, False);
        }

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                juce::X11Symbols::getInstance()->xCloseDisplay (display);
        }

        bool hasDisplay() const { return display != nullptr; }

    private:
        ::Display* display = nullptr;
    };

    /** A bare top-level window holding the editor, as a host's plug-in window does. */
    class HostWindow : public juce::Component
    {
    public:
        explicit HostWindow (juce::AudioProcessorEditor& editorToShow) : editor (editorToShow)
        {
            setOpaque (true);
            addAndMakeVisible (editor);
            setSize (editor.getWidth(), editor.getHeight());
            setTopLeftPosition (0, 0);
            addToDesktop (0);
            setVisible (true);
        }

        ~HostWindow() override
        {
            removeChildComponent (&editor);
            removeFromDesktop();
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
        void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }

    private:
        juce::AudioProcessorEditor& editor;
    };

    void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (2);
        }
    }

    int shiftOf (unsigned long mask)
    {
        int shift = 0;

        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        return shift;
    }

    /** Reads a window's pixels from the X server: its own drawing and that of the windows inside it. */
    juce::Image grabWindow (::Window window, int width, int height, juce::String& error)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        if (display == nullptr)
        {
            error = "no X display";
            return {};
        }

        x11->xSync (display, False);
        auto* ximage = x11->xGetImage (display, window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);

        if (ximage == nullptr)
        {
            error = "the X server returned no image of the window";
            return {};
        }

        const auto redShift = shiftOf (ximage->red_mask);
        const auto greenShift = shiftOf (ximage->green_mask);
        const auto blueShift = shiftOf (ximage->blue_mask);
        juce::Image image (juce::Image::RGB, width, height, false);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = XGetPixel (ximage, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & ximage->red_mask) >> redShift),
                                                      (juce::uint8) ((pixel & ximage->green_mask) >> greenShift),
                                                      (juce::uint8) ((pixel & ximage->blue_mask) >> blueShift)));
            }
        }

        x11->xDestroyImage (ximage);
        return image;
    }
} // namespace

juce::String snapshotEditor (const juce::File& bundle, const juce::File& png, int settleMs)
{
    WindowManagerAtoms atoms;

    if (! atoms.hasDisplay())
        return "no X display (is DISPLAY set?)";

    juce::String error;
    auto hosted = HostedPlugin::load (bundle, 44100.0, 512, error);

    if (hosted == nullptr)
        return error;

    std::unique_ptr<juce::AudioProcessorEditor> editor (hosted->instance().createEditorIfNeeded());

    if (editor == nullptr)
        return "the plug-in has no editor";

    juce::Image image;

    {
        HostWindow window (*editor);
        runMessageLoop (settleMs);

        const auto* peer = window.getPeer();

        if (peer == nullptr)
            return "the window did not reach the desktop";

        image = grabWindow ((::Window) peer->getNativeHandle(), editor->getWidth(), editor->getHeight(), error);
    }

    editor.reset();
    runMessageLoop (50); // lets the plug-in's side take its view down

    if (image.isNull())
        return error;

    png.deleteFile();
    juce::FileOutputStream out (png);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        return "cannot write " + png.getFullPathName();

    return {};
}

} // namespace KestrelonHost
