/*
 * Processes one block through a four-band saturator, working on the buffer in place. processBands
 * has the crossover split the signal into band buffers and builds a dry sum from those same bands.
 * It then runs each band through a saturation curve with feedback, a DC blocker and a smoothed
 * output gain, and sums the bands that solo and mute leave audible. applyMix blends that wet sum
 * with the dry sum, so it only gets this block's dry signal when processBands ran first. The input
 * gain, output gain and mix stages share one scratch vector, and reset returns every stateful part
 * to silence.
 */
#include "SaturationEngine.h"

namespace Kestrelon
{

//==============================================================================
void SaturationEngine::prepare (double sampleRate, int maximumBlockSize)
{
    inputGainSmoother.prepare (sampleRate);
    outputGainSmoother.prepare (sampleRate);

    // A 10 ms linear ramp for the mix and band smoothers: at 48 kHz that is 480 samples from the
    // old value to the new target.
    const auto rampSeconds = 0.01;
    // A negative size becomes zero, so the buffer sizes and the size_t cast for the scratch vector
    // never see a negative count.
    maximumBlockSize = juce::jmax (0, maximumBlockSize);

    mixSmoother.reset (sampleRate, rampSeconds);
    crossover.prepare (sampleRate, maximumBlockSize);
    toneStage.prepare (sampleRate, maximumBlockSize);

    for (size_t band = 0; band < numBands; ++band)
    {
        // Band buffers always get two channels here; processBands later narrows them to the
        // block's channel count without reallocating.
        bandBuffers[band].setSize (2, maximumBlockSize);

        // Each band has three smoothers (drive, feedback, output gain), and every one gets the
        // same ramp length.
        for (auto* smoothers : { &driveSmoothers, &feedbackSmoothers, &outputSmoothers })
            (*smoothers)[band].reset (sampleRate, rampSeconds);
    }

    drySum.setSize (2, maximumBlockSize);
    // Sized to the maximum block so that ensureScratch only grows it for a block longer than
    // prepared.
    gainScratch.resize ((size_t) maximumBlockSize);

    // There are numBands + 1 blockers: one at the end of each band chain and the last, at index
    // numBands, on the dry sum in splitIntoBands.
    for (auto& blocker : dcBlockers)
        blocker.prepare (sampleRate);

    // Reset after resizing, so the first block starts from silent filter, feedback and blocker
    // states and primes every smoother.
    reset();
}

void SaturationEngine::reset()
{
    for (auto& memory : feedbackMemory)
        memory = {};

    // Clearing these makes the next prepareBandRun jump each band's smoothers straight to their
    // targets instead of ramping from stale values.
    smoothersPrimed = {};
    bandActivity = {};

    for (auto& blocker : dcBlockers)
        blocker.reset();

    crossover.reset();
    toneStage.reset();
    // The mix jumps to its current setting rather than gliding from whatever value the last ramp
    // reached.
    mixSmoother.setCurrentAndTargetValue (mix);
    // primeGlobalStage will then set both gain smoothers to their targets on the next processed
    // block.
    gainsPrimed = false;
}

bool SaturationEngine::hasUsableState() const noexcept
{
    for (const auto& memory : feedbackMemory)
        if (! isUsableState (memory[0]) || ! isUsableState (memory[1]))
            return false;

    for (const auto& blocker : dcBlockers)
        if (! blocker.hasUsableState())
            return false;

    return crossover.hasUsableState() && toneStage.hasUsableState();
}

void SaturationEngine::setGains (float newInputGainDb, float newOutputGainDb) noexcept
{
    // Kept in decibels; each block converts them to linear gain as the smoothers' targets.
    inputGainDb = newInputGainDb;
    outputGainDb = newOutputGainDb;
}

void SaturationEngine::setMix (float newMix) noexcept
{
    // Clamped first, so a value of 1.3 becomes 1 and -0.2 becomes 0; the smoother then ramps from
    // wherever it stands toward the clamped value.
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    mixSmoother.setTargetValue (mix);
}

void SaturationEngine::setBypassed (bool shouldBeBypassed)
{
    // Returning early keeps a repeated call with the same flag from resetting the states on every
    // block.
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    // A change either way clears all states, so the signal resumes from silence instead of from
    // what the filters held before the switch.
    reset();
}

void SaturationEngine::setBandSettings (int band, const BandSettings& settings) noexcept
{
    // The band must be from 0 to numBands - 1, as the index is used without a range check.
    bandSettings[(size_t) band] = settings;
}

float SaturationEngine::getBandActivity (int band) const noexcept
{
    // Any index outside the band range reads as an inactive band.
    if (band < 0 || band >= numBands)
        return 0.0f;

    return bandActivity[(size_t) band];
}

//==============================================================================
void SaturationEngine::primeGlobalStage() noexcept
{
    // Only the first block after a reset gets here; later blocks ramp from where the smoothers
    // stand.
    if (gainsPrimed)
        return;

    mixSmoother.setCurrentAndTargetValue (mix);
    // Writing current directly puts the gain at its target, so the first block after a reset
    // starts without a fade.
    inputGainSmoother.current = Saturation::decibelsToGain (inputGainDb);
    outputGainSmoother.current = Saturation::decibelsToGain (outputGainDb);
    gainsPrimed = true;
}

void SaturationEngine::ensureScratch (int numSamples)
{
    // Only a block longer than the prepared size gets here with a short buffer.
    if (gainScratch.size() < (size_t) numSamples)
        gainScratch.resize ((size_t) numSamples);
}

void SaturationEngine::applySmoothedGain (GainSmoother& smoother, float target,
                                          juce::AudioBuffer<float>& buffer, int numSamples)
{
    ensureScratch (numSamples);
    auto* gains = gainScratch.data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto previous = smoother.current;
        gains[i] = smoother.step (target);

        // A step that changes nothing repeats for ever: the rest of the block has the same gain.
        if (gains[i] == previous)
        {
            // Filling the rest of the block in one go spares calling step for samples that would
            // all return the same gain.
            std::fill (gains + i + 1, gains + numSamples, gains[i]);
            break;
        }
    }

    // At most two channels are scaled, matching the two-channel layout of the band and dry
    // buffers.
    for (int channel = 0; channel < juce::jmin (buffer.getNumChannels(), 2); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), gains, numSamples);
}

void SaturationEngine::applyInputGain (juce::AudioBuffer<float>& buffer, int numSamples)
{
    applySmoothedGain (inputGainSmoother, Saturation::decibelsToGain (inputGainDb), buffer, numSamples);
}

void SaturationEngine::applyOutputGain (juce::AudioBuffer<float>& buffer, int numSamples)
{
    applySmoothedGain (outputGainSmoother, Saturation::decibelsToGain (outputGainDb), buffer, numSamples);
}

//==============================================================================
namespace
{
    /** An RMS of a sixth of full scale shows a band as fully active. */
    constexpr float activityScale = 6.0f;
} // namespace

/** One band's chain within a block: what the smoothers give, where its samples are, and its running state,
    held in locals during the block so that the compiler can keep it in registers. */
struct SaturationEngine::BandRun
{
    Saturation::Stage stage;
    float feedback = 0.0f; // feedbackScale times the smoothed amount
    // Linear output gain of the band, applied after the DC blocker.
    float gain = 1.0f;
    // Set when any of the band's smoothers is still moving; then updateRamp refreshes stage,
    // feedback and gain before every sample.
    bool ramping = false;
    // Write pointers into the band buffer; the second stays null for a mono block, which
    // processSample never reads with numChannels 1.
    std::array<float*, 2> samples {};
    // A copy of the band's feedbackMemory, written back once the block ends.
    std::array<float, 2> memory {};
    DcBlocker blocker;
    // Per-channel sums of squared outputs, in double so a long block does not lose small terms;
    // processBands turns them into an RMS.
    std::array<double, 2> squares {};

    template <typename Curve, int numChannels>
    void processSample (int i) noexcept
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto c = (size_t) channel;
            // The curve's input is the band sample plus the scaled feedback value left by the
            // previous sample of this channel.
            const auto u = samples[c][i] + feedback * memory[c];
            const auto y = stage.saturateWith<Curve> (u);
            // What feedbackWith returns becomes the feedback value for the next sample, so each
            // channel's chain is strictly serial.
            memory[c] = stage.feedbackWith<Curve> (u, y);
            const auto z = blocker.process (channel, y);
            // The output is clamped to plus or minus signalLimit after the gain, and the squares
            // below measure this clamped value.
            const auto out = juce::jlimit (-Saturation::signalLimit, Saturation::signalLimit, z * gain);
            samples[c][i] = out;
            squares[c] += (double) out * (double) out;
        }
    }
};

void SaturationEngine::processBands (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // Band buffers take this block's channel and sample counts while avoidReallocating keeps their
    // memory; the new content is written by the split.
    for (auto& bandBuffer : bandBuffers)
        bandBuffer.setSize (numChannels, numSamples, false, false, true);

    // The split also fills drySum, which applyMix needs.
    splitIntoBands (buffer, numChannels, numSamples);

    // Any soloed band silences every band that is not soloed.
    auto anySolo = false;

    for (const auto& settings : bandSettings)
        anySolo = anySolo || settings.solo;

    // Every band runs, muted or not, so that unmuting does not start from stale filter and
    // feedback states.
    const auto squares = runBandChains (numChannels, numSamples);

    for (size_t b = 0; b < numBands; ++b)
    {
        // A silenced band has still run, so its smoothers and states carry on while it is not heard.
        if (bandSettings[b].mute || (anySolo && ! bandSettings[b].solo))
        {
            bandBuffers[b].clear();
            bandActivity[b] = 0.0f;
            continue;
        }

        // At most two channels contribute to the band's RMS, matching the two sums that BandRun
        // keeps.
        const auto k = juce::jmin (numChannels, 2);

        if (k == 0 || numSamples == 0)
        {
            bandActivity[b] = 0.0f;
            continue;
        }

        const auto sum = k == 2 ? squares[b][0] + squares[b][1] : squares[b][0];
        // A mean over every counted sample of every counted channel: 512 samples in stereo divide
        // the sum by 1024.
        const auto rms = (float) std::sqrt (sum / (double) (k * numSamples));
        // Scaled by six, capped at 1, then square-rooted to lift quiet bands: an RMS of 0.04 gives
        // 0.24 and so about 0.49, and any RMS of a sixth or more gives 1.
        bandActivity[b] = juce::jmin (1.0f, std::sqrt (juce::jmin (1.0f, activityScale * rms)));
    }

    // The input has already been copied into the bands, so the buffer can be cleared and rebuilt
    // as the sum of the audible bands.
    buffer.clear();

    for (size_t b = 0; b < numBands; ++b)
    {
        if (bandSettings[b].mute || (anySolo && ! bandSettings[b].solo))
            continue;

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.addFrom (channel, 0, bandBuffers[b], channel, 0, numSamples);
    }
}

void SaturationEngine::splitIntoBands (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // The dry signal holds all four bands, whatever solo, mute, drive and feedback say; it is formed here, sample by
    // sample as the split produces the bands: (((band 0 + band 1) + band 2) + band 3), then the DC blocker.
    if (drySum.getNumSamples() < numSamples)
        drySum.setSize (2, numSamples, false, false, true);

    // With one channel only channel 0 is written below, so channel 1 is zeroed rather than left
    // holding an older block's samples.
    if (numChannels < 2)
        drySum.clear (1, 0, numSamples);

    std::array<std::array<float*, numBands>, 2> bandSamples {};
    std::array<const float*, 2> input {};
    std::array<float*, 2> dry {};

    for (int channel = 0; channel < numChannels; ++channel)
    {
        input[(size_t) channel] = buffer.getReadPointer (channel);
        dry[(size_t) channel] = drySum.getWritePointer (channel);

        for (size_t band = 0; band < numBands; ++band)
            bandSamples[(size_t) channel][band] = bandBuffers[band].getWritePointer (channel);
    }

    // Working on a local copy of the dry-sum blocker, stored back at the end, keeps its state in
    // locals during the loop.
    auto blocker = dcBlockers[numBands];

    // Band values are narrowed to float before being summed in a fixed order, so the dry sum is
    // built from exactly what the band buffers hold.
    auto store = [&] (size_t c, int i, double band0, double band1, double band2, double band3)
    {
        const auto b0 = (float) band0, b1 = (float) band1, b2 = (float) band2, b3 = (float) band3;
        bandSamples[c][0][i] = b0;
        bandSamples[c][1][i] = b1;
        bandSamples[c][2][i] = b2;
        bandSamples[c][3][i] = b3;
        dry[c][i] = blocker.process ((int) c, ((b0 + b1) + b2) + b3);
    };

    if (numChannels == 2)
    {
        // The channels are independent, so they are split side by side; and the three stages of the split are
        // staggered by a sample each (mid split of sample i, branch allpasses of i - 1, band splits of i - 2), so
        // that each loop pass holds three independent pieces of work instead of one long chain. Every filter still
        // sees its own samples in order, so the result is the same.
        using Pair = CrossoverFilter::Pair;
        // These carry values between loop passes: low and high from the mid split of one sample,
        // lowAp and highAp from the branch allpasses of the sample before it.
        Pair low {}, high {}, lowAp {}, highAp {};

        // Two extra passes drain the stagger: for three samples, pass 0 splits sample 0, pass 1
        // allpasses 0 and splits 1, pass 2 stores 0, and passes 3 and 4 store samples 1 and 2.
        for (int i = 0; i < numSamples + 2; ++i)
        {
            if (i >= 2)
            {
                Pair bands[numBands];
                // The band split runs first in a pass, so it reads lowAp and highAp from the
                // previous pass before the allpasses below overwrite them.
                crossover.bandSplitPair (lowAp, highAp, bands[0], bands[1], bands[2], bands[3]);
                store (0, i - 2, bands[0][0], bands[1][0], bands[2][0], bands[3][0]);
                store (1, i - 2, bands[0][1], bands[1][1], bands[2][1], bands[3][1]);
            }

            // Likewise the allpasses read low and high before the mid split below replaces them;
            // the bounds limit them to samples 0 to numSamples - 1.
            if (i >= 1 && i <= numSamples)
                crossover.branchAllpassPair (low, high, lowAp, highAp);

            if (i < numSamples)
                crossover.midSplitPair (Pair { (double) input[0][i], (double) input[1][i] }, low, high);
        }
    }
    else
    {
        // Any other channel count splits only channel 0, one sample at a time with no stagger.
        for (int i = 0; i < numSamples; ++i)
        {
            double band0, band1, band2, band3;
            crossover.processSample (0, (double) input[0][i], band0, band1, band2, band3);
            store (0, i, band0, band1, band2, band3);
        }
    }

    dcBlockers[numBands] = blocker;
}

std::array<std::array<double, 2>, SaturationEngine::numBands> SaturationEngine::runBandChains (int numChannels, int numSamples)
{
    // Each band gets its own run with its state copied into locals; runBandChains writes that
    // state back to the members once the block ends.
    std::array<BandRun, numBands> runs;
    std::array<int, numBands> types {};

    for (size_t b = 0; b < numBands; ++b)
    {
        runs[b] = prepareBandRun (b, numChannels);
        types[b] = bandSettings[b].type;
    }

    // Advances the band's three smoothers by one sample and rebuilds the stage from the new drive.
    auto updateRamp = [this, &types] (BandRun& run, size_t b)
    {
        const auto d = driveSmoothers[b].getNextValue();
        run.feedback = Saturation::feedbackScale * feedbackSmoothers[b].getNextValue();
        run.gain = outputSmoothers[b].getNextValue();
        run.stage = Saturation::Stage::make (types[b], d);
    };

    // All four bands side by side: each band's feedback makes its own chain serial, but the bands are independent.
    auto runAll = [&] (auto channelCount)
    {
        // The channel count is a compile-time constant, so the inner channel loop of processSample
        // has a fixed length.
        constexpr int channels = decltype (channelCount)::value;

        for (int i = 0; i < numSamples; ++i)
        {
            for (size_t b = 0; b < numBands; ++b)
            {
                // Whether a band ramps is decided once per block, so a ramp that ends mid-block
                // keeps updating until the block ends.
                if (runs[b].ramping)
                    updateRamp (runs[b], b);

                auto& run = runs[b];
                // withCurve turns the runtime type into a curve type, which selects the template
                // instance of processSample.
                Saturation::withCurve (types[b], [&run, i] (auto curve) { run.processSample<decltype (curve), channels> (i); });
            }
        }
    };

    // Any channel count other than two runs the one-channel chain.
    if (numChannels == 2)
        runAll (std::integral_constant<int, 2>());
    else
        runAll (std::integral_constant<int, 1>());

    std::array<std::array<double, 2>, numBands> squares {};

    for (size_t b = 0; b < numBands; ++b)
    {
        // Band states go back to the members only here, after the whole block.
        feedbackMemory[b] = runs[b].memory;
        dcBlockers[b] = runs[b].blocker;
        squares[b] = runs[b].squares;
    }

    return squares;
}

SaturationEngine::BandRun SaturationEngine::prepareBandRun (size_t b, int numChannels)
{
    const auto& settings = bandSettings[b];
    auto& driveSmoother = driveSmoothers[b];
    auto& feedbackSmoother = feedbackSmoothers[b];
    auto& outputSmoother = outputSmoothers[b];
    // The band's output level in decibels becomes the linear gain that the output smoother ramps
    // toward.
    const auto outputTarget = Saturation::decibelsToGain (settings.outputDb);

    // After a reset the band's smoothers jump to the settings; after that, new settings become
    // ramp targets.
    if (! smoothersPrimed[b])
    {
        driveSmoother.setCurrentAndTargetValue (settings.drive);
        feedbackSmoother.setCurrentAndTargetValue (settings.feedback);
        outputSmoother.setCurrentAndTargetValue (outputTarget);
        smoothersPrimed[b] = true;
    }
    else
    {
        driveSmoother.setTargetValue (settings.drive);
        feedbackSmoother.setTargetValue (settings.feedback);
        outputSmoother.setTargetValue (outputTarget);
    }

    BandRun run;
    run.ramping = driveSmoother.isSmoothing() || feedbackSmoother.isSmoothing() || outputSmoother.isSmoothing();
    // Feedback memory and blocker state are copied in and written back by runBandChains.
    run.memory = feedbackMemory[b];
    run.blocker = dcBlockers[b];

    for (int channel = 0; channel < numChannels; ++channel)
        run.samples[(size_t) channel] = bandBuffers[b].getWritePointer (channel);

    // Between ramps every per-sample value is the target: the stage is worked out once for the block.
    if (! run.ramping)
    {
        // Without a ramp the stage, feedback and gain are computed once from the targets and
        // reused for every sample.
        run.stage = Saturation::Stage::make (settings.type, driveSmoother.getTargetValue());
        run.feedback = Saturation::feedbackScale * feedbackSmoother.getTargetValue();
        run.gain = outputSmoother.getTargetValue();
    }

    return run;
}

void SaturationEngine::applyMix (juce::AudioBuffer<float>& buffer, int numSamples)
{
    ensureScratch (numSamples);
    // This reuses the gain scratch, which holds nothing from the input gain stage that is still
    // needed.
    auto* mixValues = gainScratch.data();

    for (int i = 0; i < numSamples; ++i)
        mixValues[i] = mixSmoother.getNextValue();

    for (int channel = 0; channel < juce::jmin (buffer.getNumChannels(), 2); ++channel)
    {
        auto* wet = buffer.getWritePointer (channel);
        const auto* dry = drySum.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto m = mixValues[i];
            // A linear crossfade: with m at 0.25 the output is a quarter wet and three quarters
            // dry.
            wet[i] = m * wet[i] + (1.0f - m) * dry[i];
        }
    }
}

} // namespace Kestrelon
