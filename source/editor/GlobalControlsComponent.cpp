#include "GlobalControlsComponent.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"
#include "../engine/Parameters.h"

namespace Kestrelon
{

namespace
{
    const char* const bypassHelpText = "Bypass - Pass audio through unprocessed";
}

GlobalControlsComponent::GlobalControlsComponent (juce::AudioProcessorValueTreeState& apvts)
{
    const auto cols = columns();

    // Built in declaration order (input, output, mix); shown as input, mix, output.
    const std::array<const KnobColumn*, 3> declared { &cols[0], &cols[2], &cols[1] };

    for (const auto* c : declared)
        KnobColumns::addToPanel (*this, *c);

    bypassButton.setButtonText ("Bypass");
    bypassButton.setClickingTogglesState (true);
    bypassButton.setWantsKeyboardFocus (false); // a click, never a key left over from one, switches it
    addAndMakeVisible (bypassButton);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    inputGainAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::inputGain, inputGainSlider);
    outputGainAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::outputGain, outputGainSlider);
    mixAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::mix, mixSlider);

    for (const auto* c : declared)
        c->valueLabel.attachToSlider (c->knob);

    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, ParameterIDs::bypass, bypassButton);

    for (const auto* c : declared)
        c->valueLabel.updateFromSlider();

    for (const auto* c : declared)
        c->knob.addListener (this);

    for (const auto* c : declared)
        c->knob.addMouseListener (this, false);

    bypassButton.addMouseListener (this, false);

    for (const auto& c : cols)
        KestrelonLookAndFeel::styleParameterLabels (c.nameLabel, c.valueLabel);
}

GlobalControlsComponent::~GlobalControlsComponent()
{
    for (const auto& c : columns())
        c.knob.removeListener (this);

    for (const auto& c : columns())
        c.knob.removeMouseListener (this);

    bypassButton.removeMouseListener (this);
}

KnobColumns::Columns GlobalControlsComponent::columns()
{
    return { KnobColumn { inputGainSlider, inputGainLabel, inputGainValueLabel, "Input", "Input Gain - Adjust input level before saturation" },
             KnobColumn { mixSlider, mixLabel, mixValueLabel, "Mix", "Mix - Blend between dry and saturated signal" },
             KnobColumn { outputGainSlider, outputGainLabel, outputGainValueLabel, "Output", "Output Gain - Adjust output level after saturation" } };
}

void GlobalControlsComponent::mouseEnter (const juce::MouseEvent& e)
{
    KnobColumns::showHover (columns(), e.eventComponent, onHelpText);

    if (e.eventComponent == &bypassButton && onHelpText)
        onHelpText (bypassHelpText);
}

void GlobalControlsComponent::mouseExit (const juce::MouseEvent&)
{
    KnobColumns::clearHover (columns());

    if (onHelpText)
        onHelpText ({});
}

void GlobalControlsComponent::paint (juce::Graphics& g)
{
    g.setColour (Constants::kDimText);
    g.setFont (KestrelonLookAndFeel::getBoldFont (12.5f).withExtraKerningFactor (0.06f));
    g.drawText ("GLOBAL", 20, 10, 120, 18, juce::Justification::centredLeft);
}

void GlobalControlsComponent::resized()
{
    KnobColumns::layOut (columns(), getWidth(), getHeight());
    bypassButton.setBounds (getWidth() - 84, 8, 68, 22);
}

void GlobalControlsComponent::sliderValueChanged (juce::Slider* slider)
{
    KnobColumns::followKnob (columns(), slider);
}

} // namespace Kestrelon
