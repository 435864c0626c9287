#include "BodySectionComponent.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"
#include "../engine/Parameters.h"

namespace Kestrelon
{

BodySectionComponent::BodySectionComponent (juce::AudioProcessorValueTreeState& apvts)
{
    const auto cols = columns();

    for (const auto& c : cols)
        KnobColumns::addToPanel (*this, c);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    tiltAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::tilt, tiltSlider);
    bodyAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::body, bodySlider);
    airAttachment = std::make_unique<SliderAttachment> (apvts, ParameterIDs::air, airSlider);

    for (const auto& c : cols)
    {
        c.valueLabel.attachToSlider (c.knob);
        c.valueLabel.updateFromSlider();
    }

    for (const auto& c : cols)
        c.knob.addListener (this);

    for (const auto& c : cols)
        c.knob.addMouseListener (this, false);

    for (const auto& c : cols)
        KestrelonLookAndFeel::styleParameterLabels (c.nameLabel, c.valueLabel);
}

BodySectionComponent::~BodySectionComponent()
{
    for (const auto& c : columns())
    {
        c.knob.removeListener (this);
        c.knob.removeMouseListener (this);
    }
}

KnobColumns::Columns BodySectionComponent::columns()
{
    return { KnobColumn { tiltSlider, tiltLabel, tiltValueLabel, "Tilt", "Tilt - Shift tonal balance dark/bright" },
             KnobColumn { bodySlider, bodyLabel, bodyValueLabel, "Body", "Body - Add or remove low-mid warmth" },
             KnobColumn { airSlider, airLabel, airValueLabel, "Air", "Air - Add or remove high frequency shimmer" } };
}

void BodySectionComponent::mouseEnter (const juce::MouseEvent& e)
{
    KnobColumns::showHover (columns(), e.eventComponent, onHelpText);
}

void BodySectionComponent::mouseExit (const juce::MouseEvent&)
{
    KnobColumns::clearHover (columns());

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
    KnobColumns::layOut (columns(), getWidth(), getHeight());
}

void BodySectionComponent::sliderValueChanged (juce::Slider* slider)
{
    KnobColumns::followKnob (columns(), slider);
}

} // namespace Kestrelon
