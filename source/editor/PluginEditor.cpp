#include "PluginEditor.h"
#include "../engine/PluginProcessor.h"

namespace Kestrelon
{

KestrelonEditor::KestrelonEditor (KestrelonProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizable (false, false);
    setSize (1080, 624);
}

KestrelonEditor::~KestrelonEditor() = default;

void KestrelonEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff11161c));
}

} // namespace Kestrelon
