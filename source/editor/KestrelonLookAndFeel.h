/*
 * Declares the editor's look-and-feel class and the free layout helpers its painting code uses.
 * The font getters, label styling and floating-surface painter are static, so they can be called
 * without an instance. The overrides take effect only on components that use an instance of the
 * class as their look and feel.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestrelon
{

/** Where a "parameterValue" label draws its number and its smaller, dimmer unit. */
struct ParameterValueLayout
{
    // The text before the split, e.g. "-3.0" for "-3.0 dB".
    juce::String number;
    // The text after the split with spaces trimmed; empty when the value has no unit.
    juce::String unit;
    // Both boxes span the label's full height and sit side by side, the unit box after a gap of up
    // to 3 pixels.
    juce::Rectangle<int> numberBox;
    juce::Rectangle<int> unitBox;
};

/** Splits a value text at its first space (or before a trailing "%") and places both parts
    in a label of the given size; `centred` is the label's horizontally-centred flag. */
ParameterValueLayout layoutParameterValue (const juce::String& text, const juce::Font& numberFont,
                                           int width, int height, bool centred);

/** The knob's measures, in the slider's own coordinates. */
struct KnobGeometry
{
    // Capped at 11 pixels and taken off half the shorter side to give radius.
    float margin = 0.0f;
    float radius = 0.0f;     // track and value arc
    // Four pixels inside the track radius.
    float bodyRadius = 0.0f; // the knob's body
    juce::Point<float> centre;
    // pointerStart is 22% of bodyRadius and pointerEnd is 4 pixels short of it, so the pointer
    // stays on the body.
    float pointerStart = 0.0f; // distances from the centre
    float pointerEnd = 0.0f;
};

// x and y move only the centre; the radii depend on width and height alone.
KnobGeometry knobGeometry (int x, int y, int width, int height);

/** The accent a button draws with, chosen by its "buttonRole" property (exact comparison). */
juce::Colour buttonAccent (const juce::Component& button);

class KestrelonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KestrelonLookAndFeel();
    ~KestrelonLookAndFeel() override;

    // Fonts on the bundled typefaces at the given height, built new on each call.
    static juce::Font getMainFont (float height);
    static juce::Font getBoldFont (float height);
    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    // drawLabel splits a value label into number and unit only after this has marked it.
    static void styleParameterLabels (juce::Label& nameLabel, juce::Label& valueLabel);
    static void drawFloatingSurface (juce::Graphics&, juce::Rectangle<float> area);

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    // Built once in the constructor, so every combo box shares one font.
    juce::Font comboBoxFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrelonLookAndFeel)
};

} // namespace Kestrelon
