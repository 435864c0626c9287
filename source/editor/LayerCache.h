#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace Kestrelon
{

/** A component's layers that stay the same from frame to frame, kept as an image in the device pixels of the
    context they are drawn into: the same scale and the same fraction of a pixel in the offset, so that drawing
    the image is a copy at a whole-pixel offset and gives the very pixels that painting the layers there gives.

    The image is painted again whenever what the layers depend on (the caller's inputs, the component's size)
    or the context's scale or pixel phase differs from the last time. */
class LayerCache
{
public:
    using Inputs = std::vector<float>;
    using PaintLayers = std::function<void (juce::Graphics&)>;

    /** Draws the layers over (0, 0, size) of the context, painting them into the image first when needed.
        Returns false, having drawn nothing, when the context is not one whose pixels a copy can reproduce
        (not the software renderer, or rotated or sheared); the caller then paints the layers itself. */
    bool draw (juce::Graphics&, juce::Point<int> size, const Inputs&, const PaintLayers&);

    /** How many times the layers have been painted into the image. */
    int getPaintCount() const noexcept { return paintCount; }

private:
    struct Placement
    {
        bool onlyTranslated = true;
        juce::Point<float> scale { 1.0f, 1.0f };
        juce::Point<float> phase;
        juce::Point<int> size;

        bool operator== (const Placement& other) const noexcept
        {
            return onlyTranslated == other.onlyTranslated && scale == other.scale && phase == other.phase
                && size == other.size;
        }
    };

    juce::Image image;
    Placement placement;
    Inputs inputs;
    int paintCount = 0;
};

} // namespace Kestrelon
