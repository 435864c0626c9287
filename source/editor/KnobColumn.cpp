/*
 * Sets up, places and updates a panel's knob columns, each a rotary knob with its name and value
 * labels to its right. addToPanel styles a column and adds its parts to the panel. layOut splits
 * the width into three equal columns. showHover, clearHover and followKnob keep each value label's
 * colour and text in step with its knob.
 */
#include "KnobColumn.h"

#include "Constants.h"

namespace Kestrelon
{

void KnobColumns::addToPanel (juce::Component& panel, const KnobColumn& column)
{
    column.knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    column.knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    panel.addAndMakeVisible (column.knob);

    column.nameLabel.setText (column.name, juce::dontSendNotification);
    column.nameLabel.setJustificationType (juce::Justification::centredLeft);
    panel.addAndMakeVisible (column.nameLabel);

    column.valueLabel.setJustificationType (juce::Justification::centredLeft);
    column.valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);
    panel.addAndMakeVisible (column.valueLabel);
}

void KnobColumns::layOut (const Columns& columns, int width, int height)
{
    // The width minus 16-pixel margins on each side is split into thirds; width 260 gives colW 76,
    // knobW 64, gap 4 and labels 8 pixels wide.
    const auto colW = juce::jmax (0, width - 32) / 3;
    const auto knobW = juce::jmin (colW, 64);
    const auto knobH = juce::jmax (0, height - 40);
    const auto gap = juce::jmin (colW - knobW, 4);
    // Knobs start 32 pixels down, and the two 20-pixel labels sit just above and just below the
    // knob's vertical centre.
    const auto centreY = 32 + knobH / 2;

    for (size_t i = 0; i < columns.size(); ++i)
    {
        const auto x = 16 + (int) i * colW;
        const auto labelX = x + knobW + gap;
        const auto labelW = colW - knobW - gap;

        columns[i].knob.setBounds (x, 32, knobW, knobH);
        columns[i].nameLabel.setBounds (labelX, centreY - 21, labelW, 20);
        columns[i].valueLabel.setBounds (labelX, centreY + 1, labelW, 20);
    }
}

void KnobColumns::showHover (const Columns& columns, const juce::Component* hovered,
                             const std::function<void (const juce::String&)>& onHelpText)
{
    for (const auto& c : columns)
    {
        if (hovered == &c.knob)
        {
            c.valueLabel.setColour (juce::Label::textColourId, Constants::kBrightText);

            // kKnobHelpHint is appended to the column's own help text.
            if (onHelpText)
                onHelpText (juce::String (c.helpText) + kKnobHelpHint);
        }
    }
}

void KnobColumns::clearHover (const Columns& columns)
{
    // Resets every value label, whichever one was hovered.
    for (const auto& c : columns)
        c.valueLabel.setColour (juce::Label::textColourId, Constants::kAccent);
}

void KnobColumns::followKnob (const Columns& columns, const juce::Slider* changed)
{
    for (const auto& c : columns)
        if (changed == &c.knob)
            c.valueLabel.updateFromSlider();
}

} // namespace Kestrelon
