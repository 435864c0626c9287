/*
 * Carries paired before-and-after audio from the audio thread to the display. Per block,
 * captureInput copies the unprocessed samples into a staging buffer. captureOutput then writes
 * them, with the processed samples of the same instants, into the frame being filled, and it drops
 * everything when the block size does not match. Full frames change hands through one atomic slot
 * in a three-slot rotation. The reader fetches the newest frame, and calculateSpectrum turns a
 * frame's channels into power in decibels per bin.
 */
#include "SpectrumAnalyzer.h"

namespace Kestrelon
{

SpectrumAnalyzer::SpectrumAnalyzer()
{
    auto sum = 0.0f;

    for (size_t i = 0; i < window.size(); ++i)
    {
        // The phase reaches a full turn at the last sample, giving a symmetric Hann window whose
        // weights sum to 1023.5.
        const auto phase = (float) i / (float) (SpectrumFrame::size - 1) * juce::MathConstants<float>::twoPi;
        window[i] = 0.5f * (1.0f - std::cos (phase));
        sum += window[i];
    }

    // A full-scale sine on a bin then reads as magnitude 1; its power, 0.5 per channel, sums over
    // two channels to 1, which is 0 dB.
    windowGain = 2.0f / sum;
    inputStaging.clear();
}

void SpectrumAnalyzer::prepare (double newSampleRate, int maximumBlockSize)
{
    // A rate that is zero or negative falls back to 48 kHz, which keeps binSpacing meaningful.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    inputStaging.setSize (2, juce::jmax (SpectrumFrame::size, maximumBlockSize));
    writePosition = 0;
    stagedBlockSize = 0;
    stagedOffset = 0;
    stagedCount = 0;
}

void SpectrumAnalyzer::captureInput (const float* left, const float* right, int numSamples)
{
    stagedBlockSize = juce::jmax (numSamples, 0);
    stagedCount = juce::jmin (inputStaging.getNumSamples(), stagedBlockSize);
    // With a staging size of 2048 and a block of 3000, the last 2048 samples are kept and the
    // offset is 952.
    stagedOffset = stagedBlockSize - stagedCount;

    // Only the end of an over-long block fits: the frame restarts there.
    if (stagedOffset > 0)
        writePosition = 0;

    // For mono input the left channel fills both channels of the frame.
    if (right == nullptr)
        right = left;

    const float* sources[] { left, right };

    for (int channel = 0; channel < 2; ++channel)
    {
        if (sources[channel] != nullptr)
            inputStaging.copyFrom (channel, 0, sources[channel] + stagedOffset, stagedCount);
        else
            inputStaging.clear (channel, 0, stagedCount);
    }
}

void SpectrumAnalyzer::captureOutput (const float* left, const float* right, int numSamples)
{
    // A block size that differs from the staged one, or an empty staging, throws away the partial
    // frame so that before and after never come from different instants.
    if (stagedBlockSize != numSamples || stagedCount <= 0)
    {
        writePosition = 0;
        stagedBlockSize = 0;
        stagedOffset = 0;
        stagedCount = 0;
        return;
    }

    if (right == nullptr)
        right = left;

    const float* outputs[] { left, right };
    auto done = 0;

    while (done < stagedCount)
    {
        auto& frame = frames[(size_t) writeIndex];
        // With writePosition at 1900 and 300 staged samples, 148 complete this frame and the other
        // 152 start the next one.
        const auto chunk = juce::jmin (stagedCount - done, SpectrumFrame::size - writePosition);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            auto* pre = frame.pre[channel].data() + writePosition;
            auto* post = frame.post[channel].data() + writePosition;
            std::copy_n (inputStaging.getReadPointer ((int) channel, done), chunk, pre);

            // The output is read from the same offset as the input, so both halves of the frame
            // cover the same instants.
            if (outputs[channel] != nullptr)
                std::copy_n (outputs[channel] + stagedOffset + done, chunk, post);
            else
                std::fill_n (post, chunk, 0.0f);
        }

        writePosition += chunk;
        done += chunk;

        if (writePosition == SpectrumFrame::size)
            publishFrame();
    }

    // Clearing the count makes a second captureOutput without a new captureInput return early.
    stagedCount = 0;
}

void SpectrumAnalyzer::publishFrame()
{
    auto& frame = frames[(size_t) writeIndex];
    frame.sampleRate = sampleRate;
    frame.frameNumber = ++frameCounter;

    // Hands the filled slot to the middle and takes back whichever slot was there.
    writeIndex = sharedState.exchange (writeIndex | newFrameFlag) & indexMask;
    writePosition = 0;
}

const SpectrumFrame* SpectrumAnalyzer::fetchLatestFrame()
{
    // Without a newer frame the call returns nullptr rather than the frame already held.
    if ((sharedState.load() & newFrameFlag) == 0)
        return nullptr;

    // Storing the read index without the flag marks the shared slot as seen, so the same frame is
    // not fetched twice.
    readIndex = sharedState.exchange (readIndex) & indexMask;
    return &frames[(size_t) readIndex];
}

void SpectrumAnalyzer::calculateSpectrum (const SpectrumFrame::Channels& samples, std::array<float, numBins>& spectrumDb)
{
    // Powers of the two channels are summed bin by bin before conversion to decibels.
    spectrumDb.fill (0.0f);

    for (const auto& channel : samples)
    {
        fftData.fill (0.0f);

        for (size_t i = 0; i < channel.size(); ++i)
        {
            const auto s = channel[i];
            // A non-finite sample counts as silence, so one NaN cannot spoil the whole spectrum.
            fftData[i] = std::isfinite (s) ? s * window[i] : 0.0f;
        }

        fft.performFrequencyOnlyForwardTransform (fftData.data(), true);

        for (size_t k = 0; k < (size_t) numBins; ++k)
        {
            auto a = fftData[k] * windowGain;

            // The factor 2 in windowGain counts both halves of the spectrum, but DC and the
            // Nyquist bin have no mirror image, so they are halved back.
            if (k == 0 || k == (size_t) numBins - 1)
                a *= 0.5f;

            spectrumDb[k] += 0.5f * a * a;
        }
    }

    for (auto& bin : spectrumDb)
        bin = std::isfinite (bin) ? 10.0f * std::log10 (juce::jmax (bin, 1e-10f)) : -100.0f;
}

} // namespace Kestrelon
