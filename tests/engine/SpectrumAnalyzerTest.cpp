/*
 * Checks how SpectrumAnalyzer collects captured input and output samples into frames of 2048
 * instants, and how it turns a frame into decibel bins. CountingStream feeds blocks whose values
 * encode their stream position, and expectConsecutiveFrame works back from a delivered frame to
 * the run it must hold. Each block goes through captureInput and then captureOutput.
 * fetchLatestFrame returns the newest completed frame once, or nullptr when nothing new has
 * completed. The spectrum cases call calculateSpectrum on hand-filled channels without preparing
 * the analyzer.
 */
#include <engine/SpectrumAnalyzer.h>
#include <support/SignalAnalysis.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
/** Feeds the analyzer blocks whose input sample at stream position p is p + 1 (left) and -(p + 1) (right),
    with outputs ten times that, so every frame tells which instants it holds. */
struct CountingStream
{
    // The rate is fixed at 48 kHz, and frames report it back as sampleRate.
    explicit CountingStream (int preparedBlockSize)
    {
        analyzer->prepare (48000.0, preparedBlockSize);
    }

    void feed (int numSamples)
    {
        // At least one sample is allocated so the buffers have valid channel pointers even for
        // feed (0), while numSamples still tells the analyzer how many samples to take.
        juce::AudioBuffer<float> input (2, juce::jmax (numSamples, 1));
        juce::AudioBuffer<float> output (2, juce::jmax (numSamples, 1));

        for (int i = 0; i < numSamples; ++i)
        {
            const auto value = (float) (position + i + 1);
            input.setSample (0, i, value);
            input.setSample (1, i, -value);
            output.setSample (0, i, 10.0f * value);
            output.setSample (1, i, -10.0f * value);
        }

        analyzer->captureInput (input.getReadPointer (0), input.getReadPointer (1), numSamples);
        analyzer->captureOutput (output.getReadPointer (0), output.getReadPointer (1), numSamples);
        // Advanced only after both captures, so a block's input and output encode the same
        // positions.
        position += numSamples;
    }

    std::unique_ptr<SpectrumAnalyzer> analyzer = std::make_unique<SpectrumAnalyzer>();
    int position = 0;
};

// Every sample of the frame belongs to one run of 2048 consecutive instants starting at firstValue.
void expectConsecutiveFrame (const SpectrumFrame& frame, float firstValue)
{
    // Exact equality works because every value is a whole number far below 2^24, which a float
    // holds exactly.
    for (int i = 0; i < SpectrumFrame::size; ++i)
    {
        const auto value = firstValue + (float) i;
        const auto s = (size_t) i;
        ASSERT_EQ (frame.pre[0][s], value) << i;
        ASSERT_EQ (frame.pre[1][s], -value) << i;
        ASSERT_EQ (frame.post[0][s], 10.0f * value) << i;
        ASSERT_EQ (frame.post[1][s], -10.0f * value) << i;
    }
}
} // namespace

// The expected frame count is the total number of samples divided by 2048, rounded down: 8192
// gives 4, 9000 gives 4, 5000 gives 2 and 6144 gives 3. Since expectedNumber rises by one per
// delivered frame, each frame must be delivered once. No block here is longer than 2048, so no
// block can finish more than one frame.
TEST (SpectrumAnalyzerFrames, FramesAreConsecutiveRunsOf2048WhateverTheBlockSize)
{
    struct Case
    {
        int blockSize;
        int numBlocks;
    };

    const Case cases[] { { 512, 16 }, { 300, 30 }, { 1, 5000 }, { 2048, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        CountingStream stream (c.blockSize);
        std::uint64_t expectedNumber = 1;

        for (int block = 0; block < c.numBlocks; ++block)
        {
            stream.feed (c.blockSize);

            if (const auto* frame = stream.analyzer->fetchLatestFrame())
            {
                // Completed at the end of run n: instants (n - 1) * 2048 .. n * 2048 - 1.
                EXPECT_EQ (frame->frameNumber, expectedNumber);
                EXPECT_EQ (frame->sampleRate, 48000.0);
                expectConsecutiveFrame (*frame, (float) ((expectedNumber - 1) * 2048 + 1));
                ++expectedNumber;
            }
        }

        EXPECT_EQ (expectedNumber - 1, (std::uint64_t) (c.blockSize * c.numBlocks / 2048));
    }
}

// 512 × 4 = 2048, so blocks 4, 8 and 12 complete frames 1, 2 and 3. After the other blocks nothing
// new has completed, and nullptr comes back.
TEST (SpectrumAnalyzerFrames, FramesOf512SampleBlocksArriveEveryFourthBlock)
{
    CountingStream stream (512);

    for (int block = 1; block <= 12; ++block)
    {
        stream.feed (512);
        const auto* frame = stream.analyzer->fetchLatestFrame();

        if (block % 4 == 0)
        {
            ASSERT_NE (frame, nullptr) << block;
            EXPECT_EQ (frame->frameNumber, (std::uint64_t) (block / 4));
        }
        else
        {
            EXPECT_EQ (frame, nullptr) << block;
        }
    }
}

// Each 4096-sample block finishes two frames, and only the later one, number 2 × block, is
// returned. Block 1 returns frame 2, whose first value is 2049.
TEST (SpectrumAnalyzerFrames, A4096SampleBlockCompletesTwoFramesAndOnlyTheSecondIsDelivered)
{
    CountingStream stream (4096);

    for (std::uint64_t block = 1; block <= 3; ++block)
    {
        stream.feed (4096);
        const auto* frame = stream.analyzer->fetchLatestFrame();
        ASSERT_NE (frame, nullptr);
        EXPECT_EQ (frame->frameNumber, 2 * block);
        expectConsecutiveFrame (*frame, (float) ((2 * block - 1) * 2048 + 1));
    }
}

// 40 blocks of 512 make 20480 samples, exactly 10 frames. Fetching only at the end gives frame 10,
// whose first value is 9 × 2048 + 1 = 18433, and the older frames are never returned. A second
// fetch finds nothing new.
TEST (SpectrumAnalyzerFrames, LateReaderGetsTheNewestFrameOnce)
{
    CountingStream stream (512);

    for (int block = 0; block < 40; ++block)
        stream.feed (512);

    const auto* frame = stream.analyzer->fetchLatestFrame();
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->frameNumber, 10u);
    expectConsecutiveFrame (*frame, 9.0f * 2048.0f + 1.0f);
    EXPECT_EQ (stream.analyzer->fetchLatestFrame(), nullptr);
}

// The empty block drops the first 256 samples, so frame 1 is built from the next 2048, positions
// 256 to 2303, with a first value of 257. Frame numbering does not count the discarded part.
TEST (SpectrumAnalyzerFrames, ZeroLengthBlockDiscardsThePartlyFilledFrame)
{
    CountingStream stream (256);
    stream.feed (256);
    stream.feed (0);

    for (int block = 0; block < 8; ++block)
        stream.feed (256);

    const auto* frame = stream.analyzer->fetchLatestFrame();
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->frameNumber, 1u);
    expectConsecutiveFrame (*frame, 257.0f);
}

// Of the 3300 samples fed, only one frame comes out. It starts at position 300 + 952 = 1252 (value
// 1253), because 3000 - 2048 = 952, and the 300 samples before the long block are lost. The long
// block is also larger than the 512 the analyzer was prepared for.
TEST (SpectrumAnalyzerFrames, BlockLongerThanTheStagingKeepsOnlyItsEnd)
{
    CountingStream stream (512);
    stream.feed (300);
    stream.feed (3000); // staging holds 2048: the frame restarts with the last 2048 samples

    const auto* frame = stream.analyzer->fetchLatestFrame();
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->frameNumber, 1u);
    expectConsecutiveFrame (*frame, 300.0f + 952.0f + 1.0f);
}

// Null pointers for both input channels fill the pre side with zeros, and a null right output
// channel takes the left channel's values. Only index 100 is checked.
TEST (SpectrumAnalyzerFrames, MissingRightChannelRepeatsTheLeftAndMissingInputIsSilence)
{
    SpectrumAnalyzer analyzer;
    analyzer.prepare (44100.0, 2048);

    std::vector<float> left (2048, 0.25f);
    analyzer.captureInput (nullptr, nullptr, 2048);
    analyzer.captureOutput (left.data(), nullptr, 2048);

    const auto* frame = analyzer.fetchLatestFrame();
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (frame->sampleRate, 44100.0);
    EXPECT_EQ (frame->pre[0][100], 0.0f);
    EXPECT_EQ (frame->pre[1][100], 0.0f);
    EXPECT_EQ (frame->post[0][100], 0.25f);
    EXPECT_EQ (frame->post[1][100], 0.25f);
}

// Bin k of a 2048-point analysis at 48 kHz lies at k × 48000 / 2048 Hz, so a sine at 1000 × 48000
// / 2048 ≈ 23437.5 Hz falls exactly on bin 1000. At full scale it must read 0 dB within 0.05, and
// bin 900, a hundred bins away, must stay below -60 dB.
TEST (SpectrumAnalyzerSpectrum, FullScaleSineOnBin1000ReadsZeroDecibels)
{
    auto analyzer = std::make_unique<SpectrumAnalyzer>();
    auto samples = std::make_unique<SpectrumFrame::Channels>();

    for (auto& channel : *samples)
        fillSine (channel.data(), SpectrumFrame::size, 1000.0 * 48000.0 / 2048.0, 48000.0, 1.0f);

    std::array<float, SpectrumAnalyzer::numBins> spectrum {};
    analyzer->calculateSpectrum (*samples, spectrum);

    EXPECT_NEAR (spectrum[1000], 0.0f, 0.05f);
    EXPECT_LT (spectrum[900], -60.0f);
}

// Zero input must give exactly -100 in every bin, a fixed floor rather than negative infinity.
TEST (SpectrumAnalyzerSpectrum, SilenceReadsMinus100InEveryBin)
{
    auto analyzer = std::make_unique<SpectrumAnalyzer>();
    // make_unique value-initialises the array, so every sample starts at zero.
    auto samples = std::make_unique<SpectrumFrame::Channels>();
    std::array<float, SpectrumAnalyzer::numBins> spectrum {};
    analyzer->calculateSpectrum (*samples, spectrum);

    for (auto bin : spectrum)
        ASSERT_EQ (bin, -100.0f);
}

// One infinite sample on channel 0 and one NaN on channel 1, in otherwise silent channels, must
// give the same exact -100 floor as silence, so non-finite values never reach the output bins.
TEST (SpectrumAnalyzerSpectrum, NonFiniteSamplesAreAnalysedAsSilence)
{
    auto analyzer = std::make_unique<SpectrumAnalyzer>();
    auto samples = std::make_unique<SpectrumFrame::Channels>();
    (*samples)[0][10] = std::numeric_limits<float>::infinity();
    (*samples)[1][20] = std::numeric_limits<float>::quiet_NaN();

    std::array<float, SpectrumAnalyzer::numBins> spectrum {};
    analyzer->calculateSpectrum (*samples, spectrum);

    for (auto bin : spectrum)
        ASSERT_EQ (bin, -100.0f);
}
