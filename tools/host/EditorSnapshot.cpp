// The X11 declarations come with the framework's own headers only when asked for before them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorSnapshot.h"
#include "HostedPlugin.h"
#include "HostWindow.h"

#include <memory>

namespace KestrelonHost
{

namespace
{
    // Counts a mask's trailing zero bits, the shift that brings a channel down to bit 0; e.g. a
    // mask of 0xFF0000 gives 16, and a zero mask gives 0.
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
        // Uses the framework's own loaded X symbols and its display connection, the one the
        // editor's window lives on.
        auto* x11 = juce::X11Symbols::getInstance();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();

        if (display == nullptr)
        {
            error = "no X display";
            return {};
        }

        // Waits until the server has handled every pending request, so the grab sees the latest
        // drawing.
        x11->xSync (display, False);
        // All planes in ZPixmap give whole pixel values, split below with the image's channel
        // masks.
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
                // Each channel is masked and shifted down to bit 0 before becoming one byte of the
                // colour.
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & ximage->red_mask) >> redShift),
                                                      (juce::uint8) ((pixel & ximage->green_mask) >> greenShift),
                                                      (juce::uint8) ((pixel & ximage->blue_mask) >> blueShift)));
            }
        }

        // The X image is freed once its pixels are copied into the framework image.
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
    // The rate and block size are only needed to create the instance; no audio is processed here.
    auto hosted = HostedPlugin::load (bundle, 44100.0, 512, error);

    if (hosted == nullptr)
        return error;

    std::unique_ptr<juce::AudioProcessorEditor> editor (hosted->instance().createEditorIfNeeded());

    if (editor == nullptr)
        return "the plug-in has no editor";

    juce::Image image;

    {
        HostWindow window (*editor);
        // Runs both sides' messages so the editor has painted before the grab.
        runMessageLoop (settleMs);

        // Without a peer the window has no native handle to read.
        const auto* peer = window.getPeer();

        if (peer == nullptr)
            return "the window did not reach the desktop";

        // Grabbed at the editor's size, which the window follows.
        image = grabWindow ((::Window) peer->getNativeHandle(), editor->getWidth(), editor->getHeight(), error);
    }

    // The window is already gone here, and the editor is destroyed before hosted, which created
    // it.
    editor.reset();
    runMessageLoop (50); // lets the plug-in's side take its view down

    if (image.isNull())
        return error;

    // Deleted first because FileOutputStream writes at the end of an existing file.
    png.deleteFile();
    juce::FileOutputStream out (png);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        return "cannot write " + png.getFullPathName();

    return {};
}

} // namespace KestrelonHost
