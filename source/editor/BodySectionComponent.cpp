#include "BodySectionComponent.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"
#include "../engine/Parameters.h"

namespace Kestrelon
{

BodySectionComponent::BodySectionComponent (juce::AudioProcessorValueTreeState& apvts)
{
    const char* names[] { "Tilt", "Body", "Air" };
    auto cols = columns();

    for (size_t i = 0; i < cols.size(); ++i)
    {
        auto& knob = cols[i].knob;
        auto& nameLabel = cols[i].nameLabel;
        auto& valueLabel = cols[i].valueLabel;

        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (knob);

        nameLabel.setText (names[i], juce::dontSendNotification);
        nameLabel.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (nameLabel);

        valueLabel.setJustificationType (juce::Justification::centredLeft);
        valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);
        addAndMakeVisible (valueLabel);
    }

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    tiltAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::tilt, tiltSlider);
    bodyAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::body, bodySlider);
    airAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::air, airSlider);

    for (auto& c : cols)
    {
        c.valueLabel.attachToSlider (c.knob);
        c.valueLabel.updateFromSlider();
    }

    for (auto& c : cols)
        c.knob.addListener (this);

    for (auto& c : cols)
        c.knob.addMouseListener (this, false);

    for (auto& c : cols)
        KestrelonLookAndFeel::styleParameterLabels (c.nameLabel, c.valueLabel);
}

BodySectionComponent::~BodySectionComponent()
{
    for (auto& c : columns())
    {
        c.knob.removeListener (this);
        c.knob.removeMouseListener (this);
    }
}

std::array<BodySectionComponent::Column, 3> BodySectionComponent::columns()
{
    return { Column { tiltSlider, tiltLabel, tiltValueLabel, "Tilt - Shift tonal balance dark/bright" },
             Column { bodySlider, bodyLabel, bodyValueLabel, "Body - Add or remove low-mid warmth" },
             Column { airSlider, airLabel, airValueLabel, "Air - Add or remove high frequency shimmer" } };
}

void BodySectionComponent::mouseEnter (const juce::MouseEvent& e)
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
}

void BodySectionComponent::mouseExit (const juce::MouseEvent&)
{
    for (auto& c : columns())
        c.valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);

    if (onHelpText)
        onHelpText ({});
}

void BodySectionComponent::paint (juce::Graphics& g)
{
    g.setColour (Constants::kDimText);
    g.setFont (KestrelonLookAndFeel::getBoldFont (12.5f).withExtraKerningFactor (0.06f));
    g.drawText ("BODY", 20, 10, 120, 18, juce::Justification::centredLeft);
}

void BodySectionComponent::resized()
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
}

void BodySectionComponent::sliderValueChanged (juce::Slider* slider)
{
    for (auto& c : columns())
        if (slider == &c.knob)
            c.valueLabel.updateFromSlider();
}

} // namespace Kestrelon
