/*
 * Gives the editor its look: a LookAndFeel_V4 subclass that paints buttons, combo boxes, popup
 * menus, labels, scrollbars and sliders with the Constants palette and two bundled typefaces. Each
 * typeface is loaded once into a function-local static, and getTypefaceForFont sends every font to
 * one of the two. Free helpers hold measurements that the painting code reuses.
 * layoutParameterValue splits a value text into number and unit for labels that
 * styleParameterLabels has marked "parameterValue". knobGeometry gives the rotary knob's radii,
 * and buttonAccent picks a colour from a button's "buttonRole" property.
 */
#include "KestrelonLookAndFeel.h"

#include "Constants.h"

#include <BinaryData.h>

#include <cmath>

namespace Kestrelon
{

namespace
{

// Builds a typeface from bundled font bytes, where size is the byte count of data.
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    // The typeface caches glyph outlines as it draws, and the framework's leak counters for those
    // cache objects are themselves statics. Loading one glyph here creates those counters before
    // the caller's static is complete, so they are destroyed after it at exit, not before.
    typeface->getStringWidth ("0");

    return typeface;
}

// Angles run clockwise from straight up, as the rotary slider's do: angle 0 gives the point
// directly above the centre, and a quarter turn gives the point radius pixels to its right.
juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

// Curved joins and rounded ends, shared by the knob arcs, the pointer and the menu marks.
juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Text and toggle buttons write their captions alike: bold while on, faded while disabled.
void drawButtonCaption (juce::Graphics& g, juce::Button& button, juce::Colour colour)
{
    g.setFont (button.getToggleState() ? KestrelonLookAndFeel::getBoldFont (13.0f) : KestrelonLookAndFeel::getMainFont (13.0f));
    // The enabled flag picks a fully opaque or a faded alpha, and this replaces the colour's own
    // alpha.
    g.setColour (colour.withAlpha ((juce::uint8) (button.isEnabled() ? 0xFF : 0x59)));
    // A caption too long for the button ends in an ellipsis instead of spilling past it.
    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, true);
}

} // namespace

//==============================================================================
ParameterValueLayout layoutParameterValue (const juce::String& text, const juce::Font& numberFont,
                                           int width, int height, bool centred)
{
    const auto length = text.length();
    // With a space, e.g. "-3.0 dB", the split is at 4, giving "-3.0" and "dB".
    auto split = text.indexOfChar (' ');

    // With no space, a trailing percent sign becomes the unit: "42%" splits at 2 into "42" and
    // "%", while "0.5" stays all number with an empty unit.
    if (split < 0)
        split = text.endsWithChar ('%') ? length - 1 : length;

    ParameterValueLayout layout;
    layout.number = text.substring (0, split);
    // The trim drops the separating space, so the unit starts at its first letter.
    layout.unit = text.substring (split).trim();

    // The number's measured width gets one pixel of slack. The unit is measured in the 12-point
    // main font it is drawn in, plus three pixels.
    auto numberWidth = (int) std::ceil (numberFont.getStringWidthFloat (layout.number)) + 1;
    const auto unitWidth = layout.unit.isEmpty()
                               ? 0
                               : (int) std::ceil (KestrelonLookAndFeel::getMainFont (12.0f).getStringWidthFloat (layout.unit)) + 3;

    // Centred values are placed as one block; a label too narrow for it starts at its left edge.
    const auto startX = centred ? juce::jlimit (0, width, (width - numberWidth - unitWidth) / 2) : 0;
    // Because startX is clamped to 0..width, areaWidth is never negative. For example, width 40
    // with a 30-pixel number and a 20-pixel unit gives (40 - 50) / 2 = -5, clamped to 0.
    const auto areaWidth = width - startX;

    // When space runs short, the number is cut to the area first, then the gap shrinks to what
    // remains, so the unit box's width never goes negative. With areaWidth 40 and a 38-pixel
    // number, the gap is 2 and the unit box is 0 wide.
    numberWidth = juce::jmin (numberWidth, areaWidth);
    const auto gap = juce::jmin (3, areaWidth - numberWidth);

    layout.numberBox = { startX, 0, numberWidth, height };
    layout.unitBox = { startX + numberWidth + gap, 0, areaWidth - numberWidth - gap, height };
    return layout;
}

// For a 64 x 80 slider at the origin: margin is min(7.68, 11) = 7.68, radius is 32 - 7.68 = 24.32,
// body radius 20.32, centre (32, 40), and the pointer runs from about 4.47 to 16.32.
KnobGeometry knobGeometry (int x, int y, int width, int height)
{
    KnobGeometry geometry;
    // The margin grows with width until it stops at 11 pixels, once the slider is wider than about
    // 92 pixels.
    geometry.margin = juce::jmin (0.12f * (float) width, 11.0f);
    // The shorter side sets the radius, so the knob stays round in bounds that are not square.
    geometry.radius = (float) juce::jmin (width, height) * 0.5f - geometry.margin;
    geometry.bodyRadius = geometry.radius - 4.0f;
    geometry.centre = { (float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f };
    geometry.pointerStart = 0.22f * geometry.bodyRadius;
    geometry.pointerEnd = geometry.bodyRadius - 4.0f;
    return geometry;
}

juce::Colour buttonAccent (const juce::Component& button)
{
    // A button without this property gets the main accent.
    const auto role = button.getProperties()["buttonRole"].toString();

    if (role == "solo")
        return Constants::kSoloAmber;

    if (role == "mute")
        return Constants::kMuteRed;

    return Constants::kAccent;
}

//==============================================================================
KestrelonLookAndFeel::KestrelonLookAndFeel()
{
    // These set the colours that components fall back to. drawLabel and drawRotarySlider read the
    // text and fill colours back through findColour, so a single component can still override
    // them.
    setColour (juce::ResizableWindow::backgroundColourId, Constants::kBackground);
    setColour (juce::Label::textColourId, Constants::kText);
    setColour (juce::Slider::textBoxTextColourId, Constants::kBrightText);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::rotarySliderFillColourId, Constants::kAccent);
    setColour (juce::ComboBox::textColourId, Constants::kText);
    setColour (juce::ComboBox::backgroundColourId, Constants::kPanel);
    setColour (juce::ComboBox::outlineColourId, Constants::kOutline);
    setColour (juce::PopupMenu::backgroundColourId, Constants::kPanel);
    setColour (juce::PopupMenu::textColourId, Constants::kText);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Constants::kPopupHighlight);
    setColour (juce::TextButton::buttonColourId, Constants::kPanel);
    setColour (juce::TextButton::textColourOffId, Constants::kDimText);
    setColour (juce::TextButton::textColourOnId, Constants::kBrightText);

    // Made once here and returned for every combo box by getComboBoxFont.
    comboBoxFont = getMainFont (16.0f);
}

KestrelonLookAndFeel::~KestrelonLookAndFeel() = default;

//==============================================================================
juce::Typeface::Ptr KestrelonLookAndFeel::getRegularTypeface()
{
    // Loaded on first call and kept for the life of the program; a function-local static is
    // initialised only once, even under concurrent first calls.
    static juce::Typeface::Ptr typeface = loadTypeface (BinaryData::InterRegular_ttf, BinaryData::InterRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr KestrelonLookAndFeel::getBoldTypeface()
{
    static juce::Typeface::Ptr typeface = loadTypeface (BinaryData::InterBold_ttf, BinaryData::InterBold_ttfSize);
    return typeface;
}

// Each call builds a new Font on the shared typeface; only the height differs.
juce::Font KestrelonLookAndFeel::getMainFont (float height)
{
    juce::Font font (getRegularTypeface());
    font.setHeight (height);
    return font;
}

juce::Font KestrelonLookAndFeel::getBoldFont (float height)
{
    juce::Font font (getBoldTypeface());
    font.setHeight (height);
    return font;
}

// A style such as "Bold Italic" picks the bold face, because "Bold" appears there as a whole word.
// "SemiBold" does not contain it as a whole word and gets the regular face.
juce::Typeface::Ptr KestrelonLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Every family resolves to Inter, so no text falls back to a system font.
    return font.getTypefaceStyle().containsWholeWordIgnoreCase ("Bold") ? getBoldTypeface()
                                                                        : getRegularTypeface();
}

// The "parameterValue" property is what makes drawLabel split the value label into number and
// unit; the name label is drawn plainly.
void KestrelonLookAndFeel::styleParameterLabels (juce::Label& nameLabel, juce::Label& valueLabel)
{
    nameLabel.setFont (getMainFont (13.0f));
    nameLabel.setColour (juce::Label::textColourId, Constants::kDimText);
    valueLabel.setFont (getBoldFont (16.0f));
    valueLabel.getProperties().set ("parameterValue", true);
}

//==============================================================================
void KestrelonLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled even during editing, so the text editor sits on the label's colour.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the editor is open it draws the text itself, and painting here as well would draw it
    // twice.
    if (label.isBeingEdited())
        return;

    const auto width = label.getWidth();
    const auto height = label.getHeight();
    const auto font = getLabelFont (label);
    g.setFont (font);
    g.setColour (label.findColour (juce::Label::textColourId));

    // Only labels flagged by styleParameterLabels take the number-and-unit path; a missing
    // property converts to false.
    if (! static_cast<bool> (label.getProperties()["parameterValue"]))
    {
        g.drawText (label.getText(), juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                    label.getJustificationType(), false);
        return;
    }

    // Centred labels place number and unit as one block, while any other justification starts both
    // at the left edge.
    const auto centred = label.getJustificationType().testFlags (juce::Justification::horizontallyCentred);
    const auto layout = layoutParameterValue (label.getText(), font, width, height, centred);

    // The number keeps the label's own font and colour; the unit switches to the smaller main font
    // in the dim colour.
    g.drawText (layout.number, layout.numberBox.toFloat(), juce::Justification::centredLeft, false);

    g.setFont (getMainFont (12.0f));
    g.setColour (Constants::kDimText);
    g.drawText (layout.unit, layout.unitBox.toFloat(), juce::Justification::centredLeft, false);
}

// Returns the label's own font unchanged, so a font set on a label is the one drawn.
juce::Font KestrelonLookAndFeel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

//==============================================================================
void KestrelonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The colour argument is ignored; the fill and bar come from buttonAccent.
    const auto accent = buttonAccent (button);
    // Inset one pixel on each side; jmax keeps a button narrower than 2 pixels from getting a
    // negative size.
    const auto bounds = juce::Rectangle<float> (1.0f, 1.0f,
                                                (float) juce::jmax (0, button.getWidth() - 2),
                                                (float) juce::jmax (0, button.getHeight() - 2));
    const auto toggled = button.getToggleState();
    const auto focused = button.hasKeyboardFocus (true);

    // An idle button gets no fill, so its parent shows through.
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown || toggled || focused)
    {
        // Toggled wins over pressed, and pressed wins over hover or focus, so a toggled button
        // looks the same pressed or not.
        const juce::uint8 alpha = toggled ? 0x38 : (shouldDrawButtonAsDown ? 0x2E : 0x14);
        g.setColour (accent.withAlpha (alpha));
        g.fillRoundedRectangle (bounds, 4.0f);
    }

    // A 2-pixel accent bar along the bottom marks buttons that are on or have focus.
    if (toggled || focused)
    {
        g.setColour (accent);
        g.fillRect (bounds.getX(), bounds.getBottom() - 2.0f, bounds.getWidth(), 2.0f);
    }
}

void KestrelonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Toggled captions take the role's accent; untoggled ones brighten on hover or press.
    const auto colour = button.getToggleState() ? buttonAccent (button)
                      : (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown ? Constants::kBrightText
                                                                                 : Constants::kDimText);
    drawButtonCaption (g, button, colour);
}

void KestrelonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Toggle buttons share the text buttons' background, which ignores the colour passed here.
    drawButtonBackground (g, button, Constants::kPanel, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Unlike text buttons, a toggled toggle button always uses the main accent rather than its
    // role's, and pressing alone does not brighten it.
    const auto colour = button.getToggleState() ? Constants::kAccent
                      : (shouldDrawButtonAsHighlighted ? Constants::kBrightText : Constants::kDimText);
    drawButtonCaption (g, button, colour);
}

//==============================================================================
void KestrelonLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                         int, int, int, int, juce::ComboBox& box)
{
    // Counts as active when pressed, focused, or with the mouse over the box or any of its
    // children, such as its text label.
    const auto active = isButtonDown || box.isMouseOver (true) || box.hasKeyboardFocus (true);
    // A box can set arrowColourId to change the accent of its hover fill, underline and chevron.
    const auto accent = box.isColourSpecified (juce::ComboBox::arrowColourId) ? box.findColour (juce::ComboBox::arrowColourId)
                                                                              : Constants::kAccent;
    const auto w = (float) width;
    const auto h = (float) height;

    if (active)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x0F));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    }

    // The underline is inset 8 pixels at each end, so boxes 16 pixels wide or less get none.
    if (width > 16)
    {
        g.setColour (active ? accent.withAlpha ((juce::uint8) 0xB2) : Constants::kOutline);
        g.fillRect (8.0f, h - 1.0f, w - 16.0f, 1.0f);
    }

    // The chevron is centred 16 pixels from the right edge, in the strip that positionComboBoxText
    // keeps free of text.
    const auto ax = w - 16.0f;
    const auto cy = h / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (ax - 3.0f, cy - 1.5f);
    chevron.lineTo (ax, cy + 1.5f);
    chevron.lineTo (ax + 3.0f, cy - 1.5f);

    g.setColour (active ? accent : Constants::kDimText);
    g.strokePath (chevron, juce::PathStrokeType (1.5f));
}

juce::Font KestrelonLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return comboBoxFont;
}

void KestrelonLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Text starts 8 pixels in, matching the underline's inset, and stops 22 pixels short of the
    // right edge so it never runs under the chevron.
    label.setBounds (8, 0, box.getWidth() - 30, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void KestrelonLookAndFeel::drawFloatingSurface (juce::Graphics& g, juce::Rectangle<float> area)
{
    // A translucent copy shifted 2 pixels down is drawn first as a shadow; the gradient body then
    // covers all of it except the lower edge.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x2E));
    g.fillRoundedRectangle (area.translated (0.0f, 2.0f), 7.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF27323D), area.getX(), area.getY(),
                                             juce::Colour (0xFF1C252E), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, 7.0f);
}

void KestrelonLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (Constants::kBackground);
    // The surface is inset 2 pixels so its shadow and rounded corners stay inside the menu window;
    // jmax keeps a tiny menu from getting negative sizes.
    drawFloatingSurface (g, { 2.0f, 2.0f, (float) juce::jmax (0, width - 4), (float) juce::jmax (0, height - 4) });
}

void KestrelonLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                              bool hasSubMenu, const juce::String& text,
                                              const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    // A separator is a 1-pixel line with 14-pixel insets, or nothing when the row is too narrow
    // for that.
    if (isSeparator)
    {
        const auto left = x + 14;
        const auto right = area.getRight() - 14;

        if (left < right)
        {
            g.setColour (Constants::kDimText.withAlpha ((juce::uint8) 0x24));
            g.fillRect (left, y + h / 2, right - left, 1);
        }

        return;
    }

    // Disabled items never get a highlight, even when ticked or under the mouse.
    if ((isHighlighted || isTicked) && isActive)
    {
        g.setColour (Constants::kAccent.withAlpha ((juce::uint8) (isHighlighted ? 0x1F : 0x0B)));
        g.fillRoundedRectangle (juce::Rectangle<int> (x + 5, y + 2, juce::jmax (0, w - 10), juce::jmax (0, h - 4)).toFloat(), 4.0f);
    }

    // The text colour is chosen in this order: disabled, ticked, highlighted, a colour the caller
    // passed, then the default.
    const auto colour = ! isActive ? Constants::kFaintText
                      : isTicked ? Constants::kAccent
                      : isHighlighted ? Constants::kBrightText
                      : textColour != nullptr ? *textColour
                      : Constants::kText;

    // The text area leaves 16 pixels at each side. Its rightmost 20 pixels are kept for the
    // submenu arrow or tick, so text never enters them.
    auto r = juce::Rectangle<int> (x + 16, y, juce::jmax (0, w - 32), h);
    const auto rightSlot = r.removeFromRight (20).toFloat();

    if (icon != nullptr)
    {
        // An icon takes a 34-pixel column plus 6 pixels of space before the text, and is faded
        // when the item is disabled.
        const auto iconArea = r.removeFromLeft (34).toFloat().reduced (1.0f, 7.0f);
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, isActive ? 1.0f : 0.4f);
        r.removeFromLeft (6);
    }

    g.setColour (colour);

    const auto cx = rightSlot.getCentreX();
    const auto cy = rightSlot.getCentreY();

    if (hasSubMenu || isTicked)
    {
        juce::Path mark;

        // An item that has both a submenu and a tick shows only the submenu arrow.
        if (hasSubMenu)
        {
            mark.startNewSubPath (cx - 2.0f, cy - 3.5f);
            mark.lineTo (cx + 1.5f, cy);
            mark.lineTo (cx - 2.0f, cy + 3.5f);
        }
        else
        {
            mark.startNewSubPath (cx - 4.0f, cy);
            mark.lineTo (cx - 1.0f, cy + 3.0f);
            mark.lineTo (cx + 5.0f, cy - 3.0f);
        }

        g.strokePath (mark, roundStroke (1.5f));
    }

    if (shortcutKeyText.isNotEmpty())
    {
        const auto shortcutFont = getMainFont (12.0f);
        // The shortcut width is its text width plus 12 pixels, capped at the space left. It is
        // taken from the right of the text area, so the item text is clipped before the shortcut
        // is.
        const auto shortcutWidth = juce::jmin (r.getWidth(), (int) std::ceil (shortcutFont.getStringWidthFloat (shortcutKeyText)) + 12);

        g.setFont (shortcutFont);
        g.setColour (Constants::kDimText);
        g.drawText (shortcutKeyText, r.removeFromRight (shortcutWidth).toFloat(), juce::Justification::centredRight, true);
    }

    g.setColour (colour);
    // Ticked items are bold, which is why getIdealPopupMenuItemSize measures with the bold font.
    g.setFont (isTicked ? getBoldFont (14.0f) : getMainFont (14.0f));
    g.drawText (text, r.toFloat(), juce::Justification::centredLeft, true);
}

void KestrelonLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                       const juce::String& sectionName)
{
    g.setColour (Constants::kDimText);
    g.setFont (getBoldFont (11.0f));
    g.drawText (sectionName.toUpperCase(),
                juce::Rectangle<int> (area.getX() + 16, area.getY(), juce::jmax (0, area.getWidth() - 32), juce::jmax (0, area.getHeight())).toFloat(),
                juce::Justification::centredLeft, true);
}

void KestrelonLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                      int& idealWidth, int& idealHeight)
{
    // Rows are at least 30 pixels tall. Width is the bold text width, at least 132, plus 72 for
    // insets and the right slot; text measuring 100 gives 132 + 72 = 204.
    idealHeight = isSeparator ? 10 : juce::jmax (standardMenuItemHeight, 30);
    idealWidth = juce::jmax ((int) std::ceil (getBoldFont (14.0f).getStringWidthFloat (text)), 132) + 72;
}

//==============================================================================
void KestrelonLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                          bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                          bool isMouseOver, bool isMouseDown)
{
    const auto track = juce::Rectangle<int> (x, y, width, height).toFloat();
    g.setColour (juce::Colour (0x801A1C2C));
    // The corner radius is half the bar's thickness, so the track has fully round ends.
    g.fillRoundedRectangle (track, (isScrollbarVertical ? (float) width : (float) height) * 0.5f);

    // The thumb is inset one pixel inside the track on every side, and its radius is half of that
    // inset thickness.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x + 1, thumbStartPosition + 1, width - 2, thumbSize - 2)
                                           : juce::Rectangle<int> (thumbStartPosition + 1, y + 1, thumbSize - 2, height - 2);
    const auto thumbRadius = (float) ((isScrollbarVertical ? width : height) - 2) * 0.5f;

    // Pressed, hovered and idle thumbs share one colour and differ only in opacity.
    g.setColour (juce::Colour (isMouseDown ? 0xD945B3AA : (isMouseOver ? 0xB245B3AA : 0x8045B3AA)));
    g.fillRoundedRectangle (thumb.toFloat(), thumbRadius);
}

//==============================================================================
void KestrelonLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                             juce::Slider& slider)
{
    // Painted bottom to top: two soft shadows, the gradient body and its rim, the track arc, the
    // range marks, the value arc, then the pointer's shadow and the pointer.
    const auto geometry = knobGeometry (x, y, width, height);
    const auto centre = geometry.centre;
    const auto radius = geometry.radius;
    const auto kR = geometry.bodyRadius;

    // Hover also counts keyboard focus on the slider or its children.
    const auto hover = slider.isMouseOverOrDragging() || slider.hasKeyboardFocus (true);
    // The true lets the fill colour come from a parent component, so a panel can tint all of its
    // knobs.
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId, true);

    const auto knob = juce::Rectangle<float> (centre.x - kR, centre.y - kR, 2.0f * kR, 2.0f * kR);
    const auto outerSize = juce::jmax (0.0f, 2.0f * kR + 2.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1F));
    g.fillEllipse (centre.x - kR - 1.0f, centre.y - kR + 2.0f, outerSize, outerSize);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (knob.translated (0.0f, 1.5f));

    juce::ColourGradient body (juce::Colour (hover ? 0xFF47535E : 0xFF3B4853), knob.getTopLeft(),
                               juce::Colour (hover ? 0xFF202932 : 0xFF192129), knob.getBottomRight(), false);
    body.addColour (0.45, juce::Colour (hover ? 0xFF303C47 : 0xFF29353F));
    g.setGradientFill (body);
    g.fillEllipse (knob);

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x33), knob.getTopLeft(),
                                             juce::Colours::black.withAlpha ((juce::uint8) 0x59), knob.getBottomRight(), false));
    g.drawEllipse (knob.reduced (0.4f), 0.8f);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (juce::Colour (0xFF2A353E));
    g.strokePath (track, roundStroke (1.5f));

    const auto start = slider.getMinimum();
    const auto end = slider.getMaximum();
    const auto span = rotaryEndAngle - rotaryStartAngle;
    // A range that straddles zero is bipolar, and its value arc grows from zero rather than from
    // the start. For an unskewed -12..12 range, the proportion at 0 is 0.5, so the arc starts
    // halfway round.
    const auto bipolar = start < 0.0 && end > 0.0;
    const auto arcStart = bipolar ? rotaryStartAngle + span * (float) slider.valueToProportionOfLength (0.0)
                                  : rotaryStartAngle;

    // Exact comparisons: only small integer choice ranges starting at zero get dots.
    const auto discrete = slider.getInterval() == 1.0 && end <= 8.0 && start == 0.0;

    if (discrete)
    {
        const auto current = juce::roundToInt (slider.getValue());

        // The bound is inclusive: a 0..3 range with interval 1 gets four dots, for values 0 to 3,
        // placed 4 pixels outside the track.
        for (int i = 0; i <= (int) end; ++i)
        {
            const auto angle = rotaryStartAngle + span * (float) slider.valueToProportionOfLength ((double) i);
            // The current value's dot is larger and takes the fill colour.
            const auto diameter = i == current ? 2.5f : 1.7f;
            g.setColour (i == current ? fill : Constants::kDimText.withAlpha ((juce::uint8) 0x73));
            g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (pointOnCircle (centre, radius + 4.0f, angle)));
        }
    }
    else if (bipolar)
    {
        g.setColour (Constants::kDimText.withAlpha ((juce::uint8) 0xBF));
        // Bipolar knobs get a short tick marking zero, running from 3 to 6 pixels beyond the
        // track.
        g.drawLine (juce::Line<float> (pointOnCircle (centre, radius + 3.0f, arcStart), pointOnCircle (centre, radius + 6.0f, arcStart)), 1.0f);
    }

    // sliderPos is the 0..1 proportion of the value, turned into the angle where the pointer and
    // the arc end.
    const auto valueAngle = rotaryStartAngle + sliderPos * span;

    // No arc is drawn when the value sits at arcStart. The min/max order lets the arc run either
    // way from zero.
    if (std::abs (valueAngle - arcStart) > 0.001f)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                           juce::jmin (valueAngle, arcStart), juce::jmax (valueAngle, arcStart), true);
        g.setColour (hover ? fill : fill.withAlpha ((juce::uint8) 0xD9));
        g.strokePath (arc, roundStroke (2.0f));
    }

    juce::Path pointer;
    pointer.startNewSubPath (pointOnCircle (centre, geometry.pointerStart, valueAngle));
    pointer.lineTo (pointOnCircle (centre, geometry.pointerEnd, valueAngle));

    // A wider dark copy, nudged 0.6 pixels down, shadows the pointer.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));
    g.strokePath (pointer, roundStroke (3.0f), juce::AffineTransform::translation (0.0f, 0.6f));

    g.setColour (hover ? fill : Constants::kBrightText);
    g.strokePath (pointer, roundStroke (2.0f));
}

void KestrelonLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only plain horizontal and vertical sliders are drawn here; every other linear style falls
    // back to the base class.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    juce::Line<float> track, fill;
    juce::Point<float> thumb;

    if (style == juce::Slider::LinearHorizontal)
    {
        const auto cy = (float) y + (float) height * 0.5f;
        track = { (float) x, cy, (float) (x + width), cy };
        // The filled part runs from the left end to the value. For vertical sliders it runs from
        // the bottom up, since sliderPos is then a y coordinate.
        fill = { (float) x, cy, sliderPos, cy };
        thumb = { sliderPos, cy };
    }
    else
    {
        const auto cx = (float) x + (float) width * 0.5f;
        track = { cx, (float) (y + height), cx, (float) y };
        fill = { cx, (float) (y + height), cx, sliderPos };
        thumb = { cx, sliderPos };
    }

    g.setColour (juce::Colour (0xFF111111));
    g.drawLine (track, 3.5f);
    g.setColour (Constants::kAccent);
    g.drawLine (fill, 3.5f);
    g.setColour (juce::Colour (0xFF444444));
    // A 13-pixel disc centred on the value position.
    g.fillEllipse (juce::Rectangle<float> (13.0f, 13.0f).withCentre (thumb));
}

} // namespace Kestrelon
