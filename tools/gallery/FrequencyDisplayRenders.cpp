/*
 * Builds one sheet of four frequency-display renders, each made from a new processor fed the same
 * synthetic signal. For each State, renderState creates a processor, gives every band some drive
 * and runs the State's setUp on its parameters. It then pushes 60 blocks of TestSignal through
 * processBlock, stepping the display's animation by hand, so the analyser has a spectrum to draw.
 * An optional mouse callback then puts the display into a hover or drag state, and the display is
 * painted at twice its size. renderFrequencyDisplay stacks the captioned images into one PNG, with
 * the theme installed as default only while it runs.
 */
#include "FrequencyDisplayRenders.h"

#include "editor/Constants.h"
#include "editor/FrequencyDisplayComponent.h"
#include "editor/KestrelonLookAndFeel.h"
#include "engine/PluginProcessor.h"
#include "support/MouseEvents.h"
#include "support/ParameterValues.h"
#include "SaveRender.h"

#include <random>

namespace
{

using namespace Kestrelon;
using KestrelonTest::mouseAt;

// This rate prepares the processor and also turns sample indices into seconds for the tones, so
// the tone frequencies are right at this rate.
constexpr double sampleRate = 48000.0;
// Sixty blocks of this length are 30720 samples, or 0.64 s at 48 kHz.
constexpr int blockSize = 512;

/** Pink-ish noise (a sum of one-pole low-passes of white noise) with a bass note and its octave on top. */
class TestSignal
{
public:
    // Returns one mono sample. Each call advances the generator, the five filter states and the
    // sample index, so a new object always produces the same sequence.
    float next()
    {
        const auto white = distribution (generator);
        // Each of b0 to b4 keeps its own one-pole state. Their sum, plus a share of the white
        // sample, is scaled down to form the noise part.
        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 + white * 0.5329522f;
        const auto pink = (b0 + b1 + b2 + b3 + b4 + white * 0.5362f) * 0.06f;

        // The index is post-incremented, so the first call uses t = 0 and the second uses t =
        // 1/48000.
        const auto t = (double) sampleIndex++ / sampleRate;
        // 110 Hz at amplitude 0.25, plus 1760 Hz (sixteen times 110 Hz) at amplitude 0.08.
        const auto tones = 0.25 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                         + 0.08 * std::sin (juce::MathConstants<double>::twoPi * 1760.0 * t);
        return pink + (float) tones;
    }

private:
    // The seed is fixed, so every render sees the same noise and the sheet comes out the same on
    // each run.
    std::mt19937 generator { 20261214 };
    std::uniform_real_distribution<float> distribution { -1.0f, 1.0f };
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    long long sampleIndex = 0;
};

// One row of the sheet. setUp changes parameters before the display exists, and mouse acts on the
// display after the signal has been processed; an empty mouse is skipped.
struct State
{
    const char* caption;
    std::function<void (KestrelonProcessor&)> setUp;
    std::function<void (FrequencyDisplayComponent&)> mouse;
};

// Returns a 2080 × 352 image: the 1040 × 176 display at scale 2, over the editor background.
juce::Image renderState (const State& state)
{
    KestrelonProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // Enough drive to add harmonics, so the output differs from the input.
    for (int b = 0; b < Parameters::numBands; ++b)
        KestrelonTest::setPlainValue (processor.apvts, ParameterIDs::band (b, BandParameter::drive), 0.55f);

    // Runs after the shared drive setting, so a state can override it, and before the display is
    // built from the parameters.
    state.setUp (processor);

    FrequencyDisplayComponent display (processor.apvts, &processor.spectrumAnalyzer);
    // With its timer stopped, the display changes only through advanceAnimation in the loop, so
    // the render does not depend on wall-clock time.
    display.stopTimer(); // ticked by hand below
    display.setBounds (0, 0, 1040, 176);

    TestSignal signal;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // The 60 blocks give the analyser 0.64 s of audio and advance the display's animation by the
    // same amount.
    for (int n = 0; n < 60; ++n)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = signal.next();
            block.setSample (0, i, s);
            // The right channel is the left one at 0.9 of its level, so the two channels differ
            // slightly.
            block.setSample (1, i, s * 0.9f);
        }

        processor.processBlock (block, midi);
        // 512 / 48000 ≈ 0.0107 s per step, matching the block just processed.
        display.advanceAnimation ((float) (blockSize / sampleRate));
    }

    if (state.mouse)
        state.mouse (display);

    const auto scale = 2.0f;
    juce::Image image (juce::Image::RGB, (int) (1040 * scale), (int) (176 * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The display paints in points through this transform, which gives two pixels per point.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (Constants::kBackground); // the editor's background, which shows through the display
    display.paint (g);
    return image;
}

} // namespace

void renderFrequencyDisplay (const juce::File& folder)
{
    // lnf stays the default for the whole function and must outlive every display painted here.
    // The last line clears it.
    KestrelonLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

    // Gives crossover k's x position in the plot area, so mouse events land on that handle
    // wherever its parameter has placed it.
    const auto xOf = [] (FrequencyDisplayComponent& d, int k)
    { return FrequencyDisplayComponent::frequencyToX (d.getCrossoverHz (k), d.getPlotArea()); };

    const State states[] {
        { "live spectrum", [] (KestrelonProcessor&) {}, {} },
        { "crossover 2 hovered, band 2 soloed",
          [] (KestrelonProcessor& p)
          { KestrelonTest::setPlainValue (p.apvts, ParameterIDs::band (1, BandParameter::solo), 1.0f); },
          [&] (FrequencyDisplayComponent& d) { d.mouseMove (mouseAt (d, xOf (d, 1) + 3.0f, 120.0f)); } },
        { "crossover 1 dragged to 120 Hz, band 4 muted",
          [] (KestrelonProcessor& p)
          { KestrelonTest::setPlainValue (p.apvts, ParameterIDs::band (3, BandParameter::mute), 1.0f); },
          [&] (FrequencyDisplayComponent& d)
          {
              // Presses on crossover 1's current position, then drags to the x of 120 Hz with no
              // mouse-up, so the display is drawn mid-drag.
              d.mouseDown (mouseAt (d, xOf (d, 0), 100.0f));
              d.mouseDrag (mouseAt (d, FrequencyDisplayComponent::frequencyToX (120.0f, d.getPlotArea()), 100.0f));
          } },
        { "crowded crossovers, band 3 soloed", [] (KestrelonProcessor& p)
          {
              // These three crossovers span 640 to 1000 Hz, less than an octave, which crowds
              // their handles together.
              KestrelonTest::setPlainValue (p.apvts, ParameterIDs::crossover3, 1000.0f);
              KestrelonTest::setPlainValue (p.apvts, ParameterIDs::crossover2, 800.0f);
              KestrelonTest::setPlainValue (p.apvts, ParameterIDs::crossover1, 640.0f);
              KestrelonTest::setPlainValue (p.apvts, ParameterIDs::band (2, BandParameter::solo), 1.0f);
          }, {} },
    };

    const auto captionHeight = 40;
    // Each row is a 40-pixel caption band over a 352-pixel render. The four states give a 2080 ×
    // 1568 sheet.
    const auto rowHeight = captionHeight + 352;
    juce::Image sheet (juce::Image::RGB, 2080, rowHeight * (int) std::size (states), true, juce::SoftwareImageType());

    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::black);

        for (size_t i = 0; i < std::size (states); ++i)
        {
            const auto y = (int) i * rowHeight;
            g.setColour (juce::Colours::white);
            g.setFont (26.0f);
            g.drawText (states[i].caption, 16, y, 2000, captionHeight, juce::Justification::centredLeft);
            // renderState builds a new processor and display for each row, so nothing carries over
            // between rows.
            g.drawImageAt (renderState (states[i]), 0, y + captionHeight);
        }
    }

    const auto file = folder.getChildFile ("frequency-display.png");

    saveRender (sheet, file);

    // Clears the default before lnf is destroyed at the end of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
