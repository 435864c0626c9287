#pragma once

#include "support/PngWriter.h"

#include <iostream>

/** Writes a render as a PNG file and prints its path, or says on the error stream that it could not. */
inline void saveRender (const juce::Image& image, const juce::File& file)
{
    if (KestrelonTest::writePng (image, file))
        std::cout << file.getFullPathName() << std::endl;
    else
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
}
