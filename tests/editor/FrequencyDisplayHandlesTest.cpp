/*
 * Checks the frequency display's plot geometry, its curves and painting, and the three crossover
 * handles that a press picks and a drag moves. Most cases run on DisplayTest, which ties the
 * display to a real processor's parameter state, so a drag is judged by the stored parameter
 * values, the undo manager and a recorder of host gestures. The pure layout and limiting helpers
 * are called directly with made-up crossovers on the editor-sized plot. Painted images are sampled
 * at single pixels to tell a covered, active or text-bearing area from plain background.
 */
#include "FrequencyDisplayFixture.h"
#include "support/HostRecorder.h"

#include <editor/Constants.h>

// The display's plot, drawing, crossover handles, their undo steps, gestures and help texts.

namespace
{

using namespace KestrelonTest;

//==============================================================================
TEST_F (DisplayTest, ThePlotAreaLeavesRoomForTheLabelsAboveAndTheScaleBelow)
{
    // Each size is paired with the plot it must give: a 20 px margin left and right, 42 px above
    // and 20 px below, so 1040 x 176 leaves 1000 x 114.
    struct Case
    {
        int width, height;
        juce::Rectangle<float> plot;
    };

    // Sizes at or inside the margins (40 wide, 62 high, or 10 x 10) give a zero width or height,
    // never a negative one, and the plot's corner stays at 20, 42.
    const Case cases[] { { 1040, 176, { 20.0f, 42.0f, 1000.0f, 114.0f } },
                         { 41, 63, { 20.0f, 42.0f, 1.0f, 1.0f } },
                         { 40, 176, { 20.0f, 42.0f, 0.0f, 114.0f } },
                         { 300, 62, { 20.0f, 42.0f, 260.0f, 0.0f } },
                         { 10, 10, { 20.0f, 42.0f, 0.0f, 0.0f } } };

    for (const auto& c : cases)
    {
        display.setSize (c.width, c.height);
        EXPECT_EQ (display.getPlotArea(), c.plot) << c.width << " x " << c.height;
    }
}

TEST_F (DisplayTest, WithoutPlotWidthOrHeightThePathsAreEmptyAndOnlyTheBackgroundIsPainted)
{
    // A real tone is captured first, so the curves would have content if the plot had room; their
    // emptiness then comes from the size alone.
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.advanceAnimation (0.05f);

    // 40 wide leaves no plot width, 62 high leaves no plot height.
    for (const auto& size : { juce::Point<int> (40, 176), juce::Point<int> (1040, 62) })
    {
        display.setSize (size.x, size.y);
        display.advanceAnimation (0.05f);

        EXPECT_TRUE (display.getPreCurve().isEmpty()) << size.toString();
        EXPECT_TRUE (display.getPostCurve().isEmpty()) << size.toString();
        EXPECT_TRUE (display.getPostFill().isEmpty()) << size.toString();

        // The display is opaque: it covers itself with the editor's background and draws nothing on it.
        const auto image = KestrelonTest::paintedImage (display);
        auto ink = false;

        // The scan stops at the first pixel that differs from the background, so one stray pixel
        // is enough to fail.
        for (int y = 0; y < image.getHeight() && ! ink; ++y)
            for (int x = 0; x < image.getWidth() && ! ink; ++x)
                ink = image.getPixelAt (x, y) != Kestrelon::Constants::kBackground;

        EXPECT_FALSE (ink) << size.toString();
    }
}

TEST_F (DisplayTest, TheOutputCurveReachesItsHighestPointAndItsFillClosesAlongTheBottom)
{
    feedFrame (sine (1000.0, 0.5f), sine (1000.0, 0.5f));
    display.advanceAnimation (0.05f);

    // The highest point has the smallest y, so the curve's bounds must start at the y of the
    // loudest value in the displayed output.
    const auto& post = display.getDisplayPost();
    const auto top = Display::decibelsToY (*std::max_element (post.begin(), post.end()), editorPlot);

    EXPECT_NEAR (display.getPostCurve().getBounds().getY(), top, 1e-3f);
    EXPECT_NEAR (display.getPostCurve().getBounds().getX(), 20.0f, 1e-3f);
    // The curve spans the whole plot width, from 20 to 1020 on the editor plot.
    EXPECT_NEAR (display.getPostCurve().getBounds().getRight(), 1020.0f, 1e-3f);
    // 156 is the plot's bottom edge, 42 + 114.
    EXPECT_EQ (display.getPostFill().getBounds().getBottom(), 156.0f);
    EXPECT_TRUE (display.getPostFill().contains (Display::frequencyToX (1000.0f, editorPlot), 155.5f)); // closed along the bottom under the tone
    EXPECT_FALSE (display.getPostCurve().contains (20.5f, 155.5f)); // open curve hugging the floor on the left
}

//==============================================================================
TEST (FrequencyDisplayHandles, APickFindsTheNearestHandleWithinTenPixelsAndTheLowestOnATie)
{
    struct Case
    {
        const char* name;
        Crossovers crossovers;
        float x;
        int picked;
    };

    // The x axis is logarithmic over three decades, 20 Hz to 20 kHz across 1000 px, so 200 Hz lies
    // one third across: 20 + 333.3.
    const auto x200 = 20.0f + 1000.0f / 3.0f;

    // The reach is strict: 9.9 px still picks a handle, 10 px does not. In "nearer the higher of
    // two", 215 Hz sits about 10.5 px right of 200 Hz, so a point 8 px right of 200 Hz is about
    // 2.5 px from the second handle. pickCrossover takes no y, so the last case repeats the first.
    const Case cases[] {
        { "on handle 1", defaultCrossovers, x200, 0 },
        { "9.9 px right of handle 1", defaultCrossovers, x200 + 9.9f, 0 },
        { "10 px left of handle 1", defaultCrossovers, x200 - 10.0f, -1 },
        { "on handle 2", defaultCrossovers, 20.0f + 1000.0f * std::log (50.0f) / std::log (1000.0f), 1 },
        { "far from all", defaultCrossovers, 100.0f, -1 },
        { "nearer the higher of two", { 200.0f, 215.0f, 5000.0f }, x200 + 8.0f, 1 },
        { "equally near two", { 200.0f, 200.0f, 5000.0f }, x200 + 3.0f, 0 },
        { "all three on one spot", { 20.0f, 20.0f, 20.0f }, 25.0f, 0 },
        { "the vertical position does not count", defaultCrossovers, x200, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Display::pickCrossover (c.x, c.crossovers, editorPlot), c.picked) << c.name;
}

TEST (FrequencyDisplayHandles, ADraggedFrequencyIsHeldInItsRangeAndAwayFromItsNeighbours)
{
    struct Case
    {
        const char* name;
        int k;
        float hz;
        Crossovers crossovers;
        float expected;
    };

    // Neighbours are held at least a factor 1.26 apart, so crossover 1 under crossover 2 at 1000
    // becomes 793.65, and crossover 3 over 8000 becomes 10080. Fixed limits show too: crossover 1
    // from 20 to 2000, crossover 2 from 200, crossover 3 up to 20000. When 1000 × 1.26 = 1260
    // exceeds 1200 / 1.26 ≈ 952.4, the result is the upper bound even though it lies below the
    // lower one.
    const Case cases[] {
        { "crossover 1 free", 0, 300.0f, defaultCrossovers, 300.0f },
        { "crossover 1 below 20 Hz", 0, 5.0f, defaultCrossovers, 20.0f },
        { "crossover 1 under crossover 2", 0, 2000.0f, defaultCrossovers, 1000.0f / 1.26f },
        { "crossover 1 above its range", 0, 3000.0f, { 200.0f, 8000.0f, 20000.0f }, 2000.0f },
        { "crossover 2 above crossover 1", 1, 210.0f, defaultCrossovers, 200.0f * 1.26f },
        { "crossover 2 under crossover 3", 1, 6000.0f, defaultCrossovers, 5000.0f / 1.26f },
        { "crossover 2 below its range", 1, 100.0f, { 20.0f, 1000.0f, 5000.0f }, 200.0f },
        { "crossover 2 squeezed: the upper bound wins", 1, 1100.0f, { 1000.0f, 1100.0f, 1200.0f }, 1200.0f / 1.26f },
        { "crossover 3 above crossover 2", 2, 1000.0f, { 200.0f, 8000.0f, 5000.0f }, 8000.0f * 1.26f },
        { "crossover 3 past 20 kHz", 2, 40000.0f, defaultCrossovers, 20000.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (Display::limitCrossover (c.k, c.hz, c.crossovers), c.expected) << c.name;
}

TEST_F (DisplayTest, DraggingAHandleSetsItsParameterWithinTheLimitsAndTheMirrorFollowsTheSnappedValue)
{
    struct Case
    {
        const char* name;
        Crossovers start;
        int k;
        float toHz;
        float expected;
    };

    // The parameter snaps the limited value: 1000 / 1.26 = 793.65 is expected as 794 and 1200 /
    // 1.26 = 952.38 as 952, within 0.01.
    const Case cases[] {
        { "crossover 2 to 2500 Hz", defaultCrossovers, 1, 2500.0f, 2500.0f },
        { "crossover 1 far to the left", defaultCrossovers, 0, 1.0f, 20.0f },
        { "crossover 3 past the right edge", defaultCrossovers, 2, 100000.0f, 20000.0f },
        { "crossover 1 against crossover 2 at 1000 Hz", defaultCrossovers, 0, 1500.0f, 794.0f },
        { "crossover 3 against crossover 2 at 8000 Hz", { 200.0f, 8000.0f, 12000.0f }, 2, 2000.0f, 10080.0f },
        { "crossover 2 between 1000 and 1200 Hz", { 1000.0f, 1100.0f, 1200.0f }, 1, 5000.0f, 952.0f },
    };

    // The three parameter IDs in order, indexed by the zero-based crossover k.
    const auto ids = { "crossover1", "crossover2", "crossover3" };

    for (const auto& c : cases)
    {
        // Each case restarts from its own crossovers, since the previous case's drag left its
        // value behind.
        setCrossovers (c.start);
        const auto id = *(ids.begin() + c.k);

        // Off the axis, the x of a frequency is still the place to drag to.
        drag (c.k, { handleX (c.k) + 2.0f, Display::frequencyToX (c.toHz, display.getPlotArea()) });

        EXPECT_NEAR (plain (id), c.expected, 0.01f) << c.name;
        // The display's mirrored crossover must equal the stored, snapped value exactly, not the
        // limited value before snapping.
        EXPECT_EQ (display.getCrossoverHz (c.k), plain (id)) << c.name;
        // Release ends the drag, so no handle stays marked as dragged.
        EXPECT_EQ (display.getDraggedCrossover(), -1) << c.name;
    }
}

TEST_F (DisplayTest, ADragFollowsThePointerAndKeepsOnlyTheDraggedHandleActive)
{
    display.mouseDown (mouseAt (display, handleX (1)));
    EXPECT_EQ (display.getDraggedCrossover(), 1);

    for (const auto hz : { 1500.0f, 2000.0f, 700.0f })
    {
        // The pointer is at y 20, above the plot's top at 42, and the value still follows its x;
        // the 1 Hz tolerance allows for snapping.
        display.mouseDrag (mouseAt (display, Display::frequencyToX (hz, display.getPlotArea()), 20.0f));
        EXPECT_NEAR (plain ("crossover2"), hz, 1.0f);
    }

    // The other crossovers are never pushed along: the limit holds the dragged one away from them
    // instead.
    EXPECT_EQ (plain ("crossover1"), 200.0f);
    EXPECT_EQ (plain ("crossover3"), 5000.0f);
    display.mouseUp (mouseAt (display, 0.0f));
    EXPECT_EQ (display.getDraggedCrossover(), -1);
}

TEST_F (DisplayTest, APressAwayFromTheHandlesStartsNoDrag)
{
    display.mouseDown (mouseAt (display, 100.0f));
    // The press at x 100 missed every handle, so passing over crossover 2 afterwards does not pick
    // it up: only the press chooses a handle.
    display.mouseDrag (mouseAt (display, handleX (1)));
    display.mouseDrag (mouseAt (display, 700.0f));
    display.mouseUp (mouseAt (display, 700.0f));

    EXPECT_EQ (display.getDraggedCrossover(), -1);
    EXPECT_EQ (plain ("crossover1"), 200.0f);
    EXPECT_EQ (plain ("crossover2"), 1000.0f);
    EXPECT_EQ (plain ("crossover3"), 5000.0f);
}

TEST_F (DisplayTest, ADragOnAPlotWithoutWidthChangesNoValue)
{
    // 40 px wide leaves a zero-width plot, so every frequency maps to x 20 and the tie goes to
    // crossover 1.
    display.setSize (40, 176);
    display.mouseDown (mouseAt (display, 20.0f)); // every handle sits on x 20
    ASSERT_EQ (display.getDraggedCrossover(), 0);
    display.mouseDrag (mouseAt (display, 30.0f));
    display.mouseUp (mouseAt (display, 30.0f));

    // A drag across a plot with no width gives no new frequency, so both the parameter and the
    // mirror stay at 200 Hz.
    EXPECT_EQ (plain ("crossover1"), 200.0f);
    EXPECT_EQ (display.getCrossoverHz (0), 200.0f);
}

//==============================================================================
class CrossoverUndoTest : public DisplayTest
{
protected:
    CrossoverUndoTest()
    {
        processor.apvts.copyState(); // flushes whatever the start-up left unwritten
        // The history is cleared only after that flush, so whatever it recorded is dropped and
        // each case starts with nothing to undo.
        processor.undoManager.clearUndoHistory();
    }

    /** What the parameter state's own timer does: writes changed values into the tree, recording them. */
    void flush() { processor.apvts.copyState(); }
};

TEST_F (CrossoverUndoTest, ADragIsOneUndoStepNamedAfterItsCrossover)
{
    struct Case
    {
        int k;
        const char* id;
        const char* name;
        float to1, to2;
    };

    const Case cases[] { { 0, "crossover1", "Adjust crossover 1", 300.0f, 400.0f },
                         { 1, "crossover2", "Adjust crossover 2", 1500.0f, 2500.0f },
                         { 2, "crossover3", "Adjust crossover 3", 8000.0f, 9000.0f } };

    // Flushing between the two moves writes intermediate values into the tree, as the timer would
    // mid-drag; they must still fold into a single step.
    for (const auto& c : cases)
    {
        const auto before = plain (c.id);
        display.mouseDown (mouseAt (display, handleX (c.k)));
        display.mouseDrag (mouseAt (display, Display::frequencyToX (c.to1, editorPlot)));
        flush();
        display.mouseDrag (mouseAt (display, Display::frequencyToX (c.to2, editorPlot)));
        flush();
        display.mouseUp (mouseAt (display, Display::frequencyToX (c.to2, editorPlot)));
        flush();

        EXPECT_EQ (processor.undoManager.getUndoDescription(), juce::String (c.name));
        ASSERT_TRUE (processor.undoManager.undo()) << c.name;
        EXPECT_EQ (plain (c.id), before) << c.name;
        // canUndo being false after one undo shows the intermediate writes made no steps of their
        // own.
        EXPECT_FALSE (processor.undoManager.canUndo()) << c.name << ": more than one step";

        // Clearing between cases keeps one crossover's step from being counted in the next.
        processor.undoManager.clearUndoHistory();
    }
}

TEST_F (CrossoverUndoTest, APressAndReleaseWithoutMovementLeavesNoUndoStep)
{
    display.mouseDown (mouseAt (display, handleX (1)));
    display.mouseUp (mouseAt (display, handleX (1)));
    flush();

    // A press released in place changes no value, so nothing is left to undo.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (CrossoverUndoTest, ADragAfterAnotherEditDoesNotJoinItsUndoStep)
{
    // The earlier edit gets its own transaction so the case can tell whether the drag starts a new
    // one or joins it.
    processor.undoManager.beginNewTransaction ("Earlier edit");
    setPlain ("mix", 0.5f);
    flush();

    drag (0, { Display::frequencyToX (300.0f, editorPlot) });
    flush();

    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Adjust crossover 1");
    // One undo must take back only the crossover change: mix stays at 0.5 while crossover 1
    // returns to 200 Hz.
    processor.undoManager.undo();
    EXPECT_EQ (plain ("mix"), 0.5f);
    EXPECT_EQ (plain ("crossover1"), 200.0f);
}

//==============================================================================
TEST_F (DisplayTest, ADragIsOneChangeGestureAroundItsValueChanges)
{
    // HostRecorder logs each begin, change and end of a parameter gesture as text.
    HostRecorder host (processor);

    display.mouseDown (mouseAt (display, handleX (2)));
    // The gesture begins at the press, before any value changes.
    EXPECT_EQ (host.events, juce::StringArray ("begin crossover3"));

    display.mouseDrag (mouseAt (display, Display::frequencyToX (6000.0f, editorPlot)));
    display.mouseDrag (mouseAt (display, Display::frequencyToX (7000.0f, editorPlot)));
    display.mouseUp (mouseAt (display, Display::frequencyToX (7000.0f, editorPlot)));

    // Each drag gives one change, and release closes the gesture, so one begin and one end
    // surround them.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin crossover3", "change crossover3", "change crossover3", "end crossover3" }));
}

TEST_F (DisplayTest, ClosingTheDisplayMidDragEndsTheHostsGesture)
{
    HostRecorder host (processor);
    // A second display, built without an analyzer, is destroyed while its drag is still open.
    auto closing = std::make_unique<Display> (processor.apvts, nullptr);
    closing->setBounds (display.getBounds());

    closing->mouseDown (mouseAt (*closing, handleX (1)));
    closing->mouseDrag (mouseAt (*closing, Display::frequencyToX (1500.0f, editorPlot)));
    closing.reset();

    // The destruction itself ends the gesture; otherwise the host would be left inside an open
    // one.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin crossover2", "change crossover2", "end crossover2" }));
}

TEST_F (DisplayTest, APressAwayFromTheHandlesTellsTheHostNothing)
{
    HostRecorder host (processor);
    display.mouseDown (mouseAt (display, 100.0f));
    display.mouseDrag (mouseAt (display, 600.0f));
    display.mouseUp (mouseAt (display, 600.0f));

    // A press that picks no handle begins no gesture, so the drag and release after it send
    // nothing.
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

//==============================================================================
TEST (FrequencyDisplayTexts, LabelsAndHelpTextsShowHertzBelowAKilohertzAndKilohertzFromThere)
{
    struct Case
    {
        int k;
        float hz;
        const char* label;
        const char* help;
    };

    // Labels show whole hertz below 1000 and kilohertz with two decimals from 1000; help texts use
    // one decimal and the one-based number k + 1. So 999 Hz stays in hertz, and 1234 Hz becomes
    // "1.23 kHz" and "1.2 kHz".
    const Case cases[] { { 0, 200.0f, "200 Hz", "Crossover 1 - 200 Hz" },
                         { 0, 20.0f, "20 Hz", "Crossover 1 - 20 Hz" },
                         { 1, 999.0f, "999 Hz", "Crossover 2 - 999 Hz" },
                         { 1, 1000.0f, "1.00 kHz", "Crossover 2 - 1.0 kHz" },
                         { 1, 1234.0f, "1.23 kHz", "Crossover 2 - 1.2 kHz" },
                         { 2, 5000.0f, "5.00 kHz", "Crossover 3 - 5.0 kHz" },
                         { 2, 20000.0f, "20.00 kHz", "Crossover 3 - 20.0 kHz" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Display::crossoverLabelText (c.hz), juce::String (c.label));
        EXPECT_EQ (Display::crossoverHelpText (c.k, c.hz), juce::String (c.help));
    }
}

TEST_F (DisplayTest, MovesOverAHandleSendItsHelpTextAndEveryOtherMoveAnEmptyOne)
{
    juce::StringArray texts;
    // Each move must send exactly one text, so the list is cleared before every case and compared
    // whole.
    display.onHelpText = [&] (const juce::String& text) { texts.add (text); };

    struct Case
    {
        const char* name;
        std::function<float()> x;
        const char* text;
        int hovered;
    };

    // The cases run in order: "away again" still sends an empty text though the hover did not
    // change, and "over crossover 2 again" repeats the help text. 9 px left of crossover 3 is
    // still inside the 10 px reach.
    const Case cases[] {
        { "over crossover 1", [&] { return handleX (0) + 4.0f; }, "Crossover 1 - 200 Hz", 0 },
        { "away", [] { return 100.0f; }, "", -1 },
        { "away again", [] { return 110.0f; }, "", -1 },
        { "over crossover 3", [&] { return handleX (2) - 9.0f; }, "Crossover 3 - 5.0 kHz", 2 },
        { "over crossover 2", [&] { return handleX (1); }, "Crossover 2 - 1.0 kHz", 1 },
        { "over crossover 2 again", [&] { return handleX (1) + 1.0f; }, "Crossover 2 - 1.0 kHz", 1 },
    };

    for (const auto& c : cases)
    {
        texts.clear();
        display.mouseMove (mouseAt (display, c.x()));

        EXPECT_EQ (texts, juce::StringArray (c.text)) << c.name;
        EXPECT_EQ (display.getHoveredCrossover(), c.hovered) << c.name;
        // The left-right resize cursor shows exactly when a handle is hovered.
        EXPECT_EQ (display.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor, c.hovered >= 0) << c.name;
    }
}

TEST_F (DisplayTest, AMoveRepaintsOnlyWhenItChangesWhichHandleIsHovered)
{
    struct Case
    {
        const char* name;
        std::function<float()> x;
        bool repaints;
    };

    // Repaints follow changes of the hovered index only: moving within crossover 1's reach, or
    // between two points away from all handles, asks for none.
    const Case cases[] {
        { "away", [] { return 100.0f; }, false },
        { "away again", [] { return 110.0f; }, false },
        { "onto crossover 1", [&] { return handleX (0) - 3.0f; }, true },
        { "along crossover 1", [&] { return handleX (0) + 3.0f; }, false },
        { "across to crossover 2", [&] { return handleX (1); }, true },
        { "off the handles", [] { return 900.0f; }, true },
    };

    // RepaintRecorder counts repaint requests on the display between clears.
    RepaintRecorder repaints (display);

    for (const auto& c : cases)
    {
        repaints.clear();
        display.mouseMove (mouseAt (display, c.x()));
        EXPECT_EQ (repaints.count() > 0, c.repaints) << c.name;
    }
}

TEST_F (DisplayTest, LeavingTheDisplayEndsTheHoverAndClearsTheHelpText)
{
    juce::StringArray texts;
    display.onHelpText = [&] (const juce::String& text) { texts.add (text); };
    // Hovering first gives the exit a hover to end.
    display.mouseMove (mouseAt (display, handleX (0)));
    texts.clear();

    display.mouseExit (mouseAt (display, -5.0f));

    // The exit sends a single empty text.
    EXPECT_EQ (texts, juce::StringArray (""));
    EXPECT_EQ (display.getHoveredCrossover(), -1);
    EXPECT_TRUE (display.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

TEST_F (DisplayTest, TheMouseHandlersWorkWithoutAHelpCallback)
{
    // onHelpText is left unset; the moves and exit must still update the hover without calling it.
    display.mouseMove (mouseAt (display, handleX (0)));
    display.mouseMove (mouseAt (display, 100.0f));
    display.mouseExit (mouseAt (display, 100.0f));

    EXPECT_EQ (display.getHoveredCrossover(), -1);
}

TEST_F (DisplayTest, TheNewHelpTextFollowsTheDraggedValue)
{
    juce::StringArray texts;
    display.onHelpText = [&] (const juce::String& text) { texts.add (text); };

    drag (0, { Display::frequencyToX (450.0f, editorPlot) });
    display.mouseMove (mouseAt (display, handleX (0)));

    // The drag sends no help text of its own: the only text comes from the move after it, carrying
    // the new 450 Hz value.
    EXPECT_EQ (texts, juce::StringArray ("Crossover 1 - 450 Hz"));
}

//==============================================================================
TEST (FrequencyDisplayLayout, LabelBoxesSitAboveTheirHandlesEightyPixelsApartInsideTheWidth)
{
    struct Case
    {
        const char* name;
        Crossovers crossovers;
        float width;
        std::array<float, 3> boxes;
    };

    // From the cases: a box's left edge is its handle's x minus 38, each box lies at least 80 px
    // right of the one before, and all stay between 0 and width minus 76.
    const auto x = [] (float hz) { return Display::frequencyToX (hz, editorPlot) - 38.0f; };

    // At 20 Hz the wanted edge is 20 - 38 = -18, held at 0, with the others at 80 and 160. At 20
    // kHz the last edge is held at 1040 - 76 = 964 and the others are pushed left to 884 and 804.
    // In 236 px the right limit is 160, so the boxes fit exactly at 0, 80 and 160.
    const Case cases[] {
        { "spread out", defaultCrossovers, 1040.0f, { x (200.0f), x (1000.0f), x (5000.0f) } },
        { "all at 20 Hz", { 20.0f, 20.0f, 20.0f }, 1040.0f, { 0.0f, 80.0f, 160.0f } },
        { "all at 20 kHz", { 20000.0f, 20000.0f, 20000.0f }, 1040.0f, { 804.0f, 884.0f, 964.0f } },
        { "two close together", { 200.0f, 210.0f, 5000.0f }, 1040.0f, { x (200.0f), x (200.0f) + 80.0f, x (5000.0f) } },
        { "all at 20 kHz in a narrow display", { 20000.0f, 20000.0f, 20000.0f }, 236.0f, { 0.0f, 80.0f, 160.0f } },
    };

    for (const auto& c : cases)
    {
        const auto boxes = Display::placeLabelBoxes (c.crossovers, editorPlot, c.width);

        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR (boxes[k], c.boxes[k], 1e-3f) << c.name << ", box " << k;
    }
}

TEST (FrequencyDisplayLayout, BandEmphasisDimsMutedAndSoloedOutBandsAndBrightensSoloedOnes)
{
    struct Case
    {
        const char* name;
        std::array<bool, 4> muted, soloed;
        std::array<float, 4> emphasis;
    };

    // Without a solo, every band is 1 unless muted (0.18). Any solo dims each unsoloed band to
    // 0.18 and raises soloed ones to 1.2, but a muted band stays at 0.18 even when soloed, so a
    // band both soloed and muted dims all four.
    const Case cases[] {
        { "none", {}, {}, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "band 2 soloed", {}, { false, false, true, false }, { 0.18f, 0.18f, 1.2f, 0.18f } },
        { "band 1 muted", { false, true, false, false }, {}, { 1.0f, 0.18f, 1.0f, 1.0f } },
        { "soloed and muted", { true, false, false, false }, { true, false, false, false }, { 0.18f, 0.18f, 0.18f, 0.18f } },
    };

    for (const auto& c : cases)
        for (int b = 0; b < 4; ++b)
            EXPECT_FLOAT_EQ (Display::emphasisFactor (b, c.muted, c.soloed), c.emphasis[(size_t) b]) << c.name << ", band " << b;
}

//==============================================================================
TEST_F (DisplayTest, BadgesCoverMutedAndSoloedOutColumnsAndMarkTheSoloedOne)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> switchedOn;
        std::array<bool, 4> covered;
    };

    // The band parameter IDs count from zero like the columns, so band2_solo leaves column 2
    // uncovered and band1_mute covers column 1.
    const Case cases[] {
        { "nothing switched", {}, { false, false, false, false } },
        { "band 2 soloed", { "band2_solo" }, { true, true, false, true } },
        { "band 1 muted", { "band1_mute" }, { false, true, false, false } },
        { "band 3 soloed and muted", { "band3_solo", "band3_mute" }, { true, true, true, true } },
    };

    // On the 0 dB grid line, above the badge text, in the middle of each column.
    const auto columnCentre = [this] (int b)
    {
        // Column edges are the plot's left edge, the three handles and the plot's right edge, so
        // column b spans edges b and b + 1.
        const float edges[] { 20.0f, handleX (0), handleX (1), handleX (2), 1020.0f };
        return juce::roundToInt ((edges[b] + edges[b + 1]) / 2.0f);
    };
    const auto gridRow = juce::roundToInt (Display::decibelsToY (0.0f, { 20.0f, 42.0f, 1000.0f, 114.0f }));
    const auto background = Kestrelon::Constants::kBackground;

    for (const auto& c : cases)
    {
        // Each case builds a fresh processor and display, so switches from the previous case don't
        // carry over.
        KestrelonProcessor owner;
        Display fresh (owner.apvts, nullptr);
        fresh.setBounds (0, 0, 1040, 176);

        for (auto* id : c.switchedOn)
            owner.apvts.getParameter (id)->setValueNotifyingHost (1.0f);

        fresh.advanceAnimation (0.016f);
        const auto image = KestrelonTest::paintedImage (fresh);

        // The grid line and the tint lift a column's red well above the background; the overlay,
        // the background's colour at 78 %, takes all but a few steps of that back.
        for (int b = 0; b < 4; ++b)
        {
            const auto lift = (int) image.getPixelAt (columnCentre (b), gridRow).getRed() - (int) background.getRed();
            // A red lift of 6 or less counts as covered.
            EXPECT_EQ (lift <= 6, c.covered[(size_t) b]) << c.name << ", band " << b << ", red above the background " << lift;
        }

        // Only the soloed case checks the mark's colour, on the plot's top row, y 42.
        if (juce::String (c.name) == "band 2 soloed")
        {
            const auto bar = image.getPixelAt (columnCentre (2), 42);
            // The expected colour stacks the column tint, at alpha 0.045 scaled by the soloed
            // emphasis 1.2, on the background and then the mark colour on top; each channel may
            // differ by 4.
            const auto expected = background.overlaidWith (Kestrelon::Constants::kBandColours[2].withAlpha (0.045f * 1.2f))
                                            .overlaidWith (juce::Colour (0xE6F59E0B));
            EXPECT_NEAR (bar.getRed(), expected.getRed(), 4);
            EXPECT_NEAR (bar.getGreen(), expected.getGreen(), 4);
            EXPECT_NEAR (bar.getBlue(), expected.getBlue(), 4);
        }
    }
}

TEST_F (DisplayTest, BadgeTextNeedsAColumnAtLeast54PixelsWide)
{
    struct Case
    {
        Crossovers crossovers;
        bool text;
    };

    // The muted second band spans 640 to 800 Hz (32 px) in the first case, 200 to 1000 Hz in the second.
    const Case cases[] { { { 640.0f, 800.0f, 1000.0f }, false }, { { 200.0f, 1000.0f, 5000.0f }, true } };

    // band1_mute covers the second column, between crossover 1 and crossover 2.
    setPlain ("band1_mute", 1.0f);

    for (const auto& c : cases)
    {
        setCrossovers (c.crossovers);
        const auto image = KestrelonTest::paintedImage (display);

        // The scan keeps 4 px inside each handle so the handle lines are left out, and covers rows
        // 52 to 64, where the badge text is looked for.
        const auto left = juce::roundToInt (handleX (0)) + 4;
        const auto right = juce::roundToInt (handleX (1)) - 4;
        const auto reference = image.getPixelAt (left, 60);
        auto uniform = true;

        for (int y = 52; y < 65; ++y)
            for (int x = left; x < right; ++x)
                uniform = uniform && image.getPixelAt (x, y) == reference;

        // Any pixel that differs from the one at (left, 60) counts as text; the 32 px column is
        // under the 54 px needed, while 200 to 1000 Hz spans about 233 px.
        EXPECT_EQ (! uniform, c.text) << c.crossovers[0];
    }
}

TEST_F (DisplayTest, AHoveredOrDraggedHandleIsDrawnActive)
{
    const juce::Colour accent (0xFF65DDCD), idle (0xFF1B232C);
    // Each call paints afresh, so the sampled pixel shows the state at that moment; y 99 falls on
    // the handle's grip.
    const auto gripPixel = [this] (int k)
    {
        const auto image = KestrelonTest::paintedImage (display);
        return image.getPixelAt (juce::roundToInt (handleX (k)), 99);
    };

    EXPECT_EQ (gripPixel (1), idle);

    // 5 px right of crossover 2 is within reach, so only that handle turns active.
    display.mouseMove (mouseAt (display, handleX (1) + 5.0f));
    EXPECT_EQ (gripPixel (1), accent);
    EXPECT_EQ (gripPixel (0), idle);

    // The hover is ended first so that only the drag can make crossover 1 active.
    display.mouseExit (mouseAt (display, -5.0f));
    display.mouseDown (mouseAt (display, handleX (0)));
    display.mouseDrag (mouseAt (display, Display::frequencyToX (2000.0f, editorPlot))); // held at 794 Hz, away from the pointer
    // handleX follows the held value, so the pixel is sampled at the handle, not at the pointer.
    EXPECT_EQ (gripPixel (0), accent);
    EXPECT_EQ (gripPixel (1), idle);

    display.mouseUp (mouseAt (display, 0.0f));
    // After release, with no hover left, the handle is drawn idle again.
    EXPECT_EQ (gripPixel (0), idle);
}

} // namespace
