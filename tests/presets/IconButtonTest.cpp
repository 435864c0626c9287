/*
 * Checks how IconButton paints an SVG icon: its colour in each button state, where the view box
 * lands inside an eight-pixel inset, and what happens with data that is not an image. Each test
 * builds a button, renders it with paint() onto an image filled with the panel colour, and then
 * reads single pixels or measures the ink with inkBounds(). The fixture installs the editor's look
 * and feel as the default for every test, because the button's drawing goes through the default
 * look and feel.
 */
#include "editor/Constants.h"
#include "editor/KestrelonLookAndFeel.h"
#include "presets/PresetBrowserComponent.h"
#include "support/HeadlessPeer.h"
#include "support/JucePrinters.h"
#include "support/PaintedImage.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Kestrelon::IconButton;
namespace Constants = Kestrelon::Constants;

// The fill colour behind every painted button; inkBounds treats it as blank.
const juce::Colour background = Constants::kPanel;

class IconButtonTest : public testing::Test
{
protected:
    // The look and feel is a member, so it outlives the test body; the default is reset to nullptr
    // in TearDown before the member is destroyed.
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    /** Paints the button over the panel colour with the given state flags. */
    static juce::Image paint (IconButton& button, bool highlighted = false, bool down = false)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (background);
        // paintButton is called directly with the flags, so the colour tests need no mouse or
        // peer.
        button.paintButton (g, highlighted, down);
        return image;
    }

    /** The smallest rectangle holding every pixel that differs visibly from the background. */
    static juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        juce::Rectangle<int> ink;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // A pixel counts as ink when any channel is more than 6 away from the background,
                // so faint antialiased edges do not widen the measured bounds.
                const auto differs = std::abs (p.getRed() - background.getRed()) > 6
                                  || std::abs (p.getGreen() - background.getGreen()) > 6
                                  || std::abs (p.getBlue() - background.getBlue()) > 6;

                // The first ink pixel starts the rectangle; each later one is unioned in. An image
                // with no ink returns an empty rectangle.
                if (differs)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
            }

        return ink;
    }

    // The next-chevron icon is the reference shape for the probe pixel and the ink-bounds cases.
    static std::unique_ptr<IconButton> nextButton (int width, int height)
    {
        auto button = std::make_unique<IconButton> (BinaryData::icon_next_svg, BinaryData::icon_next_svgSize);
        button->setSize (width, height);
        return button;
    }

    Kestrelon::KestrelonLookAndFeel lnf;
};

// In an 80 by 80 button the view box is drawn at twice its size from (8, 8), so the chevron's
// first stroke, from (12, 6) to (22, 16) in the view box, covers pixel (42, 30) completely.
constexpr int probeX = 42, probeY = 30;

TEST_F (IconButtonTest, IconColourFollowsPressedAndHighlightedState)
{
    // Each case gives the expected colour at the probe pixel for one pair of flags; a pressed
    // button draws bright text whether or not it is also highlighted.
    struct Case
    {
        bool highlighted, down;
        juce::Colour expected;
        const char* name;
    };

    const Case cases[] {
        { false, false, Constants::kDimText, "normal" },
        { true, false, Constants::kAccent, "hover" },
        { false, true, Constants::kBrightText, "pressed" },
        { true, true, Constants::kBrightText, "pressed while hovered" },
    };

    auto button = nextButton (80, 80);

    for (const auto& c : cases)
        EXPECT_EQ (paint (*button, c.highlighted, c.down).getPixelAt (probeX, probeY), c.expected) << c.name;
}

// The button needs a window, and therefore a peer, to take keyboard focus. The assertion stops the
// test early if focus is not gained, so the colour check never runs without focus.
TEST_F (IconButtonTest, KeyboardFocusWithoutMouseDrawsTheHoverColour)
{
    KestrelonTest::HeadlessWindow window (200, 200);
    auto button = nextButton (80, 80);
    window.addAndMakeVisible (*button);
    button->setWantsKeyboardFocus (true);
    button->grabKeyboardFocus();
    ASSERT_TRUE (button->hasKeyboardFocus (true));

    // highlighted is false here, so the accent colour can only come from keyboard focus.
    EXPECT_EQ (paint (*button).getPixelAt (probeX, probeY), Constants::kAccent);
}

TEST_F (IconButtonTest, DisabledButtonOrDisabledParentFadesTheIconToAThirdOfItsOpacity)
{
    // The expected colour is the dim icon colour mixed 0.35 of the way into the background,
    // compared within a tolerance of 2.
    const auto faded = background.interpolatedWith (Constants::kDimText, 0.35f);

    auto button = nextButton (80, 80);
    button->setEnabled (false);
    EXPECT_PRED3 (KestrelonTest::coloursMatch, paint (*button).getPixelAt (probeX, probeY), faded, 2) << "disabled button";

    button->setEnabled (true);
    // Re-enabling the button and disabling the parent checks that the fade follows the parent's
    // enablement, not just the button's own flag.
    juce::Component parent;
    parent.addAndMakeVisible (*button);
    parent.setEnabled (false);
    EXPECT_PRED3 (KestrelonTest::coloursMatch, paint (*button).getPixelAt (probeX, probeY), faded, 2) << "disabled parent";
}

TEST_F (IconButtonTest, ViewBoxIsFittedIntoTheAreaInsideAnEightPixelInset)
{
    // The chevron's strokes cover (11, 5) to (23, 27) of the 32-unit view box.
    struct Case
    {
        int width, height;
        float scale, originX, originY; // where the view box lands
    };

    // Each scale is the smaller inner side divided by the 32-unit view box, and the shorter axis
    // is centred. For 30 by 34, the inner area is 14 by 18, so the scale is 14/32 = 0.4375 and y =
    // 8 + (18 - 14) / 2 = 10. For 80 by 50, the inner area is 64 by 34, so the scale is 34/32 =
    // 1.0625 and x = 8 + (64 - 34) / 2 = 23.
    const Case cases[] {
        { 34, 34, 0.5625f, 8.0f, 8.0f },  // the bar's wide buttons: 18 pixels
        { 30, 34, 0.4375f, 8.0f, 10.0f }, // the bar's narrow buttons: 14 pixels, centred vertically
        { 80, 50, 1.0625f, 23.0f, 8.0f }, // wide: centred horizontally
    };

    for (const auto& c : cases)
    {
        auto button = nextButton (c.width, c.height);
        const auto ink = inkBounds (paint (*button));
        // For 34 by 34, the expected strokes start at x = 8 + 11 * 0.5625 = 14.1875, which floors
        // to 14. A one-pixel tolerance on each edge allows for antialiasing.
        const juce::Rectangle<float> expected (c.originX + 11.0f * c.scale, c.originY + 5.0f * c.scale, 12.0f * c.scale, 22.0f * c.scale);
        const auto where = juce::String (c.width) + " x " + juce::String (c.height) + ": ink " + ink.toString()
                         + ", strokes " + expected.toString();

        EXPECT_NEAR ((float) ink.getX(), std::floor (expected.getX()), 1.0f) << where;
        EXPECT_NEAR ((float) ink.getY(), std::floor (expected.getY()), 1.0f) << where;
        EXPECT_NEAR ((float) ink.getRight(), std::ceil (expected.getRight()), 1.0f) << where;
        EXPECT_NEAR ((float) ink.getBottom(), std::ceil (expected.getBottom()), 1.0f) << where;
    }
}

TEST_F (IconButtonTest, SixteenPixelsOrLessLeavesNoRoomForTheIcon)
{
    // An eight-pixel inset on each side leaves no area when a side is 16 pixels or less, so
    // nothing is drawn.
    for (auto [width, height] : { std::pair { 16, 34 }, std::pair { 34, 16 }, std::pair { 10, 10 } })
    {
        auto button = nextButton (width, height);
        EXPECT_TRUE (inkBounds (paint (*button)).isEmpty()) << width << " x " << height;
    }
}

TEST_F (IconButtonTest, DataThatIsNoImageGivesAButtonWithBackgroundOnlyAndThePointingHand)
{
    // sizeof includes the terminating nul, so the button gets every byte of the text.
    const char notAnImage[] = "not an image at all";
    IconButton button (notAnImage, (int) sizeof (notAnImage));
    button.setSize (80, 80);

    // The expected image is the panel colour plus the look and feel's highlighted button
    // background. Pixel equality then shows that no icon is drawn over it.
    juce::Image expected (juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g (expected);
        g.fillAll (background);
        lnf.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), true, false);
    }

    const auto painted = paint (button, true, false);

    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_TRUE (inkBounds (paint (button)).isEmpty());
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (button.getButtonText().isEmpty());
}

TEST_F (IconButtonTest, StrokesThatAreNotPureWhiteKeepTheirColourInEveryState)
{
    // A red horizontal stroke at y = 16, 4 units wide. At 80 by 80 the scale is 2 from (8, 8), so
    // it covers y 36 to 44 and x 16 to 64, which includes the sampled pixel (40, 40).
    const juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">)"
                             R"(<path d="M4 16 L28 16" fill="none" stroke="#FF0000" stroke-width="4"/></svg>)";
    IconButton button (svg.toRawUTF8(), (int) svg.getNumBytesAsUTF8());
    button.setSize (80, 80);

    // Red stays red when normal, highlighted and pressed, so only the icon's pure white strokes
    // take the state colour.
    for (auto [highlighted, down] : { std::pair { false, false }, std::pair { true, false }, std::pair { false, true } })
        EXPECT_EQ (paint (button, highlighted, down).getPixelAt (40, 40), juce::Colour (0xFFFF0000)) << highlighted << down;
}

TEST_F (IconButtonTest, EveryBarIconParsesAndDrawsInsideItsButton)
{
    const std::pair<const char*, int> icons[] {
        { BinaryData::icon_init_svg, BinaryData::icon_init_svgSize }, { BinaryData::icon_undo_svg, BinaryData::icon_undo_svgSize },
        { BinaryData::icon_redo_svg, BinaryData::icon_redo_svgSize }, { BinaryData::icon_save_svg, BinaryData::icon_save_svgSize },
        { BinaryData::icon_load_svg, BinaryData::icon_load_svgSize }, { BinaryData::icon_prev_svg, BinaryData::icon_prev_svgSize },
        { BinaryData::icon_next_svg, BinaryData::icon_next_svgSize },
    };

    for (size_t i = 0; i < std::size (icons); ++i)
    {
        IconButton button (icons[i].first, icons[i].second);
        // At 34 by 34, the inset leaves the 18-pixel square at (8, 8), which must hold all of each
        // icon's ink.
        button.setSize (34, 34);
        const auto ink = inkBounds (paint (button));

        EXPECT_FALSE (ink.isEmpty()) << i;
        EXPECT_TRUE (juce::Rectangle<int> (8, 8, 18, 18).contains (ink)) << i << ": " << ink.toString();
    }
}

} // namespace
