// Painting the editor while audio plays: the frequency display alone and the whole editor, at 1x and 2x.
// Each iteration paints one frame of a live spectrum (the audio and the display's animation step run
// between frames, outside the timing). Counter: frame, the CPU time per painted frame.

#include <editor/FrequencyDisplayComponent.h>
#include <engine/PluginProcessor.h>
#include <support/NoiseAndTones.h>

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerFrame = 2; // about one display tick of audio (21 ms)

/** A processor playing noise and three tones, with its editor open (never shown on screen). */
struct PlayingEditor
{
    PlayingEditor()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        editor.reset (processor.createEditorIfNeeded());

        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<Kestrelon::FrequencyDisplayComponent*> (child))
                display = found;

        // Long enough for the curves to rise to the spectrum.
        for (int i = 0; i < 40; ++i)
            nextFrame();
    }

    void nextFrame()
    {
        juce::MidiBuffer midi;

        for (int n = 0; n < blocksPerFrame; ++n)
        {
            signal.fill (block);
            processor.processBlock (block, midi);
        }

        display->advanceAnimation (0.016f);
    }

    Kestrelon::KestrelonProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Kestrelon::FrequencyDisplayComponent* display = nullptr;
    juce::AudioBuffer<float> block { 2, blockSize };
    KestrelonTest::NoiseAndTones signal { sampleRate };
};

/** Paints a component and its children into an opaque image, as a window's repaint does. */
void paintFrames (benchmark::State& state, bool wholeEditor)
{
    const auto scale = (float) state.range (0);
    PlayingEditor playing;
    juce::Component& component = wholeEditor ? static_cast<juce::Component&> (*playing.editor) : *playing.display;

    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        state.PauseTiming();
        playing.nextFrame();
        state.ResumeTiming();

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    }

    state.counters["frame"] = benchmark::Counter ((double) state.iterations(),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE (paintFrames, frequencyDisplay, false)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (paintFrames, wholeEditor, true)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
