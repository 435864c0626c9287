#pragma once

#include <editor/FrequencyDisplayComponent.h>
#include <engine/PluginProcessor.h>
#include <engine/SpectrumAnalyzer.h>

#include "support/MouseEvents.h"
#include "support/PaintedImage.h"
#include "support/ParameterValues.h"
#include "support/ProcessorFixture.h"
#include "support/RepaintRecorder.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace KestrelonTest
{

using Kestrelon::FrequencyDisplayComponent;
using Kestrelon::KestrelonProcessor;
using Kestrelon::SpectrumAnalyzer;
using Kestrelon::SpectrumFrame;

using Display = FrequencyDisplayComponent;
using Crossovers = std::array<float, Display::numCrossovers>;

// The plot area of the display at its size in the editor.
inline const juce::Rectangle<float> editorPlot { 20.0f, 42.0f, 1000.0f, 114.0f };
inline const Crossovers defaultCrossovers { 200.0f, 1000.0f, 5000.0f };

// The display reads only the mouse's x.
inline juce::MouseEvent mouseAt (juce::Component& component, float x)
{
    return mouseAt (component, x, 100.0f);
}

using SampleFunction = std::function<float (int channel, int index)>;

inline float silence (int, int) { return 0.0f; }

inline SampleFunction sine (double hz, float amplitude, double rate = 48000.0)
{
    return [=] (int, int i)
    { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate); };
}

/** A display on a real processor's parameters, fed by an analyzer of its own so that the test
    chooses exactly what the input and the output of each frame hold. */
class DisplayTest : public ::testing::Test
{
protected:
    DisplayTest()
    {
        display.setBounds (0, 0, 1040, 176);
        display.setVisible (true);
    }

    /** Captures one whole frame of the given input and output through the analyzer's own writer side. */
    void feedFrame (const SampleFunction& pre, const SampleFunction& post, double rate = 48000.0)
    {
        analyzer.prepare (rate, SpectrumFrame::size);
        juce::AudioBuffer<float> in (2, SpectrumFrame::size), out (2, SpectrumFrame::size);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < SpectrumFrame::size; ++i)
            {
                in.setSample (channel, i, pre (channel, i));
                out.setSample (channel, i, post (channel, i));
            }

        analyzer.captureInput (in.getReadPointer (0), in.getReadPointer (1), SpectrumFrame::size);
        analyzer.captureOutput (out.getReadPointer (0), out.getReadPointer (1), SpectrumFrame::size);
    }

    void setPlain (const juce::String& id, float value)
    {
        KestrelonTest::setPlainValue (processor.apvts, id, value);
    }

    float plain (const juce::String& id)
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }

    /** Sets the crossovers and lets the display mirror them. */
    void setCrossovers (const Crossovers& hz)
    {
        setPlain ("crossover1", hz[0]);
        setPlain ("crossover2", hz[1]);
        setPlain ("crossover3", hz[2]);
        display.advanceAnimation (0.016f);
    }

    float handleX (int k) const { return Display::frequencyToX (display.getCrossoverHz (k), display.getPlotArea()); }

    void drag (int k, std::initializer_list<float> xs)
    {
        display.mouseDown (mouseAt (display, handleX (k)));

        for (auto x : xs)
            display.mouseDrag (mouseAt (display, x));

        display.mouseUp (mouseAt (display, xs.size() > 0 ? *(xs.end() - 1) : handleX (k)));
    }

    void settle (float seconds = 0.016f, int maxTicks = 2000)
    {
        for (int i = 0; i < maxTicks; ++i)
            display.advanceAnimation (seconds);
    }

    KestrelonProcessor processor;
    SpectrumAnalyzer analyzer;
    Display display { processor.apvts, &analyzer };
};

} // namespace KestrelonTest
