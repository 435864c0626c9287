/*
 * Checks the preset bar through the PresetBarTest fixture. It covers the bounds of the eight
 * controls at several bar sizes, the pixels painted for the title and maker links, and the help
 * text sent when the mouse enters and leaves each control. It also covers how the undo and redo
 * buttons follow the undo manager, and which clicks and moves open the web site or show the
 * pointing hand. Tests that need real mouse entry and exit first add the bar to a HeadlessWindow;
 * the others call the bar's handlers directly with events built by mouseAt. Button states that
 * change through the message loop are awaited with pumpMessagesUntil before anything is asserted.
 */
#include "PresetBarFixture.h"

#include "editor/Constants.h"
#include "support/HeadlessPeer.h"

namespace
{

using KestrelonTest::mouseAt;
using KestrelonTest::PresetBarTest;
using KestrelonTest::pumpMessagesUntil;

//==============================================================================
TEST_F (PresetBarTest, ChildrenAreLaidOutInTheRowAroundACentredBlock)
{
    // Each case gives one bar size and the exact bounds of every control. The top is the bar
    // height less 34, halved: (60 - 34) / 2 = 13 and (40 - 34) / 2 = 3.
    struct Case
    {
        int width, height;
        juce::Rectangle<int> init, undo, redo, save, load, prev, box, next;
    };

    // The block runs from Save to Next. At 1040 its width is 34 + 6 + 34 + 6 + 30 + 6 + 350 + 6 +
    // 30 = 502. At 600 the box shrinks to 80, giving 232. The right group ends 20 short of the
    // width: 986 + 34 = 1020 at 1040. At 300, Undo is cut to 12 and ends at 280, which leaves Redo
    // with no width.
    const Case cases[] {
        // The editor's bar.
        { 1040, 60, { 906, 13, 34, 34 }, { 946, 13, 34, 34 }, { 986, 13, 34, 34 },
          { 316, 13, 34, 34 }, { 356, 13, 34, 34 }, { 396, 13, 30, 34 }, { 432, 13, 350, 34 }, { 788, 13, 30, 34 } },
        // Narrow: the block keeps its least width of 232 and starts left of the middle.
        { 600, 60, { 466, 13, 34, 34 }, { 506, 13, 34, 34 }, { 546, 13, 34, 34 },
          { 231, 13, 34, 34 }, { 271, 13, 34, 34 }, { 311, 13, 30, 34 }, { 347, 13, 80, 34 }, { 433, 13, 30, 34 } },
        // Wide: the block stops growing at 502.
        { 1400, 60, { 1266, 13, 34, 34 }, { 1306, 13, 34, 34 }, { 1346, 13, 34, 34 },
          { 496, 13, 34, 34 }, { 536, 13, 34, 34 }, { 576, 13, 30, 34 }, { 612, 13, 350, 34 }, { 968, 13, 30, 34 } },
        // Too small for everything: the row overhangs a low bar, the right group is cut to what is left.
        { 300, 40, { 228, 3, 34, 34 }, { 268, 3, 12, 34 }, { 280, 3, 0, 34 },
          { 132, 3, 34, 34 }, { 172, 3, 34, 34 }, { 212, 3, 30, 34 }, { 248, 3, 80, 34 }, { 334, 3, 30, 34 } },
    };

    // One bar is resized from case to case, so each layout must come out right from whatever the
    // previous size left; the size string labels any failure.
    for (const auto& c : cases)
    {
        bar->setSize (c.width, c.height);
        const auto size = juce::String (c.width) + " x " + juce::String (c.height);

        EXPECT_EQ (button ("Init").getBounds(), c.init) << size;
        EXPECT_EQ (button ("Undo").getBounds(), c.undo) << size;
        EXPECT_EQ (button ("Redo").getBounds(), c.redo) << size;
        EXPECT_EQ (button ("Save").getBounds(), c.save) << size;
        EXPECT_EQ (button ("Load").getBounds(), c.load) << size;
        EXPECT_EQ (button ("Previous preset").getBounds(), c.prev) << size;
        EXPECT_EQ (presetBox().getBounds(), c.box) << size;
        EXPECT_EQ (button ("Next preset").getBounds(), c.next) << size;
    }
}

// The image is filled with kBackground before painting, so any pixel that differs from it is ink
// drawn by the bar's own paint. Child buttons are not drawn by paint and must not show up.
TEST_F (PresetBarTest, TitleAndMakerAreDrawnInTheirLinkRectanglesOnly)
{
    juce::Image image (juce::Image::RGB, 1040, 60, true);
    {
        juce::Graphics g (image);
        g.fillAll (Kestrelon::Constants::kBackground);
        bar->paint (g);
    }

    // Title (20, 8, 180, 29) in bright text, maker (21, 38, 160, 14) in dim text; nothing else.
    const juce::Rectangle<int> title (20, 8, 180, 29), maker (21, 38, 160, 14);
    // Title pixels are counted only when they are exactly kBrightText. Maker pixels are all
    // counted and each one is also checked for brightness. Ink anywhere else counts as stray.
    int titleInk = 0, makerInk = 0, makerTooBright = 0, strayInk = 0;

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 1040; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel == Kestrelon::Constants::kBackground)
                continue;

            if (title.contains (x, y))
                titleInk += pixel == Kestrelon::Constants::kBrightText ? 1 : 0;
            else if (maker.contains (x, y))
            {
                ++makerInk;
                // A maker pixel fails only when it is more than 0.02 brighter than kDimText, so
                // the maker text must be drawn in the dim colour and not the bright one.
                makerTooBright += pixel.getBrightness() > Kestrelon::Constants::kDimText.getBrightness() + 0.02f ? 1 : 0;
            }
            else
                ++strayInk;
        }

    // The lower bounds only require that some text was drawn in each rectangle; a stray count of
    // zero confines all painting to the two link rectangles.
    EXPECT_GT (titleInk, 100);
    EXPECT_GT (makerInk, 20);
    EXPECT_EQ (makerTooBright, 0);
    EXPECT_EQ (strayInk, 0);
}

//==============================================================================
TEST_F (PresetBarTest, EnteringEachControlSendsItsHelpTextAndLeavingSendsAnEmptyOne)
{
    // Hovering needs the bar on a peer so that real enter and exit events reach each control.
    KestrelonTest::HeadlessWindow window (1080, 100);
    window.addAndMakeVisible (*bar);

    struct Case
    {
        juce::Component& target;
        juce::String text;
    };

    const Case cases[] {
        { button ("Init"), "Init - Reset to default state" },
        { button ("Undo"), "Undo - Last edit" },
        { button ("Redo"), "Redo - Last undone edit" },
        { button ("Save"), "Save - Save preset to file" },
        { button ("Load"), "Load - Load preset from file" },
        { button ("Previous preset"), "Previous - Load previous preset" },
        { presetBox(), "Preset - Browse by instrument, bus or sound design" },
        { button ("Next preset"), "Next - Load next preset" },
    };

    for (const auto& c : cases)
    {
        // helpTexts is emptied per case, so it must then hold exactly two entries: the control's
        // text on entry and an empty string on exit.
        helpTexts.clear();
        window.hover (c.target);
        window.unhover();
        EXPECT_EQ (helpTexts, (std::vector<juce::String> { c.text, {} })) << c.text;
    }
}

TEST_F (PresetBarTest, ThePresetBoxHelpTextCoversItsTextAsWellAsItsArrow)
{
    KestrelonTest::HeadlessWindow window (1080, 100);
    window.addAndMakeVisible (*bar);
    auto& box = presetBox();

    // Three points across the box at half its height: near the left edge, the middle, and near the
    // right edge where the arrow sits. Each must send the box's text.
    for (auto x : { 4, box.getWidth() / 2, box.getWidth() - 8 })
    {
        helpTexts.clear();
        // The point is converted from box to window coordinates because the headless peer moves
        // the mouse in window space.
        window.getHeadlessPeer()->moveMouseTo (window.getLocalPoint (&box, juce::Point<int> (x, box.getHeight() / 2)).toFloat());

        ASSERT_FALSE (helpTexts.empty()) << x;
        EXPECT_EQ (helpTexts.back(), "Preset - Browse by instrument, bus or sound design") << x;
        // The mouse leaves after each point so the next point is a fresh entry.
        window.unhover();
    }
}

TEST_F (PresetBarTest, BarItselfSendsNoHelpTextButClearsItOnExit)
{
    KestrelonTest::HeadlessWindow window (1080, 100);
    window.addAndMakeVisible (*bar);

    // This point lies on the bar itself rather than on a child control, so entering sends nothing
    // and only leaving sends the empty text.
    window.getHeadlessPeer()->moveMouseTo ({ 150.0f, 20.0f });
    EXPECT_TRUE (helpTexts.empty());

    window.unhover();
    EXPECT_EQ (helpTexts, std::vector<juce::String> { juce::String() });
}

TEST_F (PresetBarTest, UndoAndRedoHelpTextsNameTheStepWhenItHasAName)
{
    KestrelonTest::HeadlessWindow window (1080, 100);
    window.addAndMakeVisible (*bar);

    // The named transaction becomes the undo step's description. copyState flushes the parameter
    // change into the state tree, where it is recorded as an undoable step.
    processor.undoManager.beginNewTransaction ("Adjust crossover 2");
    processor.apvts.getParameter ("crossover2")->setValueNotifyingHost (0.7f);
    processor.apvts.copyState();
    // The buttons update through the message loop, so the test waits until Undo is on and Redo is
    // off before hovering.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); }));

    window.hover (button ("Undo"));
    EXPECT_EQ (helpTexts.back(), "Undo - Adjust crossover 2");

    // After the undo, the same step is offered for redo under the same name.
    processor.undoManager.undo();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (false, true); }));

    window.hover (button ("Redo"));
    EXPECT_EQ (helpTexts.back(), "Redo - Adjust crossover 2");
}

TEST_F (PresetBarTest, AnUnnamedStepGivesTheGenericUndoText)
{
    KestrelonTest::HeadlessWindow window (1080, 100);
    window.addAndMakeVisible (*bar);

    // editParameter records a step without a name, so the hover text falls back to "Last edit",
    // the same text the button shows with an empty history.
    editParameter ("mix", 0.25f);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); }));

    window.hover (button ("Undo"));
    EXPECT_EQ (helpTexts.back(), "Undo - Last edit");
}

//==============================================================================
TEST_F (PresetBarTest, UndoAndRedoButtonsFollowTheUndoManager)
{
    // A fresh fixture has no undo history, so both buttons start disabled.
    EXPECT_TRUE (buttonsAre (false, false)) << "fresh state";

    editParameter ("mix", 0.25f);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); })) << "after an edit";

    button ("Undo").triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (false, true); })) << "after undo";
    // Undo puts mix back to 1.0, its value before the edit.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 1.0f);

    button ("Redo").triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (true, false); })) << "after redo";
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 0.25f);

    // Clearing the history outside the bar must also disable both buttons.
    processor.undoManager.clearUndoHistory();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return buttonsAre (false, false); })) << "after clearing";
}

TEST_F (PresetBarTest, SettingTheUndoManagerEnablesTheButtonsAtOnceAndNullDisablesThem)
{
    // Two edits and one undo leave one step each way. Reattaching the manager then enables both
    // buttons at once, without pumping messages.
    editParameter ("mix", 0.25f);
    editParameter ("tilt", 0.5f);
    processor.undoManager.undo();

    bar->setUndoManager (nullptr);
    EXPECT_TRUE (buttonsAre (false, false));

    bar->setUndoManager (&processor.undoManager);
    EXPECT_TRUE (buttonsAre (true, true));
}

TEST_F (PresetBarTest, WithoutUndoManagerUndoAndRedoStayDisabledAndDoNothing)
{
    // The manager is detached before the edit, so the edit reaches no button.
    bar->setUndoManager (nullptr);
    editParameter ("mix", 0.25f);
    KestrelonTest::pumpMessages();

    EXPECT_TRUE (buttonsAre (false, false));

    // The button is forced on to check that the click handler itself does nothing without a
    // manager.
    button ("Undo").setEnabled (true); // even a click that gets through changes nothing
    button ("Undo").triggerClick();
    KestrelonTest::pumpMessages();
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("mix")->load(), 0.25f);
}

//==============================================================================
TEST_F (PresetBarTest, ClickOnTitleOrMakerOpensTheWebSiteAndNothingElseDoes)
{
    struct Case
    {
        juce::Component* component; // null: the bar itself
        juce::Point<int> position;
        bool opens;
    };

    // Positions are in the event component's own coordinates. The title covers x 20 to 199 and y 8
    // to 36, and the maker starts at x 21 and ends before 182. The cases on Save and on the box
    // reuse (25, 20), which would hit the title if it were read in bar coordinates.
    const Case cases[] {
        { nullptr, { 25, 20 }, true },   // title
        { nullptr, { 199, 36 }, true },  // title's last pixel
        { nullptr, { 30, 45 }, true },   // maker
        { nullptr, { 200, 20 }, false }, // just right of the title
        { nullptr, { 182, 45 }, false }, // just right of the maker line
        { nullptr, { 600, 5 }, false },  // empty part of the bar
        { &button ("Save"), { 25, 20 }, false },
        { &presetBox(), { 25, 20 }, false },
    };

    for (const auto& c : cases)
    {
        openedPages.clear();
        // A null component means the event comes from the bar itself; the cast picks its Component
        // reference.
        auto& component = c.component != nullptr ? *c.component : static_cast<juce::Component&> (*bar);
        bar->mouseDown (mouseAt (component, c.position));

        // A link click must open KESTRELON_WEBSITE_URL exactly once; every other click opens
        // nothing.
        const auto expected = c.opens ? std::vector<juce::String> { KESTRELON_WEBSITE_URL } : std::vector<juce::String>();
        EXPECT_EQ (openedPages, expected) << component.getName() << " " << c.position.toString();
    }
}

TEST_F (PresetBarTest, CursorIsThePointingHandOnlyOverTheLinks)
{
    const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor);

    struct Case
    {
        juce::Component* component;
        juce::Point<int> position;
        bool pointing;
    };

    // (250, 20) lies right of the title and (20, 52) lies below and left of the maker line. The
    // cases alternate true and false, so the cursor must be reset as well as set.
    const Case cases[] {
        { nullptr, { 25, 20 }, true },
        { nullptr, { 30, 45 }, true },
        { nullptr, { 250, 20 }, false },
        { nullptr, { 20, 52 }, false },
        // A move over a button is in the button's coordinates; it is not over a link.
        { &button ("Save"), { 25, 20 }, false },
    };

    for (const auto& c : cases)
    {
        auto& component = c.component != nullptr ? *c.component : static_cast<juce::Component&> (*bar);
        // The cursor left over from the previous move is what getMouseCursor reports.
        bar->mouseMove (mouseAt (component, c.position));
        EXPECT_EQ (bar->getMouseCursor() == hand, c.pointing) << component.getName() << " " << c.position.toString();
    }
}

} // namespace
