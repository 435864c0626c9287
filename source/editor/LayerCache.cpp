/*
 * Keeps a component's unchanging layers as an image rendered in device pixels, so later frames
 * copy it instead of painting the layers again. draw reads the software renderer's current
 * transform and accepts only a translation or a positive, axis-aligned scale. It repaints the
 * image when that placement or the inputs change, then draws the image back through the inverse of
 * the scale and phase.
 */
#include "LayerCache.h"

#include <cmath>

namespace Kestrelon
{

namespace
{
    using DeviceTransform = juce::RenderingHelpers::TranslationOrTransform;

    // The software renderer keeps its transform to itself; a member pointer taken through a derived class reads it.
    struct RendererState : juce::LowLevelGraphicsSoftwareRenderer
    {
        static const DeviceTransform& transformOf (juce::LowLevelGraphicsSoftwareRenderer& renderer)
        {
            constexpr auto stackMember = &RendererState::stack;
            // The top of the renderer's saved-state stack is the state now in force, so its
            // transform is the one the next drawing uses.
            return (renderer.*stackMember)->transform;
        }
    };
} // namespace

bool LayerCache::draw (juce::Graphics& g, juce::Point<int> size, const Inputs& newInputs, const PaintLayers& paintLayers)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr || size.x <= 0 || size.y <= 0)
        return false;

    const auto& transform = RendererState::transformOf (*renderer);
    Placement wanted;
    wanted.onlyTranslated = transform.isOnlyTranslated;
    wanted.size = size;

    if (! transform.isOnlyTranslated)
    {
        const auto& m = transform.complexTransform;

        // With rotation, shear, or a flipped or zero scale, a copy could not match painting there,
        // so the caller paints instead.
        if (transform.isRotated || m.mat01 != 0.0f || m.mat10 != 0.0f || m.mat00 <= 0.0f || m.mat11 <= 0.0f)
            return false;

        wanted.scale = { m.mat00, m.mat11 };
        // Only the fractional part of the offset matters; floor keeps it in [0, 1) for negative
        // offsets too, so -3.25 gives 0.75.
        wanted.phase = { m.mat02 - std::floor (m.mat02), m.mat12 - std::floor (m.mat12) };

        // A context that is only translated would take the renderer's other path: not the same pixels.
        if (wanted.scale == juce::Point<float> (1.0f, 1.0f) && wanted.phase.isOrigin())
            return false;
    }

    if (! image.isValid() || ! (wanted == placement) || newInputs != inputs)
    {
        placement = wanted;
        inputs = newInputs;

        // Example: a scale of 2 with an x offset of 10.25 gives a phase of 0.25, so a
        // 100-pixel-wide component needs ceil (200.25) = 201 pixels.
        const auto width = (int) std::ceil (placement.phase.x + (float) size.x * placement.scale.x);
        const auto height = (int) std::ceil (placement.phase.y + (float) size.y * placement.scale.y);

        if (image.getWidth() != width || image.getHeight() != height)
            image = juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        else
            image.clear (image.getBounds());

        juce::Graphics layers (image);

        if (! placement.onlyTranslated)
            layers.addTransform (juce::AffineTransform (placement.scale.x, 0.0f, placement.phase.x,
                                                        0.0f, placement.scale.y, placement.phase.y));

        paintLayers (layers);
        ++paintCount;
    }

    // Back to device pixels: the renderer sees a whole-pixel translation and copies the image.
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // With scale 2 and phase 0.25, image x 0 maps to -0.125 in component space and back to device
    // x 10.0 under the context's transform, which makes a whole-pixel copy.
    g.drawImageTransformed (image, juce::AffineTransform::translation (-placement.phase.x, -placement.phase.y)
                                       .scaled (1.0f / placement.scale.x, 1.0f / placement.scale.y));
    return true;
}

} // namespace Kestrelon
