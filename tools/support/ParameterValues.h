#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

namespace KestrelonTest
{

/** Sets a parameter from its plain value, as a host or automation would. A mistyped identifier throws,
    so a test fails loudly rather than setting nothing. */
inline void setPlainValue (juce::AudioProcessorValueTreeState& apvts, const juce::String& parameterID, float plainValue)
{
    auto* parameter = apvts.getParameter (parameterID);

    if (parameter == nullptr)
        throw std::invalid_argument ("no parameter " + parameterID.toStdString());

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

} // namespace KestrelonTest
