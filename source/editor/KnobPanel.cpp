/*
 * Builds a titled panel of three rotary knobs, each bound to a parameter through a slider
 * attachment, with a name label and an editable value label beside it. The panel listens to each
 * knob in two ways: as a slider listener, to refresh the value label, and as a mouse listener, to
 * brighten that label and send the knob's help text while it is hovered. resized places the
 * columns side by side, and paint draws only the title.
 */
#include "KnobPanel.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"

namespace Kestrelon
{

namespace
{
    constexpr int margin = 16;
    constexpr int titleRowHeight = 32;
    constexpr int maxKnobWidth = 64;
    constexpr int labelHeight = 20;
} // namespace

// For each column, the attachment is made before updateFromSlider, so the value label's first text
// comes from the knob after the attachment has set it from the parameter.
KnobPanel::KnobPanel (juce::AudioProcessorValueTreeState& apvts, const char* panelTitle, const Knobs& knobs)
    : title (panelTitle)
{
    for (size_t i = 0; i < numKnobs; ++i)
    {
        auto& c = columns[i];
        c.helpText = knobs[i].helpText;

        c.knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        c.knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible (c.knob);

        c.nameLabel.setText (knobs[i].name, juce::dontSendNotification);
        c.nameLabel.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (c.nameLabel);

        c.valueLabel.setJustificationType (juce::Justification::centredLeft);
        c.valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);
        addAndMakeVisible (c.valueLabel);

        c.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, knobs[i].parameterID, c.knob);
        c.valueLabel.attachToSlider (c.knob);
        c.valueLabel.updateFromSlider();

        c.knob.addListener (this);
        // The panel listens to the knob alone, not its children, so the knob's enter and exit
        // events reach mouseEnter and mouseExit below.
        c.knob.addMouseListener (this, false);
        KestrelonLookAndFeel::styleParameterLabels (c.nameLabel, c.valueLabel);
    }
}

KnobPanel::~KnobPanel()
{
    for (auto& c : columns)
    {
        c.knob.removeListener (this);
        c.knob.removeMouseListener (this);
    }
}

// Only an event from one of the knobs counts; the panel's own enter matches no column and changes
// nothing.
void KnobPanel::mouseEnter (const juce::MouseEvent& e)
{
    for (auto& c : columns)
    {
        if (e.eventComponent == &c.knob)
        {
            c.valueLabel.setColour (juce::Label::textColourId, Constants::kBrightText);

            if (onHelpText)
                onHelpText (juce::String (c.helpText) + kKnobHelpHint);
        }
    }
}

// Any exit, including the panel's own, resets every value label and sends an empty text to clear
// the help.
void KnobPanel::mouseExit (const juce::MouseEvent&)
{
    for (auto& c : columns)
        c.valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);

    if (onHelpText)
        onHelpText ({});
}

void KnobPanel::paint (juce::Graphics& g)
{
    g.setColour (Constants::kDimText);
    g.setFont (KestrelonLookAndFeel::getBoldFont (12.5f).withExtraKerningFactor (0.06f));
    g.drawText (title, 20, 10, 120, 18, juce::Justification::centredLeft);
}

void KnobPanel::resized()
{
    // Three equal columns after the margin, below the title row: the knob on the left, the name and
    // value labels beside it, centred on the knob.
    const auto colW = juce::jmax (0, getWidth() - 2 * margin) / (int) numKnobs;
    // Example: at 400 by 112 pixels, colW is (400 - 32) / 3 = 122, knobW is 64, gap is 4 and
    // labelW is 54. knobH is 112 - 32 - 8 = 72, so centreY is 68, the name label spans 47 to 67
    // and the value label spans 69 to 89.
    const auto knobW = juce::jmin (colW, maxKnobWidth);
    const auto knobH = juce::jmax (0, getHeight() - titleRowHeight - 8);
    // When a column is narrower than 64 pixels, the knob takes all of it and the gap and labels
    // get zero width.
    const auto gap = juce::jmin (colW - knobW, 4);
    const auto centreY = titleRowHeight + knobH / 2;

    for (size_t i = 0; i < numKnobs; ++i)
    {
        const auto x = margin + (int) i * colW;
        const auto labelX = x + knobW + gap;
        const auto labelW = colW - knobW - gap;

        columns[i].knob.setBounds (x, titleRowHeight, knobW, knobH);
        columns[i].nameLabel.setBounds (labelX, centreY - labelHeight - 1, labelW, labelHeight);
        columns[i].valueLabel.setBounds (labelX, centreY + 1, labelW, labelHeight);
    }
}

void KnobPanel::sliderValueChanged (juce::Slider* slider)
{
    for (auto& c : columns)
        if (slider == &c.knob)
            c.valueLabel.updateFromSlider();
}

} // namespace Kestrelon
