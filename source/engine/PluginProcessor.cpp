#include "PluginProcessor.h"
#include "../editor/PluginEditor.h"

namespace Kestrelon
{

namespace
{
    // Built once: the solo listener runs on the audio thread and must not build strings.
    const std::array<juce::String, Parameters::numBands> soloIDs { ParameterIDs::band (0, "_solo"),
                                                                   ParameterIDs::band (1, "_solo"),
                                                                   ParameterIDs::band (2, "_solo"),
                                                                   ParameterIDs::band (3, "_solo") };

    const juce::String& soloID (int band)
    {
        return soloIDs[(size_t) band];
    }
} // namespace

KestrelonProcessor::KestrelonProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "Parameters", Parameters::createParameterLayout())
{
    for (int band = 0; band < Parameters::numBands; ++band)
        apvts.addParameterListener (soloID (band), this);
}

KestrelonProcessor::~KestrelonProcessor()
{
    cancelPendingUpdate();

    for (int band = 0; band < Parameters::numBands; ++band)
        apvts.removeParameterListener (soloID (band), this);
}

const juce::String KestrelonProcessor::getName() const { return "Kestrelon"; }

void KestrelonProcessor::prepareToPlay (double, int)
{
    lastTimeInSamples = -1;
}

void KestrelonProcessor::releaseResources() {}

void KestrelonProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double KestrelonProcessor::getTailLengthSeconds() const { return 0.0; }
bool KestrelonProcessor::acceptsMidi() const { return false; }
bool KestrelonProcessor::producesMidi() const { return false; }
bool KestrelonProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* KestrelonProcessor::createEditor() { return new KestrelonEditor (*this); }
bool KestrelonProcessor::hasEditor() const { return true; }

int KestrelonProcessor::getNumPrograms() { return 1; }
int KestrelonProcessor::getCurrentProgram() { return 0; }
void KestrelonProcessor::setCurrentProgram (int) {}
const juce::String KestrelonProcessor::getProgramName (int) { return {}; }
void KestrelonProcessor::changeProgramName (int, const juce::String&) {}

void KestrelonProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void KestrelonProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    isNormalizingSolo = true;
    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    isNormalizingSolo = false;

    normalizeSoloSelection (-1, false);
}

bool KestrelonProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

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

void KestrelonProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (newValue < 0.5f || isNormalizingSolo)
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
    const auto band = pendingSoloBand.exchange (-1);

    if (band >= 0)
        normalizeSoloSelection (band, true);
}

void KestrelonProcessor::normalizeSoloSelection (int bandToKeep, bool undoable)
{
    const auto isSoloed = [this] (int band)
    {
        const auto* raw = apvts.getRawParameterValue (soloID (band));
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

    if (! anythingToSwitchOff)
        return;

    if (undoable)
        undoManager.beginNewTransaction ("Solo band");

    isNormalizingSolo = true;

    for (int band = 0; band < Parameters::numBands; ++band)
    {
        if (band == keep)
            continue;

        if (auto* solo = apvts.getParameter (soloID (band)); solo != nullptr && solo->getValue() > 0.5f)
        {
            solo->beginChangeGesture();
            solo->setValueNotifyingHost (0.0f);
            solo->endChangeGesture();
        }
    }

    isNormalizingSolo = false;
}

} // namespace Kestrelon

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Kestrelon::KestrelonProcessor();
}
