#pragma once

#include "BodyProcessor.h"
#include "CrossoverFilter.h"
#include "Parameters.h"

#include <array>
#include <vector>

namespace Kestrelon
{

/** Curve maths of the six saturation types, callable with plain numbers. */
namespace Saturation
{
    /** The curve of a type at a drive (0 to 1) for one input value; an unknown type is the identity. */
    float curve (int type, float drive, float input) noexcept;

    /** The curve's slope at zero, used to compensate the fed-back signal. */
    float smallSignalGain (int type, float drive) noexcept;

    /** The drive stage of a band: the curve faded in over the first 1 % of the drive range, the input at drive 0. */
    float saturate (int type, float drive, float input) noexcept;

    /** What a band feeds back: the compensated output, or the curve's input for Digital; limited to -4 .. 4. */
    float feedbackValue (int type, float drive, float input, float output) noexcept;

    /** 10^(decibels / 20) in single precision. */
    float decibelsToGain (float decibels) noexcept;

    /** tanh in single precision, within one ulp of the exact value, without the C library's slow path. */
    inline float tanh (float x) noexcept
    {
        const auto d = (double) x;
        const auto magnitude = std::abs (d);

        if (magnitude < 1.0e-4)
            return (float) (d - d * d * d / 3.0);

        if (magnitude > 20.0)
            return d > 0.0 ? 1.0f : -1.0f;

        const auto e = std::exp (2.0 * d);
        return (float) ((e - 1.0) / (e + 1.0));
    }

    /** Rounds halves away from zero, like std::round, without a library call. */
    inline float round (float x) noexcept
    {
        if (! (std::abs (x) < 8388608.0f)) // already whole, or not a number
            return x;

        const auto whole = (float) (int) x;
        const auto rest = x - whole;

        if (rest >= 0.5f)
            return whole + 1.0f;

        if (rest <= -0.5f)
            return whole - 1.0f;

        return whole;
    }

    /** A curve with everything that depends only on the drive worked out once. */
    struct Shape
    {
        int type = 0;
        float scale = 1.0f;      // input scale of Tape (k), Tube, Overdrive, Fuzz and Wavefolder
        float tanhScale = 1.0f;  // Tape: tanh(k)
        float inverseTanhScale = 1.0f;
        float steps = 1.0f;      // Digital: quantisation steps per unit
        float inverseSteps = 1.0f;
        float gain = 1.0f;       // small-signal gain G

        static Shape make (int type, float drive) noexcept;

        template <int curveType>
        float apply (float u) const noexcept
        {
            if constexpr (curveType == (int) SaturationType::Tape)
            {
                // Multiplying by the reciprocal differs from dividing by at most a rounding step, and is quicker.
                return Saturation::tanh (scale * u) * inverseTanhScale;
            }
            else if constexpr (curveType == (int) SaturationType::Tube)
            {
                // Asymmetric: flattens towards +1 above zero and towards -0.7 below.
                const auto a = scale * u;
                return a >= 0.0f ? 1.0f - std::exp (-a) : -0.7f * (1.0f - std::exp (a));
            }
            else if constexpr (curveType == (int) SaturationType::Overdrive)
            {
                const auto a = scale * u;
                return a / (1.0f + std::abs (a));
            }
            else if constexpr (curveType == (int) SaturationType::Fuzz)
            {
                const auto c = juce::jlimit (-1.0f, 1.0f, scale * u);
                const auto r = 1.0f - std::abs (c);
                const auto q = 1.0f - r * r;
                return c >= 0.0f ? q : -q;
            }
            else if constexpr (curveType == (int) SaturationType::Digital)
            {
                return Saturation::round (steps * u) * inverseSteps;
            }
            else if constexpr (curveType == (int) SaturationType::Wavefolder)
            {
                // Identity for |a| <= 1, folding back beyond with a period of 4.
                const auto v = scale * u * 0.25f + 0.25f;
                return 4.0f * (std::abs (v - Saturation::round (v)) - 0.25f);
            }
            else
            {
                return u;
            }
        }

        float operator() (float u) const noexcept
        {
            switch (type)
            {
                case (int) SaturationType::Tape:       return apply<(int) SaturationType::Tape> (u);
                case (int) SaturationType::Tube:       return apply<(int) SaturationType::Tube> (u);
                case (int) SaturationType::Overdrive:  return apply<(int) SaturationType::Overdrive> (u);
                case (int) SaturationType::Fuzz:       return apply<(int) SaturationType::Fuzz> (u);
                case (int) SaturationType::Digital:    return apply<(int) SaturationType::Digital> (u);
                case (int) SaturationType::Wavefolder: return apply<(int) SaturationType::Wavefolder> (u);
                default:                               return u;
            }
        }
    };

    /** A band's drive stage at one drive: the curve with its blend and the feedback compensation. */
    struct Stage
    {
        Shape shape;
        float drive = 0.0f;
        float blend = 0.0f;
        float compensation = 1.0f;
        float inverseCompensation = 1.0f;

        static Stage make (int type, float drive) noexcept;

        template <int curveType>
        float saturateWith (float u) const noexcept
        {
            return drive <= 0.0f ? u : u + (shape.apply<curveType> (u) - u) * blend;
        }

        float saturate (float u) const noexcept
        {
            return drive <= 0.0f ? u : u + (shape (u) - u) * blend;
        }

        float feedback (float u, float y) const noexcept
        {
            return juce::jlimit (-4.0f, 4.0f, shape.type == (int) SaturationType::Digital ? u : y * inverseCompensation);
        }
    };
} // namespace Saturation

/** The band parameters of one block. */
struct BandSettings
{
    float drive = 0.0f;
    int type = 0;
    float outputDb = 0.0f;
    float feedback = 0.0f;
    bool solo = false;
    bool mute = false;
};

/** One-pole smoother of a linear gain (input and output gain). */
struct GainSmoother
{
    float timeMs = 5.0f;
    float coefficient = 0.0045248866f; // 5 ms at 44100 Hz until prepared
    float current = 1.0f;

    void prepare (double sampleRate) noexcept;

    float step (float target) noexcept
    {
        current += (target - current) * coefficient;
        return current;
    }
};

/** First-order DC blocker with a corner near 5 Hz, state for two channels. */
struct DcBlocker
{
    std::array<float, 2> x1 {};
    std::array<float, 2> y1 {};
    float R = 0.995f;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    bool hasUsableState() const noexcept;

    float process (int channel, float x) noexcept
    {
        const auto c = (size_t) channel;
        const auto y = (x - x1[c]) + R * y1[c];
        x1[c] = x;
        y1[c] = y;
        return y;
    }
};

/** Splits the block into four bands, saturates, solos, mutes and sums them, and mixes the wet sum with the dry one.
    Also holds the global stage (input and output gain, mix, product bypass), which resets with the bands. */
class SaturationEngine
{
public:
    static constexpr int numBands = Parameters::numBands;

    SaturationEngine() = default;

    /** Sizes everything for the rate and block size and resets; the gains keep their current values. */
    void prepare (double sampleRate, int maximumBlockSize);
    void reset();

    /** False once a filter, feedback or DC blocker state has left the usable range (isUsableState): a NaN would
        stay there until the next reset, a value near the float maximum for seconds. */
    bool hasUsableState() const noexcept;

    // The once-per-block snapshot of the global parameters.
    void setGains (float newInputGainDb, float newOutputGainDb) noexcept;
    void setMix (float newMix) noexcept;
    void setBypassed (bool shouldBeBypassed);
    bool isBypassed() const noexcept { return bypassed; }
    void setBandSettings (int band, const BandSettings& settings) noexcept;

    /** The first processed block after a reset jumps the gains and the mix to their targets. */
    void primeGlobalStage() noexcept;
    void applyInputGain (juce::AudioBuffer<float>& buffer, int numSamples);
    void processBands (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    void applyMix (juce::AudioBuffer<float>& buffer, int numSamples);
    void applyOutputGain (juce::AudioBuffer<float>& buffer, int numSamples);

    float getBandActivity (int band) const noexcept;
    float getFeedbackMemory (int band, int channel) const noexcept { return feedbackMemory[(size_t) band][(size_t) channel]; }

    CrossoverFilter& getCrossover() noexcept { return crossover; }
    BodyProcessor& getToneStage() noexcept { return toneStage; }
    const juce::AudioBuffer<float>& getDrySum() const noexcept { return drySum; }

private:
    void splitIntoBands (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples);
    std::array<std::array<double, 2>, numBands> runBandChains (int numChannels, int numSamples);
    void prepareBandRun (int band, bool& ramping, Saturation::Stage& stage, float& feedback, float& gain);
    void applySmoothedGain (GainSmoother& smoother, float target, juce::AudioBuffer<float>& buffer, int numSamples);
    void ensureScratch (int numSamples);

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    CrossoverFilter crossover;
    BodyProcessor toneStage;
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;
    juce::AudioBuffer<float> drySum;
    std::vector<float> gainScratch;
    std::array<BandSettings, numBands> bandSettings {};
    std::array<std::array<float, 2>, numBands> feedbackMemory {};
    std::array<Smoother, numBands> driveSmoothers;
    std::array<Smoother, numBands> feedbackSmoothers;
    std::array<Smoother, numBands> outputSmoothers;
    std::array<bool, numBands> smoothersPrimed {};
    std::array<float, numBands> bandActivity {};
    std::array<DcBlocker, numBands + 1> dcBlockers {};
    Smoother mixSmoother { 1.0f };
    float mix = 1.0f;

    GainSmoother inputGainSmoother;
    GainSmoother outputGainSmoother;
    bool gainsPrimed = false;
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    bool bypassed = false;
};

} // namespace Kestrelon
