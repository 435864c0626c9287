#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace Kestrelon
{

/** One analysis frame: the same 2048 instants before and after processing, both channels. */
struct SpectrumFrame
{
    static constexpr int size = 2048;

    using Channels = std::array<std::array<float, size>, 2>;

    Channels pre {};
    Channels post {};
    double sampleRate = 48000.0;
    std::uint64_t frameNumber = 0;
};

/** Carries frames from the audio thread to the display through a lock-free triple buffer,
    and turns them into spectra on the message thread. */
class SpectrumAnalyzer
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int numBins = SpectrumFrame::size / 2 + 1;

    /** Hertz between neighbouring bins of a spectrum at the sample rate. */
    static constexpr double binSpacing (double sampleRate) { return sampleRate / SpectrumFrame::size; }

    SpectrumAnalyzer();

    // Writer side: the audio thread.
    void prepare (double newSampleRate, int maximumBlockSize);
    void captureInput (const float* left, const float* right, int numSamples);
    void captureOutput (const float* left, const float* right, int numSamples);

    // Reader side: the message thread.
    const SpectrumFrame* fetchLatestFrame();
    void calculateSpectrum (const SpectrumFrame::Channels& samples, std::array<float, numBins>& spectrumDb);

private:
    void publishFrame();

    std::array<SpectrumFrame, 3> frames;
    std::atomic<int> sharedState { 1 };
    int writeIndex = 0;
    int readIndex = 2;
    juce::AudioBuffer<float> inputStaging { 2, SpectrumFrame::size };
    int writePosition = 0;
    int stagedBlockSize = 0;
    int stagedOffset = 0;
    int stagedCount = 0;
    double sampleRate = 48000.0;
    std::uint64_t frameCounter = 0;
    juce::dsp::FFT fft { fftOrder };
    std::array<float, SpectrumFrame::size> window {};
    std::array<float, SpectrumFrame::size * 2> fftData {};
    float windowGain = 1.0f;

    static constexpr int newFrameFlag = 4;
    static constexpr int indexMask = 3;
};

} // namespace Kestrelon
