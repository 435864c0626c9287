#include "SaturationEngine.h"

namespace Kestrelon
{

namespace Saturation
{
    Shape Shape::make (int type, float drive) noexcept
    {
        Shape shape;
        shape.type = type;

        switch (type)
        {
            case (int) SaturationType::Tape:
                shape.scale = 1.0f + 5.0f * drive;
                shape.tanhScale = std::tanh (shape.scale);
                shape.gain = shape.scale / shape.tanhScale;
                break;

            case (int) SaturationType::Tube:
            case (int) SaturationType::Wavefolder:
                shape.scale = 1.0f + 4.0f * drive;
                shape.gain = shape.scale;
                break;

            case (int) SaturationType::Overdrive:
                shape.scale = 1.0f + 8.0f * drive;
                shape.gain = shape.scale;
                break;

            case (int) SaturationType::Fuzz:
                shape.scale = 1.0f + 10.0f * drive;
                shape.gain = 2.0f * shape.scale;
                break;

            case (int) SaturationType::Digital:
                shape.steps = std::exp2 (16.0f - 14.0f * drive);
                shape.gain = 1.0f;
                break;

            default:
                break;
        }

        return shape;
    }

    float Shape::operator() (float u) const noexcept
    {
        switch (type)
        {
            case (int) SaturationType::Tape:
                return std::tanh (scale * u) / tanhScale;

            case (int) SaturationType::Tube:
            {
                const auto a = scale * u;
                // Asymmetric: flattens towards +1 above zero and towards -0.7 below.
                return a >= 0.0f ? 1.0f - std::exp (-a) : -0.7f * (1.0f - std::exp (a));
            }

            case (int) SaturationType::Overdrive:
            {
                const auto a = scale * u;
                return a / (1.0f + std::abs (a));
            }

            case (int) SaturationType::Fuzz:
            {
                const auto c = juce::jlimit (-1.0f, 1.0f, scale * u);
                const auto r = 1.0f - std::abs (c);
                const auto q = 1.0f - r * r;
                return c >= 0.0f ? q : -q;
            }

            case (int) SaturationType::Digital:
                return std::round (steps * u) / steps;

            case (int) SaturationType::Wavefolder:
            {
                // Identity for |a| <= 1, folding back beyond with a period of 4.
                const auto v = scale * u * 0.25f + 0.25f;
                return 4.0f * (std::abs (v - std::round (v)) - 0.25f);
            }

            default:
                return u;
        }
    }

    float curve (int type, float drive, float input) noexcept
    {
        return Shape::make (type, drive) (input);
    }

    float smallSignalGain (int type, float drive) noexcept
    {
        return Shape::make (type, drive).gain;
    }

    Stage Stage::make (int type, float drive) noexcept
    {
        Stage stage;
        stage.shape = Shape::make (type, drive);
        stage.drive = drive;
        stage.blend = juce::jmin (100.0f * drive, 1.0f);
        stage.compensation = 1.0f + juce::jmin (100.0f * juce::jmax (drive, 0.0f), 1.0f) * (stage.shape.gain - 1.0f);
        return stage;
    }

    float saturate (int type, float drive, float input) noexcept
    {
        return Stage::make (type, drive).saturate (input);
    }

    float feedbackValue (int type, float drive, float input, float output) noexcept
    {
        return Stage::make (type, drive).feedback (input, output);
    }

    float decibelsToGain (float decibels) noexcept
    {
        return std::pow (10.0f, decibels / 20.0f);
    }
} // namespace Saturation

//==============================================================================
void GainSmoother::prepare (double sampleRate) noexcept
{
    coefficient = timeMs <= 0.0f ? 1.0f
                                 : 1.0f - std::exp (-1.0f / ((timeMs / 1000.0f) * (float) sampleRate));
}

void DcBlocker::prepare (double sampleRate) noexcept
{
    R = 1.0f + (-31.4159279f / (float) sampleRate);
}

void DcBlocker::reset() noexcept
{
    x1 = {};
    y1 = {};
}

//==============================================================================
void SaturationEngine::prepareGainSmoothers (double sampleRate) noexcept
{
    inputGainSmoother.prepare (sampleRate);
    outputGainSmoother.prepare (sampleRate);
}

void SaturationEngine::prepare (double sampleRate, int maximumBlockSize)
{
    const auto rampSeconds = 0.01;
    maximumBlockSize = juce::jmax (0, maximumBlockSize);

    mixSmoother.reset (sampleRate, rampSeconds);
    crossover.prepare (sampleRate, maximumBlockSize);
    toneStage.prepare (sampleRate, maximumBlockSize);

    for (size_t band = 0; band < numBands; ++band)
    {
        bandBuffers[band].setSize (2, maximumBlockSize);

        for (auto* smoothers : { &driveSmoothers, &feedbackSmoothers, &outputSmoothers })
            (*smoothers)[band].reset (sampleRate, rampSeconds);
    }

    drySum.setSize (2, maximumBlockSize);
    gainScratch.resize ((size_t) maximumBlockSize);

    for (auto& blocker : dcBlockers)
        blocker.prepare (sampleRate);

    reset();
}

void SaturationEngine::reset()
{
    for (auto& memory : feedbackMemory)
        memory = {};

    smoothersPrimed = {};
    bandActivity = {};

    for (auto& blocker : dcBlockers)
        blocker.reset();

    crossover.reset();
    toneStage.reset();
    mixSmoother.setCurrentAndTargetValue (mix);
    gainsPrimed = false;
}

void SaturationEngine::setGains (float newInputGainDb, float newOutputGainDb) noexcept
{
    inputGainDb = newInputGainDb;
    outputGainDb = newOutputGainDb;
}

void SaturationEngine::setMix (float newMix) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    mixSmoother.setTargetValue (mix);
}

void SaturationEngine::setBypassed (bool shouldBeBypassed)
{
    if (shouldBeBypassed == bypassed)
        return;

    bypassed = shouldBeBypassed;
    reset();
}

void SaturationEngine::setBandSettings (int band, const BandSettings& settings) noexcept
{
    bandSettings[(size_t) band] = settings;
}

float SaturationEngine::getBandActivity (int band) const noexcept
{
    if (band < 0 || band >= numBands)
        return 0.0f;

    return bandActivity[(size_t) band];
}

//==============================================================================
void SaturationEngine::primeGlobalStage() noexcept
{
    if (gainsPrimed)
        return;

    mixSmoother.setCurrentAndTargetValue (mix);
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
        gains[i] = smoother.step (target);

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
void SaturationEngine::processBands (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    for (auto& bandBuffer : bandBuffers)
        bandBuffer.setSize (numChannels, numSamples, false, false, true);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* input = buffer.getReadPointer (channel);
        float* bands[numBands];

        for (int band = 0; band < numBands; ++band)
            bands[band] = bandBuffers[(size_t) band].getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            double band0, band1, band2, band3;
            crossover.processSample (channel, (double) input[i], band0, band1, band2, band3);
            bands[0][i] = (float) band0;
            bands[1][i] = (float) band1;
            bands[2][i] = (float) band2;
            bands[3][i] = (float) band3;
        }
    }

    // The dry signal holds all four bands, whatever solo, mute, drive and feedback say.
    if (drySum.getNumSamples() < numSamples)
        drySum.setSize (2, numSamples, false, false, true);

    drySum.clear (0, numSamples);

    for (const auto& bandBuffer : bandBuffers)
        for (int channel = 0; channel < numChannels; ++channel)
            drySum.addFrom (channel, 0, bandBuffer, channel, 0, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* dry = drySum.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            dry[i] = dcBlockers[numBands].process (channel, dry[i]);
    }

    auto anySolo = false;

    for (const auto& settings : bandSettings)
        anySolo = anySolo || settings.solo;

    for (int band = 0; band < numBands; ++band)
    {
        const auto b = (size_t) band;
        auto& bandBuffer = bandBuffers[b];

        processBandChain (band, bandBuffer.getNumChannels(), numSamples);

        // A silenced band keeps running, so its smoothers and states carry on while it is not heard.
        if (bandSettings[b].mute || (anySolo && ! bandSettings[b].solo))
        {
            bandBuffer.clear();
            bandActivity[b] = 0.0f;
            continue;
        }

        const auto k = juce::jmin (bandBuffer.getNumChannels(), 2);

        if (k == 0 || numSamples == 0)
        {
            bandActivity[b] = 0.0f;
            continue;
        }

        double sum = 0.0;

        for (int channel = 0; channel < k; ++channel)
        {
            const auto* samples = bandBuffer.getReadPointer (channel);

            for (int i = 0; i < numSamples; ++i)
                sum += (double) samples[i] * (double) samples[i];
        }

        const auto rms = (float) std::sqrt (sum / (double) (k * numSamples));
        bandActivity[b] = juce::jmin (1.0f, std::sqrt (juce::jmin (1.0f, 6.0f * rms)));
    }

    buffer.clear();

    for (int band = 0; band < numBands; ++band)
    {
        const auto b = (size_t) band;

        if (bandSettings[b].mute || (anySolo && ! bandSettings[b].solo))
            continue;

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.addFrom (channel, 0, bandBuffers[b], channel, 0, numSamples);
    }
}

void SaturationEngine::processBandChain (int band, int numChannels, int numSamples)
{
    const auto b = (size_t) band;
    const auto& settings = bandSettings[b];
    auto& driveSmoother = driveSmoothers[b];
    auto& feedbackSmoother = feedbackSmoothers[b];
    auto& outputSmoother = outputSmoothers[b];
    const auto outputTarget = Saturation::decibelsToGain (settings.outputDb);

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

    auto& blocker = dcBlockers[b];
    auto& memory = feedbackMemory[b];
    auto& bandBuffer = bandBuffers[b];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d = driveSmoother.getNextValue();
        const auto f = 0.8f * feedbackSmoother.getNextValue();
        const auto g = outputSmoother.getNextValue();
        const auto stage = Saturation::Stage::make (settings.type, d);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = bandBuffer.getWritePointer (channel);
            const auto c = (size_t) channel;

            const auto u = samples[i] + f * memory[c];
            const auto y = stage.saturate (u);
            memory[c] = stage.feedback (u, y);
            const auto z = blocker.process (channel, y);
            samples[i] = juce::jlimit (-4.0f, 4.0f, z * g);
        }
    }
}

void SaturationEngine::applyMix (juce::AudioBuffer<float>& buffer, int numSamples)
{
    ensureScratch (numSamples);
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
            wet[i] = m * wet[i] + (1.0f - m) * dry[i];
        }
    }
}

} // namespace Kestrelon
