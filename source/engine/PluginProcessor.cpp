/*
 * Runs the plug-in's audio path and its host-facing state. Each block goes through several steps
 * in order: a declick fade after a backward jump of the timeline, a scrub of non-finite samples,
 * input metering, a copy of every cached raw parameter into the saturation engine, the engine's
 * chain, then output metering and spectrum capture. A restore passes the session blob through
 * StateSanitizer before it replaces the tree. A solo rule switches off every solo but one.
 * parameterChanged, on whatever thread switches a solo on, queues that band in pendingSoloBand,
 * and handleAsyncUpdate switches the others off on the message thread. NormalizingSoloScope marks
 * the threads whose own switch-ons must queue nothing.
 */
#include "PluginProcessor.h"
#include "StateSanitizer.h"
#include "../editor/PluginEditor.h"

#include <cstring>
#include <string_view>

namespace Kestrelon
{

namespace
{
    // Built once: the solo listener runs on the audio thread and must not build strings.
    const auto soloIDs = []
    {
        // One identifier per band, indexed by band number; soloID reads straight from this array,
        // so callers pass bands 0 to numBands - 1.
        std::array<juce::String, Parameters::numBands> ids;

        for (int band = 0; band < Parameters::numBands; ++band)
            ids[(size_t) band] = ParameterIDs::band (band, BandParameter::solo);

        return ids;
    }();

    const juce::String& soloID (int band)
    {
        return soloIDs[(size_t) band];
    }
} // namespace

// Claims one of the processor's normalizingThreads slots for the calling thread while it lives,
// and isNormalizingSolo looks for the current thread in those slots. A nested scope on the same
// thread takes a second slot, so ending the inner one leaves the thread still marked by the outer.
class KestrelonProcessor::NormalizingSoloScope
{
public:
    explicit NormalizingSoloScope (KestrelonProcessor& p)
    {
        const auto self = juce::Thread::getCurrentThreadId();

        for (auto& thread : p.normalizingThreads)
        {
            juce::Thread::ThreadID expected = nullptr;

            // The exchange succeeds only on an empty slot, so two threads entering together never
            // claim the same one; expected is declared inside the loop because a failed exchange
            // overwrites it with the slot's owner.
            if (thread.compare_exchange_strong (expected, self))
            {
                slot = &thread;
                return;
            }
        }

        // More threads at once than slots: this thread's switch-ons then queue steps, as anyone else's do.
        jassertfalse;
    }

    ~NormalizingSoloScope()
    {
        // A scope that found no free slot owns nothing and must not clear another thread's mark.
        if (slot != nullptr)
            slot->store (nullptr);
    }

private:
    std::atomic<juce::Thread::ThreadID>* slot = nullptr;

    JUCE_DECLARE_NON_COPYABLE (NormalizingSoloScope)
};

KestrelonProcessor::KestrelonProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "Parameters", Parameters::createParameterLayout())
{
    // Each parameter's atomic is looked up once, here, so readParameters only loads through
    // pointers.
    const auto rawValue = [this] (const juce::String& parameterID)
    {
        auto* raw = apvts.getRawParameterValue (parameterID);
        jassert (raw != nullptr); // a mistyped identifier would read as 0 for good
        return raw;
    };

    rawParameters.inputGain = rawValue (ParameterIDs::inputGain);
    rawParameters.outputGain = rawValue (ParameterIDs::outputGain);
    rawParameters.mix = rawValue (ParameterIDs::mix);
    rawParameters.bypass = rawValue (ParameterIDs::bypass);

    for (int k = 0; k < Parameters::numCrossovers; ++k)
        rawParameters.crossovers[(size_t) k] = rawValue (ParameterIDs::crossover (k));

    for (int band = 0; band < Parameters::numBands; ++band)
    {
        auto& raw = rawParameters.bands[(size_t) band];
        raw.drive = rawValue (ParameterIDs::band (band, BandParameter::drive));
        raw.type = rawValue (ParameterIDs::band (band, BandParameter::type));
        raw.output = rawValue (ParameterIDs::band (band, BandParameter::output));
        raw.feedback = rawValue (ParameterIDs::band (band, BandParameter::feedback));
        raw.solo = rawValue (ParameterIDs::band (band, BandParameter::solo));
        raw.mute = rawValue (ParameterIDs::band (band, BandParameter::mute));
    }

    rawParameters.tilt = rawValue (ParameterIDs::tilt);
    rawParameters.body = rawValue (ParameterIDs::body);
    rawParameters.air = rawValue (ParameterIDs::air);

    // Only the solo parameters are listened to; parameterChanged matches incoming identifiers
    // against the same prebuilt strings.
    for (int band = 0; band < Parameters::numBands; ++band)
        apvts.addParameterListener (soloID (band), this);
}

KestrelonProcessor::~KestrelonProcessor()
{
    // Drops a queued solo step first, so handleAsyncUpdate does not call normalizeSoloSelection on
    // a processor being torn down.
    cancelPendingUpdate();

    for (int band = 0; band < Parameters::numBands; ++band)
        apvts.removeParameterListener (soloID (band), this);
}

const juce::String KestrelonProcessor::getName() const { return "Kestrelon"; }

void KestrelonProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    saturationEngine.prepare (sampleRate, samplesPerBlock);
    spectrumAnalyzer.prepare (sampleRate, samplesPerBlock);

    // Six milliseconds of fade: at 48000 Hz, 48000 * 0.006 = 288 samples. Resetting
    // lastTimeInSamples to -1 keeps the first block after preparing from counting as a backward
    // jump.
    declickLength = (int) (sampleRate * 0.006);
    declickRemaining = 0;
    declickPosition = 0;
    declickHeld = {};
    lastInputSample = {};
    lastTimeInSamples = -1;
}

void KestrelonProcessor::releaseResources()
{
    saturationEngine.reset();
}

namespace
{
    // A missing parameter reads as 0; relaxed loads suffice because each value is used on its own,
    // with no ordering against other data.
    float readRaw (const std::atomic<float>* raw)
    {
        return raw != nullptr ? raw->load (std::memory_order_relaxed) : 0.0f;
    }
} // namespace

void KestrelonProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto totalIns = getTotalNumInputChannels();
    const auto totalOuts = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto bufferChannels = buffer.getNumChannels();
    // Processing, declick and meters handle at most two channels, matching the two-element level
    // and declick arrays.
    const auto numChannels = juce::jmin (bufferChannels, 2);

    // A backward jump of the host's timeline (a loop, say) fades in from the last sample before it.
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            if (const auto time = position->getTimeInSamples())
            {
                // Example: the host loops from sample 96000 back to 0; since 0 < 96000, a fresh
                // fade starts from the last input samples of the block before the jump. A jump
                // forward, or the first block (lastTimeInSamples -1), starts nothing.
                if (lastTimeInSamples >= 0 && *time < lastTimeInSamples && declickLength > 0)
                {
                    declickRemaining = declickLength;
                    declickPosition = 0;
                    declickHeld = lastInputSample;
                }

                // A block whose play head gives no time leaves the last known time in place.
                lastTimeInSamples = *time;
            }
        }
    }

    // The fade runs on the raw input before scrubbing; its held values come from lastInputSample,
    // which is stored after scrubbing and so is finite.
    applyDeclick (buffer, totalIns, numSamples);

    // A glitch upstream (a NaN or an infinity from another plug-in) reads as silence, so that it reaches neither
    // the filters nor the declick nor the meters.
    const auto inputChannels = juce::jmin (totalIns, 2, bufferChannels);
    const auto inputSums = finiteSumsOfSquares (buffer, inputChannels, numSamples);

    // Stored after the scrub, so a later declick never fades from a NaN or an infinity.
    if (numSamples > 0)
        for (int channel = 0; channel < inputChannels; ++channel)
            lastInputSample[(size_t) channel] = buffer.getSample (channel, numSamples - 1);

    // Output channels that have no input start silent instead of carrying whatever the buffer
    // held.
    for (auto channel = totalIns; channel < juce::jmin (totalOuts, bufferChannels); ++channel)
        buffer.clear (channel, 0, numSamples);

    publishLevels (inputLevels, buffer, inputSums, inputChannels, numSamples);

    readParameters();

    // A channel the layout or buffer lacks reaches the analyzer as a null pointer.
    const auto* inputLeft = totalIns > 0 && bufferChannels > 0 ? buffer.getReadPointer (0) : nullptr;
    const auto* inputRight = totalIns >= 2 && bufferChannels >= 2 ? buffer.getReadPointer (1) : nullptr;
    spectrumAnalyzer.captureInput (inputLeft, inputRight, numSamples);

    // The engine steps run in this order; when bypassed, or with no channels or samples, the
    // buffer leaves as the declicked, scrubbed input.
    if (! saturationEngine.isBypassed() && numChannels > 0 && numSamples > 0)
    {
        saturationEngine.primeGlobalStage();
        saturationEngine.applyInputGain (buffer, numSamples);
        saturationEngine.processBands (buffer, numChannels, numSamples);
        saturationEngine.getToneStage().process (buffer);
        saturationEngine.applyMix (buffer, numSamples);
        saturationEngine.applyOutputGain (buffer, numSamples);

        // A finite sample near the float maximum can still overflow on its way through or leave a filter ringing
        // from there; such a state starts again from silence instead of spoiling the blocks after it.
        if (! saturationEngine.hasUsableState())
            saturationEngine.reset();
    }

    // Band activity is published every block, bypassed or not, for getBandLevel.
    for (int band = 0; band < Parameters::numBands; ++band)
        bandLevels[(size_t) band].store (saturationEngine.getBandActivity (band), std::memory_order_relaxed);

    // The block in which such an overflow happened still goes out finite.
    const auto outputChannels = juce::jmin (totalOuts, 2, bufferChannels);
    // Scrubbing the output as well zeroes any non-finite sample the engine produced before it is
    // metered or leaves the plug-in.
    publishLevels (outputLevels, buffer, finiteSumsOfSquares (buffer, outputChannels, numSamples), outputChannels, numSamples);

    const auto* outputLeft = totalOuts > 0 && bufferChannels > 0 ? buffer.getReadPointer (0) : nullptr;
    const auto* outputRight = totalOuts >= 2 && bufferChannels >= 2 ? buffer.getReadPointer (1) : nullptr;
    spectrumAnalyzer.captureOutput (outputLeft, outputRight, numSamples);
}

void KestrelonProcessor::applyDeclick (juce::AudioBuffer<float>& buffer, int totalIns, int numSamples)
{
    if (declickRemaining <= 0 || numSamples <= 0)
        return;

    const auto count = juce::jmin (declickRemaining, numSamples);
    const auto steps = (float) (declickLength + 1);

    for (int channel = 0; channel < juce::jmin (totalIns, 2, buffer.getNumChannels()); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        const auto held = declickHeld[(size_t) channel];

        for (int i = 0; i < count; ++i)
        {
            const auto k = (float) (declickPosition + i + 1);
            const auto w = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * k / steps);
            samples[i] = held + (samples[i] - held) * w;
        }
    }

    declickPosition += count;
    declickRemaining -= count;
}

// Copies every cached value into the engine each block, so parameter changes take effect at block
// boundaries; switches count as on above 0.5.
void KestrelonProcessor::readParameters()
{
    saturationEngine.setGains (readRaw (rawParameters.inputGain), readRaw (rawParameters.outputGain));
    saturationEngine.setMix (readRaw (rawParameters.mix));
    saturationEngine.setBypassed (readRaw (rawParameters.bypass) > 0.5f);

    saturationEngine.getCrossover().setCrossoverFrequencies (readRaw (rawParameters.crossovers[0]),
                                                             readRaw (rawParameters.crossovers[1]),
                                                             readRaw (rawParameters.crossovers[2]));

    for (int band = 0; band < Parameters::numBands; ++band)
    {
        const auto& raw = rawParameters.bands[(size_t) band];

        BandSettings settings;
        settings.drive = readRaw (raw.drive);
        // The type choice arrives as a float and is truncated to its index.
        settings.type = (int) readRaw (raw.type);
        settings.outputDb = readRaw (raw.output);
        settings.feedback = readRaw (raw.feedback);
        settings.solo = readRaw (raw.solo) > 0.5f;
        settings.mute = readRaw (raw.mute) > 0.5f;
        saturationEngine.setBandSettings (band, settings);
    }

    saturationEngine.getToneStage().setParameters (readRaw (rawParameters.tilt),
                                                   readRaw (rawParameters.body),
                                                   readRaw (rawParameters.air));
}

// RMS level in dB: -60 for no samples or for anything below 1e-5 (-100 dB), and -100 for a NaN.
// Example: 512 samples of 0.5 sum to 128, 128 / 512 = 0.25, the root is 0.5, and 20 * log10 (0.5)
// gives about -6.02 dB.
float KestrelonProcessor::levelOf (const float* samples, float sumOfSquares, int numSamples)
{
    if (numSamples <= 0)
        return -60.0f;

    auto rms = std::sqrt (sumOfSquares / (float) numSamples);

    // Only samples near the float maximum overflow the single-precision sum; theirs is taken again in double.
    if (std::isinf (rms))
    {
        auto sum = 0.0;

        for (int i = 0; i < numSamples; ++i)
            sum += (double) samples[i] * (double) samples[i];

        rms = (float) std::sqrt (sum / (double) numSamples);
    }

    // A NaN fails this comparison, so it falls through to the check below.
    if (rms < 1.0e-5f)
        return -60.0f;

    if (std::isnan (rms))
        return -100.0f;

    return juce::jmax (20.0f * std::log10 (rms), -100.0f);
}

// A channel the count leaves out keeps a sum of 0; with one channel only the left loop runs.
std::array<float, 2> KestrelonProcessor::sumsOfSquares (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    // Each channel's sum runs in sample order; two channels share one pass.
    std::array<float, 2> sums {};
    const auto* left = numChannels > 0 ? buffer.getReadPointer (0) : nullptr;
    const auto* right = numChannels > 1 ? buffer.getReadPointer (1) : nullptr;

    if (right != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            sums[0] += left[i] * left[i];
            sums[1] += right[i] * right[i];
        }
    }
    else if (left != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
            sums[0] += left[i] * left[i];
    }

    return sums;
}

// Replaces every NaN and infinity in the first numChannels channels with 0, in place, and returns
// the sums of the scrubbed buffer.
std::array<float, 2> KestrelonProcessor::finiteSumsOfSquares (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    const auto sums = sumsOfSquares (buffer, numChannels, numSamples);

    // A NaN or an infinity makes its channel's sum non-finite, so finite sums, the usual case, need no further look.
    // (A huge finite sample can overflow the sum too; it is left as it is.)
    if (std::isfinite (sums[0]) && std::isfinite (sums[1]))
        return sums;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }

    // Recomputed after the scrub, so the returned sums match the samples the meters and the engine
    // will see.
    return sumsOfSquares (buffer, numChannels, numSamples);
}

// Only the first numChannels entries change; a channel beyond them keeps the level it last had.
void KestrelonProcessor::publishLevels (std::array<std::atomic<float>, 2>& levels, const juce::AudioBuffer<float>& buffer,
                                        const std::array<float, 2>& sums, int numChannels, int numSamples)
{
    for (int channel = 0; channel < numChannels; ++channel)
        levels[(size_t) channel].store (levelOf (buffer.getReadPointer (channel), sums[(size_t) channel], numSamples),
                                        std::memory_order_relaxed);
}

double KestrelonProcessor::getTailLengthSeconds() const { return 0.0; }
bool KestrelonProcessor::acceptsMidi() const { return false; }
bool KestrelonProcessor::producesMidi() const { return false; }
bool KestrelonProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KestrelonProcessor::createEditor() { return new KestrelonEditor (*this); }
bool KestrelonProcessor::hasEditor() const { return true; }

// One fixed program; selecting or renaming it does nothing.
int KestrelonProcessor::getNumPrograms() { return 1; }
int KestrelonProcessor::getCurrentProgram() { return 0; }
void KestrelonProcessor::setCurrentProgram (int) {}
// Hosts list the one program by this name; the format's validator refuses a program without one.
const juce::String KestrelonProcessor::getProgramName (int) { return "Default"; }
void KestrelonProcessor::changeProgramName (int, const juce::String&) {}

// copyXmlToBinary writes the same header that setStateInformation checks.
void KestrelonProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

// Every refused blob returns before anything changes, leaving the current state and any queued
// solo step as they were.
void KestrelonProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's blob: "VC2!", a byte count, then that many bytes of UTF-8 text ending at its first zero byte.
    if (data == nullptr || sizeInBytes <= 8 || std::memcmp (data, "VC2!", 4) != 0)
        return;

    const auto* bytes = static_cast<const char*> (data);
    // Bytes 4 to 7 hold the length, read as little-endian on any machine.
    const auto byteCount = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (byteCount <= 0)
        return;

    // The text never runs past the data given: with sizeInBytes 100 and a stated count of 500,
    // only the 92 bytes present are taken.
    std::string_view text (bytes + 8, (size_t) juce::jmin (sizeInBytes - 8, byteCount));
    // With no zero byte, find gives npos and substr keeps the whole text.
    text = text.substr (0, text.find ('\0'));

    // A session is outside input: only text that the gate admits is parsed.
    const auto xml = StateSanitizer::parse (text);

    // The root must carry the tree type this processor's parameters live under.
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    const auto newState = StateSanitizer::prepareForReplace (*xml, apvts);

    if (! newState.isValid())
        return;

    // The restored solos are what the user saved; a solo step queued before the restore would undo them.
    discardQueuedSoloStep();

    {
        // Solo switch-ons made by replaceState on this thread queue no step; the scope ends before
        // the rule below, which takes its own.
        const NormalizingSoloScope normalizing (*this);
        apvts.replaceState (newState);
    }

    // Band -1 keeps the lowest-numbered soloed band of the restored state; false opens no new undo
    // transaction.
    normalizeSoloSelection (-1, false);
}

// Mono or stereo, with the input matching the output: mono in with stereo out is refused.
bool KestrelonProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

// channel must be 0 or 1.
float KestrelonProcessor::getInputLevel (int channel) const
{
    return inputLevels[(size_t) channel].load (std::memory_order_relaxed);
}

float KestrelonProcessor::getOutputLevel (int channel) const
{
    return outputLevels[(size_t) channel].load (std::memory_order_relaxed);
}

float KestrelonProcessor::getBandLevel (int band) const
{
    if (band < 0 || band >= Parameters::numBands)
        return 0.0f;

    return bandLevels[(size_t) band].load (std::memory_order_relaxed);
}

// Runs on the thread that set the value. Switch-offs, and switch-ons from a thread marked by
// NormalizingSoloScope, queue nothing. Several switch-ons before the update runs leave only the
// last band in pendingSoloBand.
void KestrelonProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Only the processor's own changes are passed over: a switch-on that automation makes on another thread
    // meanwhile still gets its step.
    if (newValue < 0.5f || isNormalizingSolo())
        return;

    for (int band = 0; band < Parameters::numBands; ++band)
    {
        if (parameterID == soloID (band))
        {
            pendingSoloBand = band;
            triggerAsyncUpdate();
            return;
        }
    }
}

void KestrelonProcessor::handleAsyncUpdate()
{
    // exchange takes and clears the band in one step, so each queued band is handled once; -1
    // means the step was discarded or already handled.
    const auto band = pendingSoloBand.exchange (-1);

    if (band >= 0)
        normalizeSoloSelection (band, true);
}

// Keeps bandToKeep if it is a valid band, otherwise the first soloed band, and switches every
// other soloed band off through the host-notifying path. Example: with bands 1 and 3 soloed, -1
// switches band 3 off and 3 switches band 1 off. With nothing soloed, keep stays -1 and there is
// nothing to switch off.
void KestrelonProcessor::normalizeSoloSelection (int bandToKeep, bool undoable)
{
    const auto isSoloed = [this] (int band)
    {
        const auto* raw = apvts.getRawParameterValue (soloID (band));
        jassert (raw != nullptr);
        return raw != nullptr && raw->load() > 0.5f;
    };

    auto keep = -1;

    if (bandToKeep >= 0 && bandToKeep < Parameters::numBands)
        keep = bandToKeep;
    else
        for (int band = 0; band < Parameters::numBands && keep < 0; ++band)
            if (isSoloed (band))
                keep = band;

    auto anythingToSwitchOff = false;

    for (int band = 0; band < Parameters::numBands; ++band)
        anythingToSwitchOff = anythingToSwitchOff || (band != keep && isSoloed (band));

    // Returning here opens no empty undo transaction when the selection already obeys the rule.
    if (! anythingToSwitchOff)
        return;

    // Groups this call's switch-offs into one undo step named for the action.
    if (undoable)
        undoManager.beginNewTransaction ("Solo band");

    // Marks this thread while the switch-offs notify listeners, so a switch-on they cause here
    // queues no further step.
    const NormalizingSoloScope normalizing (*this);

    for (int band = 0; band < Parameters::numBands; ++band)
    {
        if (band == keep)
            continue;

        auto* solo = apvts.getParameter (soloID (band));
        jassert (solo != nullptr);

        if (solo != nullptr && solo->getValue() > 0.5f)
        {
            // Each switch-off is its own gesture, so hosts record it as a discrete edit.
            solo->beginChangeGesture();
            solo->setValueNotifyingHost (0.0f);
            solo->endChangeGesture();
        }
    }
}

void KestrelonProcessor::discardQueuedSoloStep()
{
    // A queued update still arrives but finds -1 and does nothing.
    pendingSoloBand = -1;
}

// Four atomic loads with no allocation, so it can run on whichever thread changes a solo.
bool KestrelonProcessor::isNormalizingSolo() const
{
    const auto self = juce::Thread::getCurrentThreadId();

    for (const auto& thread : normalizingThreads)
        if (thread.load() == self)
            return true;

    return false;
}

} // namespace Kestrelon

// Entry point the plug-in wrapper calls to create each instance; the caller takes ownership.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Kestrelon::KestrelonProcessor();
}
