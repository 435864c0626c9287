#pragma once

#include <editor/BandStripComponent.h>
#include <editor/LevelMeterComponent.h>
#include <support/PaintedImage.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestrelonTest
{

/** A band strip's controls, found by the order in which the strip adds its children. */
struct BandStripParts
{
    explicit BandStripParts (juce::Component& strip)
        : driveKnob (child<Kestrelon::ModifierAwareSlider> (strip, 0)),
          outputKnob (child<Kestrelon::ModifierAwareSlider> (strip, 1)),
          feedbackKnob (child<Kestrelon::ModifierAwareSlider> (strip, 2)),
          driveLabel (child<juce::Label> (strip, 3)),
          outputLabel (child<juce::Label> (strip, 4)),
          feedbackLabel (child<juce::Label> (strip, 5)),
          driveValueLabel (child<Kestrelon::EditableValueLabel> (strip, 6)),
          outputValueLabel (child<Kestrelon::EditableValueLabel> (strip, 7)),
          feedbackValueLabel (child<Kestrelon::EditableValueLabel> (strip, 8)),
          typeBox (child<juce::ComboBox> (strip, 9)),
          soloButton (child<juce::TextButton> (strip, 10)),
          muteButton (child<juce::TextButton> (strip, 11)),
          meter (child<Kestrelon::LevelMeterComponent> (strip, 12))
    {
    }

    bool complete() const
    {
        return driveKnob && outputKnob && feedbackKnob && driveLabel && outputLabel && feedbackLabel
            && driveValueLabel && outputValueLabel && feedbackValueLabel && typeBox && soloButton && muteButton && meter;
    }

    template <typename Type>
    static Type* child (juce::Component& parent, int index)
    {
        return dynamic_cast<Type*> (parent.getChildComponent (index));
    }

    Kestrelon::ModifierAwareSlider* driveKnob;
    Kestrelon::ModifierAwareSlider* outputKnob;
    Kestrelon::ModifierAwareSlider* feedbackKnob;
    juce::Label* driveLabel;
    juce::Label* outputLabel;
    juce::Label* feedbackLabel;
    Kestrelon::EditableValueLabel* driveValueLabel;
    Kestrelon::EditableValueLabel* outputValueLabel;
    Kestrelon::EditableValueLabel* feedbackValueLabel;
    juce::ComboBox* typeBox;
    juce::TextButton* soloButton;
    juce::TextButton* muteButton;
    Kestrelon::LevelMeterComponent* meter;
};

/** Reads where a scale-less meter's two bars stand (0 to 1) after one tick of its own timer.
    The meter is made 10000 pixels tall for the reading, so positions come to a ten-thousandth;
    bars rise at once, so one tick shows the level that was set. */
struct MeterReading
{
    static constexpr int barHeight = 10000;
    static constexpr float tolerance = 2.0f / barHeight;

    float left = -1.0f;
    float right = -1.0f;

    static MeterReading read (Kestrelon::LevelMeterComponent& meter)
    {
        const auto oldBounds = meter.getBounds();
        meter.setBounds (0, 0, 42, barHeight + 2); // bars x 0 to 20 and 22 to 42, y 1 to barHeight + 1
        meter.timerCallback();

        const auto image = paintedImage (meter);

        meter.setBounds (oldBounds);
        return { position (image, 10), position (image, 32) };
    }

    /** Where the lit part (or its peak line) begins, counted up from the bottom of the bar. */
    static float position (const juce::Image& image, int x)
    {
        const juce::Colour track { 0xFF293540 };

        for (int y = 3; y <= barHeight; ++y) // below the rounded top corners
            if (image.getPixelAt (x, y) != track)
                return (float) (barHeight + 1 - y) / (float) barHeight;

        return 0.0f;
    }
};

/** The position a level in dBFS takes on a meter bar. */
inline float meterPosition (float levelDb)
{
    return Kestrelon::LevelMeterComponent::levelToPosition (levelDb);
}

} // namespace KestrelonTest
