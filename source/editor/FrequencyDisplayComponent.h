#pragma once

#include "FrequencyDisplayPainter.h"
#include "SpectrumCurve.h"
#include "../engine/Parameters.h"
#include "../engine/SpectrumAnalyzer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace Kestrelon
{

/** The live input and output spectrum with the band columns and the draggable crossover handles.

    Everything runs on the message thread: a 16 ms timer polls the solo, mute and crossover parameters,
    takes the analyzer's newest frame, reduces its spectra to display points and eases the curves. */
class FrequencyDisplayComponent : public juce::Component,
                                  public juce::Timer
{
public:
    static constexpr int numPoints = SpectrumCurve::numPoints;
    static constexpr int numBins = SpectrumAnalyzer::numBins;
    static constexpr int numBands = Parameters::numBands;
    static constexpr int numCrossovers = Parameters::numCrossovers;
    static constexpr float floorDb = -84.0f;
    static constexpr float ceilingDb = 6.0f;
    static constexpr float pickDistance = 10.0f;
    static constexpr float neighbourRatio = 1.26f;
    static constexpr float labelBoxWidth = 76.0f;

    using Points = std::array<float, numPoints>;
    using Spectrum = std::array<float, numBins>;
    using BandFlags = std::array<bool, numBands>;

    FrequencyDisplayComponent (juce::AudioProcessorValueTreeState&, SpectrumAnalyzer*);
    ~FrequencyDisplayComponent() override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** One animation step of the given length: poll, fetch, reduce, ease, and repaint if anything changed. */
    void advanceAnimation (float seconds);

    // Read-only views of the state, for the editor's tests and renders.
    juce::Rectangle<float> getPlotArea() const { return plotArea; }
    float getCrossoverHz (int k) const { return crossoverHz[(size_t) k]; }
    int getDraggedCrossover() const { return draggedCrossover; }
    int getHoveredCrossover() const { return hoveredCrossover; }
    const Points& getTargetPre() const { return targetPre; }
    const Points& getTargetPost() const { return targetPost; }
    const Points& getDisplayPre() const { return displayPre; }
    const Points& getDisplayPost() const { return displayPost; }
    const juce::Path& getPreCurve() const { return preCurve; }
    const juce::Path& getPostCurve() const { return postCurve; }
    const juce::Path& getPostFill() const { return postFill; }
    const LayerCache& getStillLayers() const { return painter.getStillLayers(); }

    // The display's arithmetic, as plain functions.

    /** Frequency of display point i: 20 Hz at point 0 to 20 kHz at the last point, evenly spaced in log frequency. */
    static float pointFrequency (int point);

    /** x of a frequency in the plot area, on the 20 Hz to 20 kHz logarithmic axis. */
    static float frequencyToX (float hz, juce::Rectangle<float> plot);

    /** The frequency under x (not limited to the axis); the inverse of frequencyToX. */
    static float xToFrequency (float x, juce::Rectangle<float> plot);

    /** y of a level in the plot area: +6 dB on the top edge, -84 dB (and below) on the bottom edge. */
    static float decibelsToY (float db, juce::Rectangle<float> plot);

    /** Reduces a dB spectrum of bins binHz apart to the display points, averaging power over a
        triangle 3.5 % of the bin position wide on each side (at least one bin). */
    static void reduceSpectrum (const Spectrum& spectrumDb, float binHz, Points& points);

    /** One easing step of a drawn value towards its target: fast rise, slow fall, snap when close. */
    static float easeTowards (float display, float target, float seconds);

    /** The crossover handle within the pick distance of x, the nearest (the lowest on a tie), or -1. */
    static int pickCrossover (float x, const std::array<float, numCrossovers>& crossovers, juce::Rectangle<float> plot);

    /** Where a drag of crossover k to frequency f lands: the crossover's own limits, then the ratio to its neighbours. */
    static float limitCrossover (int k, float hz, const std::array<float, numCrossovers>& crossovers);

    /** Left edges of the three 76-pixel label boxes: near their handles, 80 pixels apart, inside the width. */
    static std::array<float, numCrossovers> placeLabelBoxes (const std::array<float, numCrossovers>& crossovers,
                                                             juce::Rectangle<float> plot, float componentWidth);

    /** Emphasis of a band's drawing from the mute and solo states: dim when muted or soloed out, bright when soloed. */
    static float emphasisFactor (int band, const BandFlags& muted, const BandFlags& soloed);

    /** The handle's label, "200 Hz" or "5.00 kHz". */
    static juce::String crossoverLabelText (float hz);

    /** The footer's help text for crossover k, "Crossover 1 - 200 Hz" or "Crossover 3 - 5.0 kHz". */
    static juce::String crossoverHelpText (int k, float hz);

private:
    void rebuildPaths();
    void sendHelpText (const juce::String& text);
    float readRaw (const juce::String& parameterID) const;
    juce::RangedAudioParameter* getCrossoverParameter (int k) const;


    juce::AudioProcessorValueTreeState& apvts;
    SpectrumAnalyzer* analyzer;
    juce::Rectangle<float> plotArea;
    std::array<float, numCrossovers> crossoverHz = Parameters::defaultCrossovers();
    int draggedCrossover = -1;
    int hoveredCrossover = -1;
    Spectrum preSpectrumDb {};
    Spectrum postSpectrumDb {};
    double sampleRate = 48000.0;
    Points targetPre;
    Points targetPost;
    Points displayPre;
    Points displayPost;
    juce::Path preCurve;
    juce::Path postCurve;
    juce::Path postFill;
    SpectrumCurve postSpectrumCurve; // the points of postCurve, for the stretches of it that each band's glow needs
    double lastTickMs;
    float noDataSeconds = 0.0f;
    BandFlags bandMuted {};
    BandFlags bandSoloed {};
    FrequencyDisplayPainter painter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyDisplayComponent)
};

} // namespace Kestrelon
