/*
 * Tests the plugin editor as a host opens it, through its processor, covering child layout, panel
 * painting, the footer's texts and update status, the build text a footer click shows, the update
 * link's hit area, repaint economy, the spinner, the one update check per process, the output
 * meter and teardown order. Time is counted in direct calls to the editor's timerCallback, never
 * in real time. Footer pixels are compared against a reference drawn here with the same font and
 * colours. Each test sets the process-wide UpdateChecker's fields directly. A fixture member
 * routes HTTPS requests to a local listener that drops every connection, so a check that does
 * start fails without reaching the network.
 */
#include <editor/BandControlsComponent.h>
#include <editor/BodySectionComponent.h>
#include <editor/Constants.h>
#include <editor/FrequencyDisplayComponent.h>
#include <editor/GlobalControlsComponent.h>
#include <editor/KestrelonLookAndFeel.h>
#include <editor/LevelMeterComponent.h>
#include <editor/PluginEditor.h>
#include <engine/PluginProcessor.h>
#include <presets/PresetBrowserComponent.h>
#include <update/UpdateChecker.h>

#include "support/JucePrinters.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/PaintedImage.h"
#include "support/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

using namespace Kestrelon;
using KestrelonTest::RepaintRecorder;
using KestrelonTest::mouseAt;
using KestrelonTest::paintedImage;

namespace
{

constexpr int width = 1080;
constexpr int height = 624;
// The footer strip is the bottom 24 rows of the 1080 by 624 window, y 600 to 623. Pixel
// comparisons and expected repaint areas use exactly this rectangle.
const juce::Rectangle<int> footer { 0, 600, 1080, 24 };

// The left footer text when no help or build text replaces it.
const juce::String versionText = "Kestrelon v1.0.5";
// Adjacent string literals are joined, so KESTRELON_BUILD_ID must expand to a string literal for
// this to compile.
const juce::String buildText = "build: " KESTRELON_BUILD_ID;

/** Points the framework's HTTPS requests at a local port through curl's proxy setting (which curl
    takes from the environment), so that an update check started here never goes out to the network.
    Whoever connects is dropped, which fails the request at once. */
class OfflineRequests
{
public:
    OfflineRequests()
    {
        // Port 0 lets the system choose a free port, and getBoundPort reads that choice back for
        // the proxy URL.
        EXPECT_TRUE (listener.createListener (0, "127.0.0.1"));
        const auto proxy = "http://127.0.0.1:" + juce::String (listener.getBoundPort());

        // Old values are saved before anything is overwritten, so the destructor can put back
        // exactly what the process had.
        for (auto* name : { "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY" })
        {
            const auto* value = std::getenv (name);
            // nullopt records that the variable was absent, so the destructor unsets it instead of
            // setting it to an empty value.
            saved.push_back ({ name, value != nullptr ? std::optional<std::string> (value) : std::nullopt });
        }

        setenv ("https_proxy", proxy.toRawUTF8(), 1);
        setenv ("HTTPS_PROXY", proxy.toRawUTF8(), 1);
        // Clearing no_proxy leaves no host exempt from the proxy, so local requests also go
        // through the listener.
        unsetenv ("no_proxy");
        unsetenv ("NO_PROXY");
    }

    // Restores the saved variables, setting those that had values and unsetting those that were
    // absent.
    ~OfflineRequests()
    {
        for (const auto& [name, value] : saved)
        {
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        }
    }

    /** Accepts and closes the connections waiting now; returns how many were dropped so far. */
    int dropConnections()
    {
        // A timeout of 0 polls without blocking, and 1 means a connection is waiting. The loop
        // drains every pending one, and the unique_ptr deletes each accepted socket at the end of
        // the statement, which closes it.
        while (listener.waitUntilReady (true, 0) == 1)
            if (std::unique_ptr<juce::StreamingSocket> (listener.waitForNextConnection()) != nullptr)
                ++dropped;

        // The count is cumulative over every call, so a test can check the total number of
        // requests made since construction.
        return dropped;
    }

private:
    juce::StreamingSocket listener;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    // Total connections accepted and closed during this object's life.
    int dropped = 0;
};

UpdateChecker& checker()
{
    // A single checker shared by every editor and every test in the process, so its state carries
    // over from one test to the next unless reset.
    return UpdateChecker::getInstance();
}

UpdateStatus checkerStatus()
{
    // The status is held as an atomic int and is cast back to the enum here.
    return static_cast<UpdateStatus> (checker().status.load());
}

// True when a test put `checking` in place by hand. TearDown then skips waiting for a status
// change that no request will ever make.
bool checkingSetByHand = false; // no thread to wait for

/** Puts the process-wide checker in a state as if a check had run that far. Starting a check
    stays possible only where a test says so. */
void setCheckerState (UpdateStatus status, const juce::String& latestVersion = {}, bool checkStarted = true)
{
    checkingSetByHand = status == UpdateStatus::checking;
    checker().latestVersion = latestVersion;
    // With checkStarted true, which is the default, an editor's request to start a check finds one
    // already started, and no request goes out.
    checker().checkStarted = checkStarted;
    checker().status = static_cast<int> (status);
}

/** An editor as the host gets it: created by its processor. */
struct OpenEditor
{
    // The processor member is declared before the holder, so the editor is destroyed before the
    // processor it was created by.
    OpenEditor() : editorHolder (processor.createEditorIfNeeded())
    {
        editor = dynamic_cast<KestrelonEditor*> (editorHolder.get());
        EXPECT_NE (editor, nullptr);
        // Made visible so that closing it shows up as a visibility change, which the
        // teardown-order test records as "hide editor".
        editor->setVisible (true);
    }

    // Calls the editor's timer callback directly, so every count of ticks in these tests is exact
    // and no timer needs to run.
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            editor->timerCallback();
    }

    KestrelonProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder;
    KestrelonEditor* editor = nullptr;
};

// Returns the one direct child of the given type. Both a duplicate and a missing child are
// recorded as test failures.
template <typename Child>
Child* findChild (juce::Component& parent)
{
    Child* found = nullptr;

    for (auto* child : parent.getChildren())
    {
        if (auto* c = dynamic_cast<Child*> (child))
        {
            EXPECT_EQ (found, nullptr) << "more than one child of this type";
            found = c;
        }
    }

    EXPECT_NE (found, nullptr);
    return found;
}

juce::Font footerFont()
{
    // Must match the font the editor draws its footer with, or the reference image would differ
    // from the real one pixel for pixel.
    return KestrelonLookAndFeel::getMainFont (12.0f);
}

int textWidth (const juce::String& text)
{
    // Rounded up to whole pixels. A measured width of 123.4 gives 124.
    return (int) std::ceil (footerFont().getStringWidthFloat (text));
}

/** What the footer should show: the texts, drawn on the background as one line each in the
    footer's font, the left one into the space the status text leaves it. */
struct ExpectedFooter
{
    juce::String left;
    juce::String status = {};
    juce::Colour statusColour = {};
    // The status text is right-justified to end here. The checking case moves it to 1012, which
    // leaves room for the spinner.
    int statusRightEdge = 1040;
    // With the checking case's edge of 1012 and gap of 48, the left area ends 20 pixels before the
    // status text, the same spacing as the defaults give.
    int statusGap = 20; // between the left text's area and the status text
};

juce::Image drawExpectedFooter (const ExpectedFooter& expected)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The whole image is filled, but only the footer rows are ever compared.
    g.fillAll (Constants::kBackground);
    g.setFont (footerFont());

    // The left text area starts at x 40 and is 1000 wide, so it ends at 1040 when there is no
    // status text.
    auto leftWidth = 1000;

    if (expected.status.isNotEmpty())
    {
        // For example, a status 150 wide leaves 1000 - 150 - 20 = 830, so the left area spans 40
        // to 870 while the status fills 890 to 1040. jmax keeps the width from going negative when
        // the status text is very wide.
        leftWidth = juce::jmax (0, leftWidth - textWidth (expected.status) - expected.statusGap);
        g.setColour (expected.statusColour);
        // The status text's box starts at x 0, so right justification alone places it.
        g.drawText (expected.status, juce::Rectangle<float> (0.0f, 600.0f, (float) expected.statusRightEdge, 24.0f),
                    juce::Justification::centredRight, false);
    }

    g.setColour (Constants::kDimText);
    g.drawText (expected.left, juce::Rectangle<float> (40.0f, 600.0f, (float) leftWidth, 24.0f),
                juce::Justification::centredLeft, false);
    return image;
}

/** Empty when the footer strips match outside the ignored area; else how they differ. */
juce::String footerDifference (const juce::Image& actual, const juce::Image& expected, juce::Rectangle<int> ignored = {})
{
    int count = 0;
    juce::String first;

    // Counts every differing pixel row by row and records the first one found, so a failure
    // message shows both the extent and a concrete example.
    for (int y = footer.getY(); y < footer.getBottom(); ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // A default, empty rectangle contains no point, so without an ignored area every
            // footer pixel is compared.
            if (ignored.contains (x, y) || actual.getPixelAt (x, y) == expected.getPixelAt (x, y))
                continue;

            if (count++ == 0)
                first = "first at " + juce::String (x) + ", " + juce::String (y) + ": "
                      + actual.getPixelAt (x, y).toDisplayString (true) + " instead of "
                      + expected.getPixelAt (x, y).toDisplayString (true);
        }
    }

    // An empty string on a match lets tests compare against an empty String, so gtest prints this
    // message when the images differ.
    return count == 0 ? juce::String() : juce::String (count) + " pixels differ, " + first;
}

/** The x range of the footer's painted text, over the columns from `from` to `to`. */
juce::Range<int> inkColumns (const juce::Image& image, int from, int to)
{
    // A column counts as inked if any footer row in it differs from the background. The result is
    // half-open, so ink in columns 41 to 150 gives the range 41 to 151, and no ink gives an empty
    // range.
    int left = -1, right = -1;

    for (int x = from; x < to; ++x)
        for (int y = footer.getY(); y < footer.getBottom(); ++y)
            if (image.getPixelAt (x, y) != Constants::kBackground)
            {
                if (left < 0)
                    left = x;
                right = x + 1;
                // One differing pixel settles the column, so the rest of its rows are skipped.
                break;
            }

    return left < 0 ? juce::Range<int>() : juce::Range<int> (left, right);
}

class EditorTest : public ::testing::Test
{
protected:
    // Every test starts idle, with checkStarted true, so no real check can begin unless a test
    // clears that flag itself.
    void SetUp() override { setCheckerState (UpdateStatus::idle); }

    // The `offline` member outlives TearDown, so the environment is restored only after any check
    // a test started has ended.
    void TearDown() override
    {
        // A check a test started must be over before the requests may go online again.
        if (! checkingSetByHand)
            KestrelonTest::pumpMessagesUntil ([this] { offline.dropConnections(); return checkerStatus() != UpdateStatus::checking; }, 10000);

        // Leaves the shared checker idle for whichever test runs next.
        setCheckerState (UpdateStatus::idle);
    }

    // Constructed before SetUp, which routes every request from the test through the dropping
    // listener.
    OfflineRequests offline;
};

} // namespace

//==============================================================================
TEST_F (EditorTest, ChildrenGetTheirRectanglesAtTheFixedSize)
{
    OpenEditor open;
    auto& editor = *open.editor;

    EXPECT_EQ (editor.getLocalBounds(), juce::Rectangle<int> (0, 0, width, height));
    EXPECT_FALSE (editor.isResizable());

    struct Case
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
        const char* name;
    };

    // Listed in the order the editor is expected to add its children, which the index check in the
    // loop below relies on.
    const Case cases[] {
        { findChild<PresetBrowserComponent> (editor), { 20, 0, 1040, 60 }, "preset bar" },
        { findChild<GlobalControlsComponent> (editor), { 547, 480, 469, 112 }, "global controls" },
        { findChild<LevelMeterComponent> (editor), { 1016, 510, 32, 70 }, "output meter" },
        { findChild<FrequencyDisplayComponent> (editor), { 20, 68, 1040, 176 }, "frequency display" },
        { findChild<BandControlsComponent> (editor), { 20, 256, 1040, 204 }, "band controls" },
        { findChild<BodySectionComponent> (editor), { 20, 480, 513, 112 }, "body section" },
    };

    // Exactly six, so no other child component exists beside the listed ones.
    ASSERT_EQ (editor.getNumChildComponents(), 6);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        ASSERT_NE (cases[i].child, nullptr) << cases[i].name;
        EXPECT_EQ (cases[i].child->getBounds(), cases[i].bounds) << cases[i].name;
        EXPECT_EQ (editor.getChildComponent ((int) i), cases[i].child) << cases[i].name << " is added in its turn";
        EXPECT_TRUE (cases[i].child->isVisible()) << cases[i].name;
    }
}

TEST_F (EditorTest, PaintsTheBackgroundAndTheTwoBottomPanels)
{
    OpenEditor open;
    const auto image = paintedImage (*open.editor);

    // The body panel fills x 20 to 532 and y 480 to 591. The global panel fills x 547 to 1059, so
    // it reaches past the global controls' right edge at 1016 and lies behind the meter.
    const auto background = Constants::kBackground;
    const auto panel = Constants::kPanel;

    struct Probe
    {
        int x, y;
        juce::Colour expected;
        const char* what;
    };

    // Panel edges are probed half-way along, away from the rounded corners.
    const Probe probes[] {
        { 5, 5, background, "window" },
        { 540, 300, background, "behind the band controls" },
        { 20, 536, panel, "body panel, left edge" },      { 19, 536, background, "left of the body panel" },
        { 532, 536, panel, "body panel, right edge" },    { 533, 536, background, "gap between the panels" },
        { 276, 480, panel, "body panel, top edge" },      { 276, 479, background, "above the body panel" },
        { 276, 591, panel, "body panel, bottom edge" },   { 276, 592, background, "below the body panel" },
        { 546, 536, background, "gap between the panels" }, { 547, 536, panel, "global panel, left edge" },
        { 1059, 536, panel, "global panel, right edge" }, { 1060, 536, background, "right of the global panel" },
        { 800, 480, panel, "global panel, top edge" },    { 800, 591, panel, "global panel, bottom edge" },
        { 1030, 540, panel, "global panel behind the meter" },
        { 20, 480, background, "rounded corner" },
        { 300, 610, background, "footer" },
    };

    // Each probe reads one pixel of a single paint of the whole editor.
    for (const auto& p : probes)
        EXPECT_EQ (image.getPixelAt (p.x, p.y), p.expected) << p.what << " at " << p.x << ", " << p.y;
}

//==============================================================================
TEST_F (EditorTest, FooterShowsWhatTheStateCallsFor)
{
    // About 235 characters, far wider than the space a status text leaves. This checks that the
    // left text stays inside its reduced area.
    const auto longHelp = juce::String ("Drive - ") + juce::String::repeatedString ("a long description ", 12);

    struct Case
    {
        const char* name;
        UpdateStatus status;
        juce::String latestVersion;
        int ticks;
        juce::String help;
        bool clickInFooter;
        ExpectedFooter expected;
    };

    // The status-free cases show only the left text, even failed and an upToDate status seen
    // before any tick. The checking case uses the 1012 edge and the 48 gap.
    const Case cases[] {
        { "idle", UpdateStatus::idle, {}, 1, {}, false, { versionText } },
        { "failed", UpdateStatus::failed, {}, 1, {}, false, { versionText } },
        { "help text", UpdateStatus::idle, {}, 1, "Tilt - Shift tonal balance dark/bright", false,
          { "Tilt - Shift tonal balance dark/bright" } },
        { "build text after a click", UpdateStatus::idle, {}, 1, {}, true, { buildText } },
        { "help text over the build text", UpdateStatus::idle, {}, 1, "Air - Presence", true, { "Air - Presence" } },
        { "up to date", UpdateStatus::upToDate, {}, 1, {}, false,
          { versionText, "Plugin is up to date", Constants::kDimText } },
        { "up to date, before any tick", UpdateStatus::upToDate, {}, 0, {}, false, { versionText } },
        { "update available", UpdateStatus::updateAvailable, "1.2.0", 1, {}, false,
          { versionText, "Update available: v1.2.0", Constants::kAccent } },
        { "long help text beside a status", UpdateStatus::updateAvailable, "1.2.0", 1, longHelp, false,
          { longHelp, "Update available: v1.2.0", Constants::kAccent } },
        { "checking", UpdateStatus::checking, {}, 1, {}, false,
          { versionText, "Checking for updates...", Constants::kFaintText, 1012, 48 } },
    };

    // The spinner is drawn only while checking, and the reference draws none, so its area is left
    // out of the comparison.
    const juce::Rectangle<int> spinner { 1016, 603, 17, 18 };

    for (const auto& c : cases)
    {
        // Set before the editor exists, so its first tick already finds the state.
        setCheckerState (c.status, c.latestVersion);
        OpenEditor open;

        // The click comes before the ticks and the help text, so the case with help over build
        // text shows that help text takes priority over a build text already showing.
        if (c.clickInFooter)
            open.editor->mouseDown (mouseAt (*open.editor, { 300, 610 }));

        open.tick (c.ticks);

        if (c.help.isNotEmpty())
            findChild<BodySectionComponent> (*open.editor)->onHelpText (c.help);

        const auto image = paintedImage (*open.editor);
        // The case name is attached, so a failure names its row.
        EXPECT_EQ (footerDifference (image, drawExpectedFooter (c.expected), spinner), juce::String()) << c.name;
    }
}

TEST_F (EditorTest, VersionTextIsLeftJustifiedFromFortyPixels)
{
    OpenEditor open;
    // In the idle state the version text is the only ink in the footer.
    const auto ink = inkColumns (paintedImage (*open.editor), 0, width);

    // Allows up to two blank columns at the start of the first glyph, and up to three pixels
    // between the inked width and the measured text width.
    EXPECT_GE (ink.getStart(), 40);
    EXPECT_LE (ink.getStart(), 42);
    EXPECT_NEAR (ink.getLength(), textWidth (versionText), 3);
}

TEST_F (EditorTest, StatusTextsEndAtTheirRightEdges)
{
    struct Case
    {
        UpdateStatus status;
        juce::String latestVersion;
        int rightEdge;
        int scanTo; // short of the spinner, which starts at 1018
    };

    const Case cases[] {
        { UpdateStatus::upToDate, {}, 1040, width },
        { UpdateStatus::updateAvailable, "2.0.1", 1040, width },
        { UpdateStatus::checking, {}, 1012, 1016 },
    };

    for (const auto& c : cases)
    {
        setCheckerState (c.status, c.latestVersion);
        OpenEditor open;
        open.tick();

        // The scan starts at mid-width, past the short version text on the left, so only the
        // status text is measured.
        const auto ink = inkColumns (paintedImage (*open.editor), width / 2, c.scanTo);
        EXPECT_LE (ink.getEnd(), c.rightEdge) << static_cast<int> (c.status);
        // The last inked column must end within two pixels of the status text's right edge.
        EXPECT_GE (ink.getEnd(), c.rightEdge - 2) << static_cast<int> (c.status);
    }
}

TEST_F (EditorTest, EveryPanelsHelpTextReplacesTheFooterTextUntilAnEmptyOneComes)
{
    OpenEditor open;
    auto& editor = *open.editor;

    struct Case
    {
        // A pointer to each panel's callback member, so one loop can both check that the editor
        // set it and call it.
        std::function<void (const juce::String&)>* onHelpText;
        juce::String text;
    };

    const Case cases[] {
        { &findChild<PresetBrowserComponent> (editor)->onHelpText, "Save - Save the current settings as a preset" },
        { &findChild<GlobalControlsComponent> (editor)->onHelpText, "Mix - Blend between dry and processed signal" },
        { &findChild<FrequencyDisplayComponent> (editor)->onHelpText, "Crossover 2 - 1.20 kHz" },
        { &findChild<BandControlsComponent> (editor)->onHelpText, "Low Mid Drive - Amount of saturation" },
        { &findChild<BodySectionComponent> (editor)->onHelpText, "Tilt - Shift tonal balance dark/bright" },
    };

    // Records only repaints of the editor itself, so the check below shows that a help text
    // repaints the footer and nothing else.
    RepaintRecorder repaints (editor);

    for (const auto& c : cases)
    {
        ASSERT_TRUE (*c.onHelpText) << c.text;

        repaints.clear();
        (*c.onHelpText) (c.text);
        EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ c.text })), juce::String()) << c.text;
        // Exactly one repaint, of the footer strip, per help text.
        EXPECT_EQ (repaints.getAreas(), std::vector<juce::Rectangle<int>> { footer }) << c.text;

        (*c.onHelpText) ({});
        // Sending an empty text restores the version text for every panel.
        EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ versionText })), juce::String()) << c.text;
    }
}

TEST_F (EditorTest, HelpTextLeavingDuringTheBuildTextBringsBackTheBuildText)
{
    OpenEditor open;
    auto& editor = *open.editor;

    // A footer click with no ticks after it, so the build text's 90 ticks have not run out when
    // the help text leaves.
    editor.mouseDown (mouseAt (editor, { 300, 612 }));
    findChild<GlobalControlsComponent> (editor)->onHelpText ("Input - Gain before processing");
    findChild<GlobalControlsComponent> (editor)->onHelpText ({});

    EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ buildText })), juce::String());
}

//==============================================================================
TEST_F (EditorTest, AFooterClickShowsTheBuildTextForNinetyTicks)
{
    OpenEditor open;
    auto& editor = *open.editor;
    RepaintRecorder repaints (editor);

    // y 600 is the footer's first row. The click alone repaints the footer before any tick.
    editor.mouseDown (mouseAt (editor, { 700, 600 }));
    EXPECT_EQ (repaints.getAreas(), std::vector<juce::Rectangle<int>> { footer });

    // After 89 ticks the build text is still showing, and the 90th tick ends it.
    open.tick (89);
    EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ buildText })), juce::String()) << "after 89 ticks";

    repaints.clear();
    open.tick();
    EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ versionText })), juce::String()) << "after 90 ticks";
    EXPECT_EQ (repaints.getAreas(), std::vector<juce::Rectangle<int>> { footer }) << "the tick that ends it repaints the footer";
}

TEST_F (EditorTest, ASecondClickRestartsTheNinetyTicks)
{
    OpenEditor open;
    auto& editor = *open.editor;

    // y 623 is the footer's last row.
    editor.mouseDown (mouseAt (editor, { 10, 623 }));
    open.tick (60);
    editor.mouseDown (mouseAt (editor, { 10, 623 }));
    // The second click restarts the count: 60 + 89 = 149 ticks after the first click the build
    // text still shows, and only the 90th tick after the second click ends it.
    open.tick (89);
    EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ buildText })), juce::String());

    open.tick();
    EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ versionText })), juce::String());
}

TEST_F (EditorTest, OnlyAClickInTheFooterStripShowsTheBuildText)
{
    struct Case
    {
        int y;
        bool showsBuild;
    };

    // Rows 599 and 600 sit on either side of the footer's top edge, and 623 is its last row.
    const Case cases[] { { 0, false }, { 300, false }, { 599, false }, { 600, true }, { 623, true } };

    for (const auto& c : cases)
    {
        OpenEditor open;
        auto& editor = *open.editor;
        RepaintRecorder repaints (editor);

        editor.mouseDown (mouseAt (editor, { 540, c.y }));

        const auto expected = c.showsBuild ? buildText : versionText;
        EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ expected })), juce::String()) << "y " << c.y;
        // A click outside the footer triggers no repaint at all.
        EXPECT_EQ (repaints.count(), c.showsBuild ? 1u : 0u) << "y " << c.y;
    }
}

//==============================================================================
TEST_F (EditorTest, TheUpdateNoticeIsALinkExactlyAsWideAsItsText)
{
    const juce::String notice = "Update available: v1.2.0";
    setCheckerState (UpdateStatus::updateAvailable, "1.2.0");

    OpenEditor open;
    auto& editor = *open.editor;

    editor.mouseMove (mouseAt (editor, { 1030, 612 }));
    // The status already says updateAvailable, but the link area only exists once the notice has
    // been painted.
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::NormalCursor) << "no link before the notice is painted";

    // The image is discarded, and the call is made only for the painting it causes.
    paintedImage (editor);

    // The notice is right-justified to end at 1040, so the link spans from 1040 minus the text
    // width up to 1039. A width of 150 gives 890 to 1039.
    const auto left = 1040 - textWidth (notice);

    struct Case
    {
        int x, y;
        bool overLink;
    };

    // Each case sits just on one side of a link edge, left, right, top or bottom, plus one point
    // far to the left.
    const Case cases[] {
        { left, 612, true },  { left - 1, 612, false }, { 1039, 612, true }, { 1040, 612, false },
        { 1030, 600, true },  { 1030, 599, false },     { 1030, 623, true }, { 500, 612, false },
    };

    for (const auto& c : cases)
    {
        editor.mouseMove (mouseAt (editor, { c.x, c.y }));
        const auto expected = c.overLink ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
        EXPECT_TRUE (editor.getMouseCursor() == expected) << c.x << ", " << c.y;
    }
}

TEST_F (EditorTest, TheLinkIsOnlyALinkWhileTheStatusSaysSo)
{
    setCheckerState (UpdateStatus::updateAvailable, "1.2.0");
    OpenEditor open;
    auto& editor = *open.editor;
    paintedImage (editor);

    // Changed after painting, with no tick or repaint, so the link area from that paint is still
    // in place.
    checker().status = static_cast<int> (UpdateStatus::upToDate);

    editor.mouseMove (mouseAt (editor, { 1030, 612 }));
    // The status no longer says updateAvailable, so the old link area gives no pointing cursor.
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::NormalCursor);

    // With the link gone, a click at that point is handled as an ordinary footer click.
    editor.mouseDown (mouseAt (editor, { 1030, 612 })); // where the notice was: an ordinary footer click
    EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ buildText })), juce::String());

    // That paint drew no notice and so left no link, whatever the status says afterwards.
    checker().status = static_cast<int> (UpdateStatus::updateAvailable);
    editor.mouseMove (mouseAt (editor, { 1030, 612 }));
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

TEST_F (EditorTest, AClickBesideTheUpdateNoticeShowsTheBuildText)
{
    const juce::String notice = "Update available: v1.2.0";
    setCheckerState (UpdateStatus::updateAvailable, "1.2.0");
    OpenEditor open;
    auto& editor = *open.editor;
    paintedImage (editor);

    // One pixel left of the link, so the click lands in the footer but outside the notice.
    editor.mouseDown (mouseAt (editor, { 1040 - textWidth (notice) - 1, 612 }));
    // The build text replaces only the left text, and the notice stays beside it.
    EXPECT_EQ (footerDifference (paintedImage (editor), drawExpectedFooter ({ buildText, notice, Constants::kAccent })),
               juce::String());
}

//==============================================================================
TEST_F (EditorTest, TicksRepaintTheFooterOnlyWhenItChanges)
{
    struct Case
    {
        UpdateStatus status;
        std::vector<bool> repaintOnTicks; // ticks 1, 2, 3
    };

    // Idle never repaints. Checking and upToDate repaint on each of the first three ticks.
    // updateAvailable and failed repaint only on the first tick that sees them.
    const Case cases[] {
        { UpdateStatus::idle, { false, false, false } },
        { UpdateStatus::checking, { true, true, true } },
        { UpdateStatus::upToDate, { true, true, true } },
        { UpdateStatus::updateAvailable, { true, false, false } },
        { UpdateStatus::failed, { true, false, false } },
    };

    for (const auto& c : cases)
    {
        // Every case gets the same version, but only updateAvailable shows it.
        setCheckerState (c.status, "1.2.0");
        OpenEditor open;
        // Attached after construction, so only repaints caused by ticks are counted.
        RepaintRecorder repaints (*open.editor);

        for (size_t tick = 0; tick < c.repaintOnTicks.size(); ++tick)
        {
            repaints.clear();
            open.tick();

            const auto expected = c.repaintOnTicks[tick] ? std::vector<juce::Rectangle<int>> { footer }
                                                         : std::vector<juce::Rectangle<int>> {};
            EXPECT_EQ (repaints.getAreas(), expected) << "status " << static_cast<int> (c.status) << ", tick " << tick + 1;
        }
    }
}

TEST_F (EditorTest, UpToDateIsShownFromTheTickThatSeesItFor89Ticks)
{
    const ExpectedFooter upToDate { versionText, "Plugin is up to date", Constants::kDimText };
    const ExpectedFooter nothing { versionText };

    OpenEditor open;
    // Five idle ticks show nothing, so the later change is the first status the editor sees.
    open.tick (5);
    EXPECT_EQ (footerDifference (paintedImage (*open.editor), drawExpectedFooter (nothing)), juce::String());

    // Written directly mid-life, as a finishing check would, without resetting the other fields.
    checker().status = static_cast<int> (UpdateStatus::upToDate);
    open.tick();
    EXPECT_EQ (footerDifference (paintedImage (*open.editor), drawExpectedFooter (upToDate)), juce::String()) << "first tick";

    // The first tick plus 88 more makes 89 ticks of the up-to-date text, and the 90th tick clears
    // it.
    open.tick (88);
    EXPECT_EQ (footerDifference (paintedImage (*open.editor), drawExpectedFooter (upToDate)), juce::String()) << "89 ticks";

    RepaintRecorder repaints (*open.editor);
    open.tick();
    EXPECT_EQ (footerDifference (paintedImage (*open.editor), drawExpectedFooter (nothing)), juce::String()) << "90 ticks";
    EXPECT_EQ (repaints.count(), 1u) << "the tick that ends it repaints";

    repaints.clear();
    // With the status still upToDate, later ticks repaint nothing: the message is shown once, not
    // again.
    open.tick (10);
    EXPECT_EQ (repaints.count(), 0u) << "then the footer rests";
}

TEST_F (EditorTest, AnEditorOpenedAfterTheCheckShowsItsResult)
{
    setCheckerState (UpdateStatus::upToDate);

    {
        OpenEditor first;
        // 120 ticks runs the first editor's display of the result well past its end.
        first.tick (120);
    }

    OpenEditor second;
    second.tick();
    // A new editor shows the result again from its own first tick, so the 89-tick display is
    // counted per editor, not per process.
    EXPECT_EQ (footerDifference (paintedImage (*second.editor),
                                 drawExpectedFooter ({ versionText, "Plugin is up to date", Constants::kDimText })),
               juce::String());

    second.tick (89);
    EXPECT_EQ (footerDifference (paintedImage (*second.editor), drawExpectedFooter ({ versionText })), juce::String());
}

TEST_F (EditorTest, TheSpinnerTurnsAFixedStepPerTickAroundItsCentre)
{
    setCheckerState (UpdateStatus::checking);
    OpenEditor open;

    // Pixels on the ring of radius 5 around (1024, 612), one per quarter, half-way between the axes.
    struct Quarters
    {
        bool upperRight, lowerRight, lowerLeft, upperLeft;
    };

    // Paints afresh on each call, so each result reflects the ticks run so far.
    const auto quartersLit = [&open]
    {
        const auto image = paintedImage (*open.editor);
        const auto lit = [&image] (int x, int y) { return image.getPixelAt (x, y) != Constants::kBackground; };
        // Measured from pixel centres, each probe is 3.5 pixels from (1024, 612) on both axes,
        // about 4.95 away at 45 degrees, which is inside the stroke.
        return Quarters { lit (1027, 608), lit (1027, 615), lit (1020, 615), lit (1020, 608) };
    };

    // Three quarters of a turn, clockwise from twelve o'clock: the gap is in the upper left.
    auto q = quartersLit();
    EXPECT_TRUE (q.upperRight && q.lowerRight && q.lowerLeft);
    EXPECT_FALSE (q.upperLeft);

    {
        // The ring's stroke lies between radius 4.25 and 5.75; a pixel further out in any direction stays clear.
        const auto image = paintedImage (*open.editor);

        // These pixels' centres are about 4.5 from the centre, inside the stroke. The outside set
        // below is 6.5 away, beyond 5.75.
        for (auto [x, y] : { std::pair (1028, 612), std::pair (1019, 612), std::pair (1024, 616), std::pair (1024, 607) })
            EXPECT_NE (image.getPixelAt (x, y), Constants::kBackground) << "on the ring at " << x << ", " << y;

        for (auto [x, y] : { std::pair (1030, 612), std::pair (1017, 612), std::pair (1024, 618), std::pair (1024, 605) })
            EXPECT_EQ (image.getPixelAt (x, y), Constants::kBackground) << "outside the ring at " << x << ", " << y;
    }

    // 10 ticks of 0.15 radians turn the arc about 86 degrees clockwise, moving the gap from the
    // upper-left quarter to the upper-right.
    open.tick (10); // 1.5 radians: the gap is now in the upper right
    q = quartersLit();
    EXPECT_FALSE (q.upperRight);
    EXPECT_TRUE (q.lowerRight && q.lowerLeft && q.upperLeft);

    // 21 ticks in all make 3.15 radians, just past half a turn, so the gap now spans the
    // lower-right probe at 135 degrees.
    open.tick (11); // 3.15 radians in all, half a turn: the gap is in the lower right
    q = quartersLit();
    EXPECT_FALSE (q.lowerRight);
    EXPECT_TRUE (q.upperRight && q.lowerLeft && q.upperLeft);

    EXPECT_EQ (paintedImage (*open.editor).getPixelAt (1024, 612), Constants::kBackground) << "the centre stays clear";
}

//==============================================================================
TEST_F (EditorTest, TheUpdateCheckStartsOnTheNinetiethTickOfAnEditorThatStaysOpen)
{
    // checkStarted false is the only setting under which an editor's request actually starts a
    // check.
    setCheckerState (UpdateStatus::idle, {}, false);

    {
        OpenEditor closedEarly;
        // One tick short of the request, then destroyed.
        closedEarly.tick (89);
    }

    EXPECT_FALSE (checker().checkStarted) << "an editor closed before its 90th tick starts nothing";

    OpenEditor open;
    open.tick (89);
    // The count does not carry over from the closed editor.
    EXPECT_FALSE (checker().checkStarted) << "the next editor counts from 90 again";
    EXPECT_EQ (checkerStatus(), UpdateStatus::idle);

    open.tick();
    EXPECT_TRUE (checker().checkStarted);
    // The request fails as soon as the listener drops it, so the status may already be failed
    // here.
    EXPECT_NE (checkerStatus(), UpdateStatus::idle) << "checking, or already over";

    // Its request reaches our stand-in proxy, which drops it; a later editor's 90th tick starts nothing new.
    ASSERT_TRUE (KestrelonTest::pumpMessagesUntil ([this] { offline.dropConnections(); return checkerStatus() == UpdateStatus::failed; }, 10000));
    // Exactly one connection across the whole test, so only one request was made. The wait above
    // already passed, so TearDown's own wait ends at once.
    EXPECT_EQ (offline.dropConnections(), 1);

    OpenEditor later;
    // With the check over and checkStarted set, a later editor's 90th tick leaves the failed
    // status in place.
    later.tick (90);
    EXPECT_EQ (checkerStatus(), UpdateStatus::failed);
}

TEST_F (EditorTest, AnEditorAsksForTheCheckOnlyOnce)
{
    OpenEditor open;
    open.tick (90); // asks, but a check has already been started in this process

    // Cleared after this editor has already asked once. The 200 further ticks below show it never
    // asks a second time.
    checker().checkStarted = false;
    open.tick (200);

    EXPECT_FALSE (checker().checkStarted);
    EXPECT_EQ (checkerStatus(), UpdateStatus::idle);
}

//==============================================================================
TEST_F (EditorTest, TheOutputMeterFollowsTheProcessorsOutputLevels)
{
    OpenEditor open;
    // Prepares for 48 kHz with blocks of 512 samples.
    open.processor.prepareToPlay (48000.0, 512);

    // Only the left channel gets a 1 kHz sine at amplitude 0.5, about -6 dBFS peak. The right
    // channel stays silent.
    juce::AudioBuffer<float> block (2, 512);
    block.clear();

    for (int i = 0; i < block.getNumSamples(); ++i)
        block.setSample (0, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / 48000.0f));

    juce::MidiBuffer midi;

    // Eight blocks feed 4096 samples through the processor in total.
    for (int i = 0; i < 8; ++i)
        open.processor.processBlock (block, midi);

    const auto leftDb = open.processor.getOutputLevel (0);
    ASSERT_GT (leftDb, -40.0f);
    // A silent channel reports exactly -60.
    ASSERT_EQ (open.processor.getOutputLevel (1), -60.0f);

    auto* meter = findChild<LevelMeterComponent> (*open.editor);
    // The editor's tick comes first, then the meter's own callback, which the meter needs before
    // it paints.
    open.tick();
    meter->timerCallback();
    const auto image = paintedImage (*meter);

    // Bars from y 1 to 56; count the lit rows up from the bottom.
    const auto litRows = [&image] (int x)
    {
        // Starting at row 55, steps upward until a pixel has the colour checked here. The rows
        // passed over are the lit ones; 0 if row 55 already has that colour, 55 if none does.
        int row = 55;
        while (row >= 1 && image.getPixelAt (x, row) != juce::Colour (0xFF293540))
            --row;
        return 55 - row;
    };

    // Lit rows should be 55 times the meter position for that level, within 1.5 rows. A position
    // of 0.6 gives 33 rows.
    EXPECT_NEAR (litRows (22), 55.0f * LevelMeterComponent::levelToPosition (leftDb), 1.5f);
    EXPECT_EQ (litRows (29), 0);
}

//==============================================================================
TEST_F (EditorTest, ClosingEmptiesTheHelpCallbacksThenHidesThenDestroysTheChildrenInReverse)
{
    std::vector<juce::String> events;

    /** Logs when the callback that holds it is let go of. */
    struct Token
    {
        // Logs when the last copy of the callback capturing it is released, which shows when the
        // panel lets go of its help callback.
        Token (std::vector<juce::String>& l, juce::String n) : log (l), name (std::move (n)) {}
        ~Token() { log.push_back ("callback " + name); }

        std::vector<juce::String>& log;
        juce::String name;
    };

    struct Watcher : juce::ComponentListener
    {
        Watcher (std::vector<juce::String>& l, juce::String n) : log (l), name (std::move (n)) {}

        void componentBeingDeleted (juce::Component&) override
        {
            // Records whether the default look and feel is still the plugin's theme at the moment
            // of deletion.
            const auto themed = dynamic_cast<KestrelonLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
            log.push_back ("delete " + name + (themed ? "" : " (theme gone)"));
        }

        void componentVisibilityChanged (juce::Component& c) override
        {
            if (! c.isVisible())
                log.push_back ("hide " + name);
        }

        std::vector<juce::String>& log;
        juce::String name;
    };

    std::vector<std::unique_ptr<Watcher>> watchers;
    // Held by pointer, so the editor can be destroyed in the middle of the test through its
    // holder.
    auto open = std::make_unique<OpenEditor>();
    auto& editor = *open->editor;

    const auto watch = [&] (juce::Component& c, const juce::String& name)
    {
        watchers.push_back (std::make_unique<Watcher> (events, name));
        c.addComponentListener (watchers.back().get());
    };

    const auto holdToken = [&] (std::function<void (const juce::String&)>& callback, const juce::String& name)
    {
        // The shared_ptr lives as long as the callback does. Assigning it replaces the editor's
        // own callback on that panel.
        auto token = std::make_shared<Token> (events, name);
        callback = [token] (const juce::String&) {};
    };

    // The meter gets no token because it has no help callback.
    watch (editor, "editor");

    auto* presetBar = findChild<PresetBrowserComponent> (editor);
    auto* global = findChild<GlobalControlsComponent> (editor);
    auto* meter = findChild<LevelMeterComponent> (editor);
    auto* display = findChild<FrequencyDisplayComponent> (editor);
    auto* bands = findChild<BandControlsComponent> (editor);
    auto* body = findChild<BodySectionComponent> (editor);

    holdToken (presetBar->onHelpText, "preset bar");
    holdToken (global->onHelpText, "global controls");
    holdToken (display->onHelpText, "frequency display");
    holdToken (bands->onHelpText, "band controls");
    holdToken (body->onHelpText, "body section");

    watch (*presetBar, "preset bar");
    watch (*global, "global controls");
    watch (*meter, "output meter");
    watch (*display, "frequency display");
    watch (*bands, "band controls");
    watch (*body, "body section");

    // Destroys the editor alone, while the processor is still alive.
    open->editorHolder.reset();

    // All five callbacks are released first, then the editor is hidden, then the children are
    // deleted in reverse of the order they were added. The children are deleted while the theme is
    // still the default. The editor's own notice comes last and finds the theme gone.
    const std::vector<juce::String> expected {
        "callback preset bar", "callback global controls", "callback frequency display", "callback band controls",
        "callback body section", "hide editor",
        "delete body section", "delete band controls", "delete frequency display", "delete output meter",
        "delete global controls", "delete preset bar",
        "delete editor (theme gone)",
    };

    EXPECT_EQ (events, expected);
}

TEST_F (EditorTest, TheThemeIsTheDefaultWhileAnEditorIsOpen)
{
    OpenEditor open;

    // The editor's look and feel is the same object as the process default.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &open.editor->getLookAndFeel());
    EXPECT_NE (dynamic_cast<KestrelonLookAndFeel*> (&open.editor->getLookAndFeel()), nullptr);
}

TEST_F (EditorTest, ClosingOneOfTwoEditorsResetsTheDefaultThemeButNotTheOtherEditors)
{
    auto first = std::make_unique<OpenEditor>();
    OpenEditor second;

    // Closing one editor clears the default theme even though another editor is still open.
    first.reset();

    EXPECT_EQ (dynamic_cast<KestrelonLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    auto& theme = second.editor->getLookAndFeel();
    // The second editor keeps the plugin's theme after the default is reset.
    EXPECT_NE (dynamic_cast<KestrelonLookAndFeel*> (&theme), nullptr);

    // Every child resolves to the same theme object as its editor.
    for (auto* child : second.editor->getChildren())
        EXPECT_EQ (&child->getLookAndFeel(), &theme);
}
