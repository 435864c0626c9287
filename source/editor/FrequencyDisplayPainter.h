#pragma once

#include "LayerCache.h"
#include "SpectrumCurve.h"
#include "../engine/Parameters.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace Kestrelon
{

/** Draws a frame of the frequency display from what the display holds: the layers under the curves (background,
    band tints, legend, grid, frequency scale), the spectra with each band's fill and glow, the mute and solo
    badges, and the crossover handles. The layers under the curves stay the same from frame to frame and are
    kept in a LayerCache. */
class FrequencyDisplayPainter
{
public:
    /** What a frame shows, as the display holds it when it paints. */
    struct Scene
    {
        juce::Point<int> size; // the display's
        juce::Rectangle<float> plot; // the plot area
        const std::array<float, Parameters::numCrossovers>& crossoverHz;
        int draggedCrossover;
        int hoveredCrossover;
        const std::array<bool, Parameters::numBands>& muted;
        const std::array<bool, Parameters::numBands>& soloed;
        const std::array<float, SpectrumCurve::numPoints>& displayPost; // the output levels, for each band's peak
        const SpectrumCurve& postCurvePoints; // the output curve's points, for the stretches each band's glow needs
        const juce::Path& preCurve;
        const juce::Path& postCurve;
    };

    void paint (juce::Graphics&, const Scene&);

    const LayerCache& getStillLayers() const noexcept { return stillLayers; }

private:
    LayerCache stillLayers;
    LayerCache::Inputs stillLayerInputs;
};

} // namespace Kestrelon
