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
    struct Setup
    {
        ModifierAwareSlider& knob;
        juce::Label& nameLabel;
        EditableValueLabel& valueLabel;
        const char* name;
    };

    // Built in declaration order; shown as input, mix, output.
    const Setup setups[] { { inputGainSlider, inputGainLabel, inputGainValueLabel, "Input" },
                           { outputGainSlider, outputGainLabel, outputGainValueLabel, "Output" },
                           { mixSlider, mixLabel, mixValueLabel, "Mix" } };

    for (const auto& s : setups)
    {
        s.knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        s.knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (s.knob);

        s.nameLabel.setText (s.name, juce::dontSendNotification);
        s.nameLabel.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (s.nameLabel);

        s.valueLabel.setJustificationType (juce::Justification::centredLeft);
        s.valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);
        addAndMakeVisible (s.valueLabel);
    }

    bypassButton.setButtonText ("Bypass");
    bypassButton.setClickingTogglesState (true);
    addAndMakeVisible (bypassButton);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    inputGainAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::inputGain, inputGainSlider);
    outputGainAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::outputGain, outputGainSlider);
    mixAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::mix, mixSlider);

    for (const auto& s : setups)
        s.valueLabel.attachToSlider (s.knob);

    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, ParameterIDs::bypass, bypassButton);

    for (const auto& s : setups)
        s.valueLabel.updateFromSlider();

    for (const auto& s : setups)
        s.knob.addListener (this);

    for (const auto& s : setups)
        s.knob.addMouseListener (this, false);

    bypassButton.addMouseListener (this, false);

    for (auto& c : columns())
        KestrelonLookAndFeel::styleParameterLabels (c.nameLabel, c.valueLabel);
}

GlobalControlsComponent::~GlobalControlsComponent()
{
    for (auto& c : columns())
        c.knob.removeListener (this);

    for (auto& c : columns())
        c.knob.removeMouseListener (this);

    bypassButton.removeMouseListener (this);
}

std::array<GlobalControlsComponent::Column, 3> GlobalControlsComponent::columns()
{
    return { Column { inputGainSlider, inputGainLabel, inputGainValueLabel, "Input Gain - Adjust input level before saturation" },
             Column { mixSlider, mixLabel, mixValueLabel, "Mix - Blend between dry and saturated signal" },
             Column { outputGainSlider, outputGainLabel, outputGainValueLabel, "Output Gain - Adjust output level after saturation" } };
}

void GlobalControlsComponent::mouseEnter (const juce::MouseEvent& e)
{
    for (auto& c : columns())
    {
        if (e.eventComponent == &c.knob)
        {
            c.valueLabel.setColour (juce::Label::textColourId, Constants::kBrightText);

            if (onHelpText)
                onHelpText (juce::String (c.helpText) + kKnobHelpHint);
        }
    }

    if (e.eventComponent == &bypassButton && onHelpText)
        onHelpText (bypassHelpText);
}

void GlobalControlsComponent::mouseExit (const juce::MouseEvent&)
{
    for (auto& c : columns())
        c.valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);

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
    const auto colW = juce::jmax (0, getWidth() - 32) / 3;
    const auto knobW = juce::jmin (colW, 64);
    const auto knobH = juce::jmax (0, getHeight() - 40);
    const auto gap = juce::jmin (colW - knobW, 4);
    const auto centreY = 32 + knobH / 2;

    auto cols = columns();

    for (size_t i = 0; i < cols.size(); ++i)
    {
        const auto x = 16 + (int) i * colW;
        const auto labelX = x + knobW + gap;
        const auto labelW = colW - knobW - gap;

        cols[i].knob.setBounds (x, 32, knobW, knobH);
        cols[i].nameLabel.setBounds (labelX, centreY - 21, labelW, 20);
        cols[i].valueLabel.setBounds (labelX, centreY + 1, labelW, 20);
    }

    bypassButton.setBounds (getWidth() - 84, 8, 68, 22);
}

void GlobalControlsComponent::sliderValueChanged (juce::Slider* slider)
{
    for (auto& c : columns())
        if (slider == &c.knob)
            c.valueLabel.updateFromSlider();
}

} // namespace Kestrelon
