/*
 * Draws and drives the editor's bottom strip without being a component: the editor forwards paint,
 * timer ticks and mouse presses, and the footer repaints only its own band of the owner. Update
 * state comes through an UpdateSource of two callbacks, by default wrapping the process-wide
 * UpdateChecker. tick counts down to start the check, then animates a spinner or a timed
 * up-to-date notice. paint records where the update notice sits, and mouseDown and cursorAt
 * hit-test that rectangle, so clicks depend on the last paint.
 */
#include "EditorFooter.h"

#include "Constants.h"
#include "KestrelonLookAndFeel.h"

#include <cmath>

namespace Kestrelon
{

namespace
{
    constexpr int footerTextInset = 40;
    constexpr int statusGap = 20;
    constexpr int statusGapWhileChecking = 48; // leaves room for the spinner
    constexpr int checkingTextRightInset = 68;
    constexpr float spinnerRadius = 5.0f;
    constexpr float spinnerArc = 4.712389f; // three quarters of a turn
    constexpr float spinnerStrokeWidth = 1.5f;
    constexpr int spinnerCentreFromStatusRight = 16;
    constexpr float spinnerStep = 0.15f;
    constexpr float footerFontHeight = 12.0f;

    constexpr int upToDateNoticeTicks = 89;
    constexpr int buildInfoDuration = 90;

    const juce::String versionText = "Kestrelon v" JucePlugin_VersionString;
    const juce::String buildText = "build: " KESTRELON_BUILD_ID;
    const juce::String checkingText = "Checking for updates...";
    const juce::String upToDateText = "Plugin is up to date";
    const juce::String updateAvailablePrefix = "Update available: v";

    int textWidth (const juce::Font& font, const juce::String& text)
    {
        // Rounded up so the space reserved for a text is never narrower than the text drawn in it.
        return (int) std::ceil (font.getStringWidthFloat (text));
    }
} // namespace

EditorFooter::UpdateSource EditorFooter::processWideChecker()
{
    return { []
             {
                 auto& checker = UpdateChecker::getInstance();
                 const auto status = static_cast<UpdateStatus> (checker.status.load());

                 // The checker's thread writes the version before it publishes this status.
                 return UpdateReport { status, status == UpdateStatus::updateAvailable ? checker.latestVersion : juce::String() };
             },
             [] { UpdateChecker::getInstance().startCheck(); } };
}

EditorFooter::EditorFooter (juce::Component& ownerToPaintIn, UpdateSource source)
    : owner (ownerToPaintIn), updates (std::move (source))
{
}

juce::Rectangle<int> EditorFooter::getBounds() const
{
    return owner.getLocalBounds().removeFromBottom (height);
}

void EditorFooter::repaint()
{
    owner.repaint (getBounds());
}

bool EditorFooter::isOverUpdateNotice (juce::Point<int> position) const
{
    // Uses the rectangle paint stored, and checks the status again so a stale rectangle is ignored
    // once no update is offered.
    return updates.read().status == UpdateStatus::updateAvailable && updateLinkBounds.contains (position);
}

void EditorFooter::setHelpText (const juce::String& text)
{
    helpText = text;
    repaint();
}

void EditorFooter::paint (juce::Graphics& g)
{
    const auto footer = getBounds();
    const auto update = updates.read();
    const auto status = update.status;
    const auto font = KestrelonLookAndFeel::getMainFont (footerFontHeight);
    g.setFont (font);

    juce::String statusText;

    if (status == UpdateStatus::checking)
        statusText = checkingText;
    else if (status == UpdateStatus::updateAvailable)
        statusText = updateAvailablePrefix + update.latestVersion;
    else if (status == UpdateStatus::upToDate && upToDateTicks > 0)
        statusText = upToDateText;

    auto leftArea = footer.reduced (footerTextInset, 0);

    // Reserves the status text's width plus a gap at the right, so the left text is cut short
    // rather than overlapping it; while checking, the gap is wider to make room for the spinner.
    if (statusText.isNotEmpty())
        leftArea.removeFromRight (textWidth (font, statusText)
                                  + (status == UpdateStatus::checking ? statusGapWhileChecking : statusGap));

    // Cleared on every paint and set again only when the update notice is drawn, so nothing is
    // clickable otherwise.
    updateLinkBounds = {};

    // The help text wins over the build, which wins over the version.
    const auto& leftText = helpText.isNotEmpty() ? helpText : (showBuildInfo ? buildText : versionText);
    g.setColour (Constants::kDimText);
    g.drawText (leftText, leftArea.toFloat(), juce::Justification::centredLeft, false);

    const auto statusArea = footer.withTrimmedRight (footerTextInset);

    if (status == UpdateStatus::checking)
    {
        const auto centre = juce::Point<float> ((float) (statusArea.getRight() - spinnerCentreFromStatusRight),
                                                (float) footer.getCentreY());
        juce::Path spinner;
        spinner.addCentredArc (centre.x, centre.y, spinnerRadius, spinnerRadius, spinnerPhase, 0.0f, spinnerArc, true);

        g.setColour (Constants::kFaintText);
        g.strokePath (spinner, juce::PathStrokeType (spinnerStrokeWidth));
        // With the 40-pixel inset, the spinner's centre sits 56 pixels from the footer's right
        // edge and its left edge at 61, so text ending 68 pixels in leaves a 7-pixel gap.
        g.drawText (statusText, footer.withTrimmedRight (checkingTextRightInset).toFloat(),
                    juce::Justification::centredRight, false);
    }
    else if (status == UpdateStatus::upToDate && upToDateTicks > 0)
    {
        g.setColour (Constants::kDimText);
        g.drawText (statusText, statusArea.toFloat(), juce::Justification::centredRight, false);
    }
    else if (status == UpdateStatus::updateAvailable)
    {
        const auto width = textWidth (font, statusText);
        // Covers just the drawn text, right-aligned in the status area, across the footer's full
        // height.
        updateLinkBounds = { statusArea.getRight() - width, footer.getY(), width, footer.getHeight() };

        g.setColour (Constants::kAccent);
        g.drawText (statusText, statusArea.toFloat(), juce::Justification::centredRight, false);
    }
}

void EditorFooter::tick()
{
    // The counter starts at 90, so the check starts on the 90th tick; once at zero it stays there
    // and no further check is started from here.
    if (updateCheckDelayTicks > 0 && --updateCheckDelayTicks == 0)
        updates.startCheck();

    const auto status = updates.read().status;

    if (status == UpdateStatus::upToDate)
    {
        // Entering the up-to-date state shows the notice for 89 ticks; each later tick counts down
        // and repaints until paint stops drawing it at zero.
        if (lastUpdateStatus != static_cast<int> (UpdateStatus::upToDate))
        {
            upToDateTicks = upToDateNoticeTicks;
            repaint();
        }
        else if (upToDateTicks > 0)
        {
            --upToDateTicks;
            repaint();
        }
    }
    else if (status == UpdateStatus::checking)
    {
        // Turns the spinner by 0.15 radians per tick.
        spinnerPhase += spinnerStep;
        repaint();
    }
    else if (static_cast<int> (status) != lastUpdateStatus)
    {
        // Other states are drawn statically, so only a change of state needs a repaint.
        repaint();
    }

    // Hides the build line once its 90-tick window ends.
    if (buildInfoTicks > 0 && --buildInfoTicks == 0)
    {
        showBuildInfo = false;
        repaint();
    }

    // Remembered so the next tick can tell a newly reached state from one that continues.
    lastUpdateStatus = static_cast<int> (status);
}

void EditorFooter::mouseDown (juce::Point<int> position)
{
    if (isOverUpdateNotice (position))
    {
        juce::URL (KESTRELON_DASHBOARD_URL).launchInDefaultBrowser();
        return;
    }

    // Positions are in the owner's coordinates; a press above the footer strip does nothing.
    if (position.y < getBounds().getY())
        return;

    showBuildInfo = true;
    buildInfoTicks = buildInfoDuration;
    repaint();
}

juce::MouseCursor EditorFooter::cursorAt (juce::Point<int> position) const
{
    return isOverUpdateNotice (position) ? juce::MouseCursor (juce::MouseCursor::PointingHandCursor) : juce::MouseCursor();
}

} // namespace Kestrelon
