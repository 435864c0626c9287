#pragma once

#include <juce_graphics/juce_graphics.h>

namespace KestrelonTest
{

/** Writes an image as a PNG file, replacing any file of that name; false if it could not. */
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! file.getParentDirectory().createDirectory() || (file.exists() && ! file.deleteFile()))
        return false;

    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace KestrelonTest
