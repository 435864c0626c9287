/*
 * Tests a footer driven by tick calls and an injected update source. It starts a check once on
 * tick 90, reads the report again on every query, shows a pointing hand over the notice only while
 * an update is available, and repaints only its own strip of the owner. StubChecker supplies the
 * source and counts reads and starts. The fixture installs the look and feel as the default and
 * resets it in its destructor.
 */
#include <editor/EditorFooter.h>
#include <editor/KestrelonLookAndFeel.h>

#include "support/JucePrinters.h"
#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

using namespace Kestrelon;
using KestrelonTest::RepaintRecorder;

namespace
{

/** Stands in for the update checker: a state set by the test and a count of started checks. */
struct StubChecker
{
    // The lambdas capture the checker. It is declared before the footer, so it outlives the footer
    // that holds them.
    EditorFooter::UpdateSource source()
    {
        return { [this] { ++reads; return report; }, [this] { ++starts; } };
    }

    EditorFooter::UpdateReport report;
    int reads = 0;
    int starts = 0;
};

class EditorFooterTest : public testing::Test
{
protected:
    EditorFooterTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        owner.setSize (1080, 624);
        owner.setVisible (true);
    }

    ~EditorFooterTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    void paint()
    {
        juce::Image image (juce::Image::ARGB, owner.getWidth(), owner.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        footer.paint (g);
    }

    KestrelonLookAndFeel lnf;
    juce::Component owner;
    StubChecker checker;
    EditorFooter footer { owner, checker.source() };
};

} // namespace

// Ticks 1 to 89 start nothing; ticks 90 to 200 have started exactly one check.
TEST_F (EditorFooterTest, StartsTheGivenCheckOnceOnItsNinetiethTick)
{
    for (int tick = 1; tick <= 200; ++tick)
    {
        footer.tick();
        ASSERT_EQ (checker.starts, tick < 90 ? 0 : 1) << "tick " << tick;
    }
}

TEST_F (EditorFooterTest, TheNoticeOfTheGivenStatusIsALinkWhileAnUpdateIsAvailable)
{
    // Inside the footer strip near the right edge, where the notice is drawn.
    const juce::Point<int> overNotice { 1030, 612 };
    checker.report = { UpdateStatus::updateAvailable, "1.2.0" };
    paint();

    EXPECT_GT (checker.reads, 0);
    EXPECT_TRUE (footer.cursorAt (overNotice) == juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE (footer.cursorAt ({ 500, 612 }) == juce::MouseCursor::NormalCursor);

    checker.report = { UpdateStatus::upToDate, {} };
    EXPECT_TRUE (footer.cursorAt (overNotice) == juce::MouseCursor::NormalCursor) << "the status is read again, not remembered";
}

TEST_F (EditorFooterTest, RepaintsOnlyItsStripOfTheOwnerAsTheGivenStatusChanges)
{
    RepaintRecorder repaints (owner);
    // The bottom 24 pixels of the 624-pixel-tall owner.
    const juce::Rectangle<int> strip { 0, 600, 1080, 24 };

    footer.tick();
    EXPECT_EQ (repaints.count(), 0u) << "idle, as before";

    checker.report.status = UpdateStatus::checking;
    footer.tick();
    footer.tick();
    // While checking, each tick repaints; a change to failed repaints once and then stays quiet.
    EXPECT_EQ (repaints.count(), 2u) << "the spinner turns on every tick";

    checker.report.status = UpdateStatus::failed;
    footer.tick();
    footer.tick();
    EXPECT_EQ (repaints.count(), 3u) << "once for the change, then nothing";

    for (const auto& area : repaints.getAreas())
        EXPECT_EQ (area, strip);
}
