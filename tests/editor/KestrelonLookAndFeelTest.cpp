/*
 * Checks the theme's fonts, its parameter value layout, its button accents and the painting of
 * buttons, combo boxes, popup menu items and rotary knobs. The pure helpers layoutParameterValue,
 * buttonAccent and knobGeometry are tested directly. Painted results are checked by rendering a
 * component snapshot, with the theme installed as the default look and feel so that plain JUCE
 * components draw through it. Many expected boxes and pixel positions are recomputed from the same
 * font and geometry helpers, so the tests pin relations between values rather than fixed font
 * metrics.
 */
#include "editor/Constants.h"
#include "editor/KestrelonLookAndFeel.h"
#include "support/HeadlessPeer.h"
#include "support/JucePrinters.h"
#include "support/PaintedImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Kestrelon::KestrelonLookAndFeel;
namespace Constants = Kestrelon::Constants;

/** Installs the theme as the default look and feel for the test, as the editor does. */
class LookAndFeelTest : public testing::Test
{
protected:
    // Installing the theme as default makes every component and every juce::Font resolve through
    // it. TearDown resets the default to nullptr because lnf is destroyed with the fixture.
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    static juce::Image render (juce::Component& component, float scale = 1.0f)
    {
        // The snapshot is clipped to the component and scaled, so at scale 2 a point (x, y) in
        // component space is pixel (2x, 2y).
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }

    // Owned by the fixture, so it outlives the components each test body creates and destroys.
    KestrelonLookAndFeel lnf;
};

int numberWidth (const juce::String& number)
{
    // Expected number box width: the bold 16 pt text width rounded up, plus 1 px.
    return (int) std::ceil (KestrelonLookAndFeel::getBoldFont (16.0f).getStringWidthFloat (number)) + 1;
}

int unitWidth (const juce::String& unit)
{
    // Expected unit width: the 12 pt regular text width rounded up, plus the 3 px gap before the
    // unit. An empty unit takes no width at all.
    return unit.isEmpty() ? 0 : (int) std::ceil (KestrelonLookAndFeel::getMainFont (12.0f).getStringWidthFloat (unit)) + 3;
}

//==============================================================================
TEST (ParameterValueLayout, SplitsNumberFromUnitAtFirstSpaceOrBeforeTrailingPercent)
{
    struct Case
    {
        const char* text;
        const char* number;
        const char* unit;
    };

    // The split falls at the first space, so "1.2 k Hz" keeps "k Hz" as its unit and a leading
    // space leaves an empty number. Without a space, only a trailing % is split off. A trailing
    // space gives an empty unit.
    const Case cases[] {
        { "250 Hz", "250", "Hz" },
        { "-3.0 dB", "-3.0", "dB" },
        { "45%", "45", "%" },
        { "Off", "Off", "" },
        { "1.2 k Hz", "1.2", "k Hz" },
        { " 5 dB", "", "5 dB" },
        { "%", "", "%" },
        { "10 ", "10", "" },
    };

    // The font, width and height here do not affect the split; the 200 px label is wide enough for
    // every case.
    const auto font = KestrelonLookAndFeel::getBoldFont (16.0f);

    for (const auto& c : cases)
    {
        const auto layout = Kestrelon::layoutParameterValue (c.text, font, 200, 24, true);
        EXPECT_EQ (layout.number, juce::String (c.number)) << "\"" << c.text << "\"";
        EXPECT_EQ (layout.unit, juce::String (c.unit)) << "\"" << c.text << "\"";
    }
}

TEST (ParameterValueLayout, PlacesNumberAndUnitAsOneCentredBlockOrFromTheLeft)
{
    struct Case
    {
        const char* text;
        const char* number;
        const char* unit;
        int width;
        bool centred;
    };

    const Case cases[] {
        { "250 Hz", "250", "Hz", 80, true },
        { "-3.0 dB", "-3.0", "dB", 81, true },
        { "45%", "45", "%", 80, true },
        { "Off", "Off", "", 80, true }, // an empty unit takes no width
        { " 5 dB", "", "5 dB", 80, true },
        { "250 Hz", "250", "Hz", 80, false },
    };

    const auto font = KestrelonLookAndFeel::getBoldFont (16.0f);

    for (const auto& c : cases)
    {
        const auto layout = Kestrelon::layoutParameterValue (c.text, font, c.width, 24, c.centred);
        const auto nw = numberWidth (c.number);
        // Number and unit form one block, centred by integer halving, so the 81 px case checks
        // rounding down; uncentred blocks start at 0. The unit box starts 3 px after the number
        // box and runs to the right edge. For example, 250 Hz in 80 px starts at (80 - nw - uw) /
        // 2.
        const auto start = c.centred ? (c.width - nw - unitWidth (c.unit)) / 2 : 0;

        EXPECT_EQ (layout.numberBox, juce::Rectangle<int> (start, 0, nw, 24)) << "\"" << c.text << "\"";
        EXPECT_EQ (layout.unitBox, juce::Rectangle<int> (start + nw + 3, 0, c.width - start - nw - 3, 24)) << "\"" << c.text << "\"";
    }
}

TEST (ParameterValueLayout, LabelNarrowerThanItsTextStartsAtLeftEdgeAndCutsTheUnit)
{
    const auto font = KestrelonLookAndFeel::getBoldFont (16.0f);
    const auto nw = numberWidth ("12.50");
    // This guarantees the block is wider than 50 px, so centring would give a negative start. The
    // start is held at 0, and the unit box takes only what is left.
    ASSERT_GT (nw + unitWidth ("kHz"), 50);

    const auto narrow = Kestrelon::layoutParameterValue ("12.50 kHz", font, 50, 24, true);
    EXPECT_EQ (narrow.numberBox, juce::Rectangle<int> (0, 0, nw, 24));
    EXPECT_EQ (narrow.unitBox, juce::Rectangle<int> (nw + 3, 0, 50 - nw - 3, 24));

    // A number wider than the label is cut to it and leaves the unit no room at all.
    const auto tooNarrow = Kestrelon::layoutParameterValue ("12345678 Hz", font, 30, 24, true);
    // The number box is cut to the 30 px label, and the unit box gets zero width rather than a
    // negative one.
    EXPECT_EQ (tooNarrow.numberBox, juce::Rectangle<int> (0, 0, 30, 24));
    EXPECT_EQ (tooNarrow.unitBox.getWidth(), 0);
}

//==============================================================================
TEST_F (LookAndFeelTest, EmbeddedTypefacesAreInterRegularAndBoldCreatedOnce)
{
    // Both faces are embedded Inter. Repeated calls return the same pointer, and the font getters
    // hand out those same objects, so the tests compare fonts by typeface identity.
    const auto regular = KestrelonLookAndFeel::getRegularTypeface();
    const auto bold = KestrelonLookAndFeel::getBoldTypeface();

    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (regular->getName(), "Inter");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getName(), "Inter");
    EXPECT_EQ (bold->getStyle(), "Bold");
    EXPECT_EQ (KestrelonLookAndFeel::getRegularTypeface(), regular);
    EXPECT_EQ (KestrelonLookAndFeel::getMainFont (13.0f).getTypefacePtr(), regular);
    EXPECT_EQ (KestrelonLookAndFeel::getBoldFont (16.0f).getTypefacePtr(), bold);
    EXPECT_FLOAT_EQ (KestrelonLookAndFeel::getBoldFont (16.0f).getHeight(), 16.0f);
}

TEST_F (LookAndFeelTest, TypefaceIsBoldOnlyForStylesWithTheWholeWordBoldInAnyFamily)
{
    struct Case
    {
        const char* family;
        const char* style;
        bool bold;
    };

    // Boldness is matched on the whole word Bold in any letter case, so SemiBold and ExtraBold
    // stay regular. The family name is ignored, and every font maps to one of the two embedded
    // faces.
    const Case cases[] {
        { "Inter", "Bold Italic", true },
        { "Inter", "bold", true },
        { "Inter", "SemiBold", false },
        { "Inter", "ExtraBold", false },
        { "Inter", "Regular", false },
        { "Some Other Family", "Bold", true },
        { "Some Other Family", "Italic", false },
    };

    for (const auto& c : cases)
    {
        const juce::Font font (c.family, c.style, 14.0f);
        const auto expected = c.bold ? KestrelonLookAndFeel::getBoldTypeface() : KestrelonLookAndFeel::getRegularTypeface();

        EXPECT_EQ (lnf.getTypefaceForFont (font), expected) << c.family << " " << c.style;

        // With the theme as the default look and feel, the framework resolves the font the same way.
        EXPECT_EQ (font.getTypefacePtr(), expected) << c.family << " " << c.style;
    }
}

TEST_F (LookAndFeelTest, ParameterLabelsGetDimRegularNameAndBoldValueMarkedForTheUnitLayout)
{
    juce::Label name, value;
    // The name label gets the regular 13 pt face in dim text. The value label alone gets the bold
    // 16 pt face and a true parameterValue property, which marks it for the number and unit split.
    KestrelonLookAndFeel::styleParameterLabels (name, value);

    EXPECT_EQ (name.getFont().getTypefacePtr(), KestrelonLookAndFeel::getRegularTypeface());
    EXPECT_FLOAT_EQ (name.getFont().getHeight(), 13.0f);
    EXPECT_EQ (name.findColour (juce::Label::textColourId), Constants::kDimText);
    EXPECT_EQ (value.getFont().getTypefacePtr(), KestrelonLookAndFeel::getBoldTypeface());
    EXPECT_FLOAT_EQ (value.getFont().getHeight(), 16.0f);
    EXPECT_TRUE (static_cast<bool> (value.getProperties()["parameterValue"]));
    EXPECT_FALSE (name.getProperties().contains ("parameterValue"));
}

//==============================================================================
TEST (ButtonAccent, RoleSelectsAmberOrRedOnlyOnExactMatch)
{
    struct Case
    {
        juce::var role;
        juce::Colour expected;
    };

    // Matching is exact and case-sensitive: only "solo" and "mute" pick amber and red. No role,
    // other capitalisations, a trailing space and unrelated roles all fall back to the main
    // accent.
    const Case cases[] {
        { juce::var(), Constants::kAccent },
        { "solo", Constants::kSoloAmber },
        { "mute", Constants::kMuteRed },
        { "Solo", Constants::kAccent },
        { "MUTE", Constants::kAccent },
        { "solo ", Constants::kAccent },
        { "bypass", Constants::kAccent },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button;

        if (! c.role.isVoid())
            button.getProperties().set ("buttonRole", c.role);

        EXPECT_EQ (Kestrelon::buttonAccent (button), c.expected) << c.role.toString();
    }
}

TEST_F (LookAndFeelTest, ToggledOrFocusedButtonHasOpaqueTwoPixelBarAtBottomInItsAccent)
{
    struct Case
    {
        const char* role;
        bool toggled;
        bool focused;
        juce::Colour accent;
        bool bar;
    };

    const Case cases[] {
        { "solo", true, false, Constants::kSoloAmber, true },
        { "mute", true, false, Constants::kMuteRed, true },
        { "", false, true, Constants::kAccent, true },
        { "mute", false, false, Constants::kMuteRed, false },
    };

    for (const auto& c : cases)
    {
        // The button sits in a headless window so that it is showing on screen and can take
        // keyboard focus.
        KestrelonTest::HeadlessWindow window (100, 100);
        juce::TextButton button ("S");
        button.getProperties().set ("buttonRole", c.role);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        window.addAndMakeVisible (button);
        button.setBounds (0, 0, 40, 24);

        if (c.focused)
            button.grabKeyboardFocus();
        else
            button.setState (juce::Button::buttonOver); // hover alone tints but draws no bar

        const auto image = render (button);
        const auto label = juce::String (c.role) + (c.toggled ? " toggled" : "") + (c.focused ? " focused" : "");

        // Bounds are the button reduced by 1, so the bar covers rows 21 and 22 from x = 1 to 38.
        const std::pair<int, int> barPixels[] { { 1, 21 }, { 20, 22 }, { 38, 22 } };

        // When the button is toggled or focused, the bar is solid accent. Otherwise only the faint
        // hover tint, below alpha 0x40, shows at these pixels.
        for (const auto& [x, y] : barPixels)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (c.bar)
                EXPECT_EQ (pixel, c.accent) << label << " at " << x << "," << y;
            else
                EXPECT_LT (pixel.getAlpha(), 0x40) << label << " at " << x << "," << y;
        }

        EXPECT_EQ (image.getPixelAt (20, 23).getAlpha(), 0) << label << ": nothing below the bounds";
        // Row 20 holds the fill tint: alpha 0x38 when toggled, and 0x14 for a hovered or focused
        // button that is not toggled.
        EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), c.toggled ? 0x38 : 0x14) << label << ": tint above the bar";
    }
}

//==============================================================================
TEST_F (LookAndFeelTest, ComboBoxUnderlineOnlyWhenWiderThanSixteenPixels)
{
    struct Case
    {
        int width;
        bool underline;
    };

    // Pixel (8, 27) is on the bottom row of a 28 px box. At 16 px wide nothing is drawn there;
    // from 17 px the kOutline underline is.
    for (const auto& c : { Case { 16, false }, Case { 17, true }, Case { 120, true } })
    {
        juce::ComboBox box;
        box.setSize (c.width, 28);

        const auto pixel = render (box).getPixelAt (8, 27);

        if (c.underline)
            EXPECT_EQ (pixel, Constants::kOutline) << c.width << " px";
        else
            EXPECT_EQ (pixel.getAlpha(), 0) << c.width << " px";
    }
}

TEST_F (LookAndFeelTest, ComboBoxTextSitsBesideTheChevronInSixteenPixelInterAtAnyHeight)
{
    for (const auto height : { 18, 28, 44 })
    {
        juce::ComboBox box;
        box.setSize (150, height);
        // The combo box's first child must be its text label, which positionComboBoxText places;
        // the assert stops the case otherwise.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);

        lnf.positionComboBoxText (box, *label);

        // The label starts 8 px in and is 120 px wide, leaving 22 px on the right of the 150 px
        // box for the chevron. It fills the full height, while the font stays at 16 pt instead of
        // scaling with the box.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (8, 0, 120, height));
        EXPECT_FLOAT_EQ (lnf.getComboBoxFont (box).getHeight(), 16.0f) << height;
        EXPECT_EQ (label->getFont().getTypefacePtr(), KestrelonLookAndFeel::getRegularTypeface());
    }
}

//==============================================================================
TEST_F (LookAndFeelTest, PopupItemsAreAtLeast204WideForTheBoldTextAnd30HighOr10ForSeparators)
{
    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight;
        int width;
        int height;
    };

    const auto longText = "A considerably longer preset name than fits in the minimum";
    // The width is the bold 14 pt text width rounded up plus 72 px, but never under 204. The next
    // check ensures this text exceeds that minimum.
    const auto longWidth = (int) std::ceil (KestrelonLookAndFeel::getBoldFont (14.0f).getStringWidthFloat (longText)) + 72;
    ASSERT_GT (longWidth, 204);

    // Separators are 10 px high whatever the standard height. Items take the standard height when
    // it exceeds 30 and 30 otherwise, so 0 and 24 both give 30. Empty or short text gets the 204
    // px minimum.
    const Case cases[] {
        { "", false, 24, 204, 30 },
        { "", true, 24, 204, 10 },
        { "Init", false, 36, 204, 36 },
        { "Init", false, 0, 204, 30 },
        { longText, false, 24, longWidth, 30 },
    };

    for (const auto& c : cases)
    {
        int width = 0, height = 0;
        lnf.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.width) << "\"" << c.text << "\" " << c.standardHeight;
        EXPECT_EQ (height, c.height) << "\"" << c.text << "\" " << c.standardHeight;
    }
}

//==============================================================================
TEST (KnobGeometry, MarginFromWidthCappedAtElevenAndPointerSpanFromBodyRadius)
{
    struct Case
    {
        int x, y, width, height;
        float margin, radius, bodyRadius, pointerStart, pointerEnd, cx, cy;
    };

    // The margin is 0.12 of the width, capped at 11, so 100 px gives 12 and is capped to 11. The
    // radius is half the smaller side minus the margin, and bodyRadius is 4 less. The pointer runs
    // from 0.22 of bodyRadius to 4 short of it. For 80 by 50 at (10, 20): margin 9.6, radius 25 -
    // 9.6 = 15.4, centre (50, 45).
    const Case cases[] {
        { 0, 0, 60, 60, 7.2f, 22.8f, 18.8f, 4.136f, 14.8f, 30.0f, 30.0f },
        { 0, 0, 100, 100, 11.0f, 39.0f, 35.0f, 7.7f, 31.0f, 50.0f, 50.0f },
        { 10, 20, 80, 50, 9.6f, 15.4f, 11.4f, 2.508f, 7.4f, 50.0f, 45.0f }, // margin from the width alone
    };

    for (const auto& c : cases)
    {
        const auto g = Kestrelon::knobGeometry (c.x, c.y, c.width, c.height);
        EXPECT_NEAR (g.margin, c.margin, 1.0e-4f) << c.width;
        EXPECT_NEAR (g.radius, c.radius, 1.0e-4f) << c.width;
        EXPECT_NEAR (g.bodyRadius, c.bodyRadius, 1.0e-4f) << c.width;
        EXPECT_NEAR (g.pointerStart, c.pointerStart, 1.0e-4f) << c.width;
        EXPECT_NEAR (g.pointerEnd, c.pointerEnd, 1.0e-4f) << c.width;
        EXPECT_FLOAT_EQ (g.centre.x, c.cx) << c.width;
        EXPECT_FLOAT_EQ (g.centre.y, c.cy) << c.width;
    }
}

/** True where a pixel is dominated by the teal accent rather than the grey track or body. */
bool isTeal (juce::Colour c)
{
    // Green exceeding red by more than 60 at over half opacity separates the teal accent from
    // grey, whose channels are close together.
    return c.getAlpha() > 0x80 && (int) c.getGreen() - (int) c.getRed() > 60;
}

TEST_F (LookAndFeelTest, KnobValueArcRunsFromStartOrFromZeroToTheValue)
{
    struct Case
    {
        const char* name;
        double start, end, value;
        double probe; // a value whose position on the track is probed
        bool arc;
    };

    // Unipolar ranges draw the arc from the start. Bipolar ranges draw it from zero toward the
    // value in either direction, so track points between the start and zero stay unlit.
    const Case cases[] {
        { "unipolar at its start draws no arc", 0.0, 1.0, 0.0, 0.05, false },
        { "unipolar arc from the start", 0.0, 1.0, 0.5, 0.1, true },
        { "unipolar arc stops at the value", 0.0, 1.0, 0.5, 0.8, false },
        { "bipolar at zero draws no arc", -12.0, 12.0, 0.0, -2.0, false },
        { "bipolar arc grows right from zero", -12.0, 12.0, 6.0, 3.0, true },
        { "bipolar arc does not reach the start", -12.0, 12.0, 6.0, -9.0, false },
        { "bipolar arc grows left from zero", -12.0, 12.0, -6.0, -3.0, true },
    };

    constexpr float scale = 2.0f;

    for (const auto& c : cases)
    {
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (c.start, c.end);
        knob.setValue (c.value, juce::dontSendNotification);
        knob.setSize (60, 60);

        const auto image = render (knob, scale);
        const auto rotary = knob.getRotaryParameters();
        // The probe's angle is interpolated between the rotary start and end angles. Angles run
        // clockwise from straight up, hence sin for x and minus cos for y, and the track point is
        // scaled by 2 into image pixels.
        const auto angle = rotary.startAngleRadians
                           + (float) knob.valueToProportionOfLength (c.probe) * (rotary.endAngleRadians - rotary.startAngleRadians);
        const auto geometry = Kestrelon::knobGeometry (0, 0, 60, 60);
        const auto px = juce::roundToInt (scale * (geometry.centre.x + geometry.radius * std::sin (angle)));
        const auto py = juce::roundToInt (scale * (geometry.centre.y - geometry.radius * std::cos (angle)));

        EXPECT_EQ (isTeal (image.getPixelAt (px, py)), c.arc) << c.name;
    }
}

TEST_F (LookAndFeelTest, DiscreteKnobMarksEveryIndexAndHighlightsTheCurrentOne)
{
    struct Case
    {
        double end, interval, value;
        int dots; // 0: no dots expected
        int current;
    };

    // Dots appear only for integer steps with few choices: 0..5 (six choices) and 0..1 (two) are
    // marked, but 0..9 (ten) is not, nor is a 0.5 step.
    const Case cases[] {
        { 5.0, 1.0, 2.0, 6, 2 },
        { 1.0, 1.0, 1.0, 2, 1 },
        { 9.0, 1.0, 2.0, 0, 0 }, // too many choices
        { 5.0, 0.5, 2.0, 0, 0 }, // not an integer range
    };

    constexpr float scale = 4.0f;

    for (const auto& c : cases)
    {
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        knob.setRange (0.0, c.end, c.interval);
        knob.setValue (c.value, juce::dontSendNotification);
        knob.setSize (60, 60);

        const auto image = render (knob, scale);
        const auto rotary = knob.getRotaryParameters();
        const auto geometry = Kestrelon::knobGeometry (0, 0, 60, 60);

        for (int i = 0; i <= (int) c.end; ++i)
        {
            const auto angle = rotary.startAngleRadians
                               + (float) knob.valueToProportionOfLength (i) * (rotary.endAngleRadians - rotary.startAngleRadians);
            // Dots sit 4 px outside the track radius. The current one is kAccent; the others are
            // dim text at alpha 0x73, compared within a tolerance of 2.
            const auto dot = image.getPixelAt (juce::roundToInt (scale * (geometry.centre.x + (geometry.radius + 4.0f) * std::sin (angle))),
                                               juce::roundToInt (scale * (geometry.centre.y - (geometry.radius + 4.0f) * std::cos (angle))));
            const auto where = "range 0.." + juce::String (c.end) + " dot " + juce::String (i);

            if (c.dots == 0)
                EXPECT_LT (dot.getAlpha(), 0x20) << where;
            else if (i == c.current)
                EXPECT_EQ (dot, Constants::kAccent) << where;
            else
                EXPECT_PRED3 (KestrelonTest::coloursMatch, dot, Constants::kDimText.withAlpha ((juce::uint8) 0x73), 2) << where;
        }
    }
}

TEST_F (LookAndFeelTest, KeyboardFocusAloneGivesTheKnobItsHoverPointerColour)
{
    constexpr float scale = 4.0f;
    KestrelonTest::HeadlessWindow window (100, 100);
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification); // pointer straight up
    window.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 60, 60);

    const auto geometry = Kestrelon::knobGeometry (0, 0, 60, 60);
    // With the pointer straight up, its midpoint lies above the centre by the mean of pointerStart
    // and pointerEnd, scaled by 4 into image pixels.
    const auto pointerMiddle = juce::Point<float> (geometry.centre.x, geometry.centre.y - 0.5f * (geometry.pointerStart + geometry.pointerEnd)) * scale;

    EXPECT_EQ (render (knob, scale).getPixelAt ((int) pointerMiddle.x, (int) pointerMiddle.y), Constants::kBrightText);

    // The slider must be allowed keyboard focus before it can take it. With focus alone and no
    // hover, the pointer turns from kBrightText to kAccent.
    knob.setWantsKeyboardFocus (true);
    knob.grabKeyboardFocus();
    ASSERT_TRUE (knob.hasKeyboardFocus (false));
    EXPECT_EQ (render (knob, scale).getPixelAt ((int) pointerMiddle.x, (int) pointerMiddle.y), Constants::kAccent);
}

} // namespace
