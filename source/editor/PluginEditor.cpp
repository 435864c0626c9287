#include "PluginEditor.h"

#include "BandControlsComponent.h"
#include "BodySectionComponent.h"
#include "Constants.h"
#include "FrequencyDisplayComponent.h"
#include "GlobalControlsComponent.h"
#include "LevelMeterComponent.h"
#include "../engine/PluginProcessor.h"
#include "../presets/PresetBrowserComponent.h"
#include "../update/UpdateChecker.h"

#include <cmath>

namespace Kestrelon
{

namespace
{
    constexpr int editorWidth = 1080;
    constexpr int editorHeight = 624;
    constexpr int tickPeriodMs = 33;

    constexpr int footerHeight = 24;
    constexpr int headerHeight = 60;
    constexpr int sideMargin = 20;
    constexpr int contentVerticalMargin = 8;
    constexpr int bottomStripHeight = 112;
    constexpr int bottomPanelGap = 14;
    constexpr int outputMeterStrip = 44; // kept for the meter at the right of the global panel
    constexpr int outputMeterTop = 30;
    constexpr int outputMeterWidth = 32;
    constexpr int outputMeterHeight = 70;
    constexpr int bandControlsToStripGap = 20;
    constexpr int frequencyDisplayHeight = 176;
    constexpr int frequencyDisplayGap = 12;
    constexpr float panelCornerSize = 8.0f;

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

    UpdateStatus currentUpdateStatus()
    {
        return static_cast<UpdateStatus> (UpdateChecker::getInstance().status.load());
    }

    int textWidth (const juce::Font& font, const juce::String& text)
    {
        return (int) std::ceil (font.getStringWidthFloat (text));
    }

    /** The framework's keyboard order, except that a press on something that takes no keys never picks
        a neighbour (the first control of the same panel, say) to receive them in its place: the request
        goes up to the editor, which takes the focus itself. */
    class NoStandInFocusTraverser : public juce::KeyboardFocusTraverser
    {
    public:
        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
    };
} // namespace

KestrelonEditor::KestrelonEditor (KestrelonProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      undoManager (&p.undoManager)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);

    // Where the keyboard focus rests while no control has been chosen for typing; the editor uses
    // no keys, so the host's shortcuts change nothing in the plug-in.
    setWantsKeyboardFocus (true);

    auto& apvts = processorRef.apvts;
    const auto helpHandler = [this] (const juce::String& text) { showHelpText (text); };

    presetBrowser = std::make_unique<PresetBrowserComponent> (apvts);
    presetBrowser->setUndoManager (undoManager);
    presetBrowser->onHelpText = helpHandler;
    addAndMakeVisible (*presetBrowser);

    globalControls = std::make_unique<GlobalControlsComponent> (apvts);
    globalControls->onHelpText = helpHandler;
    addAndMakeVisible (*globalControls);

    outputMeter = std::make_unique<LevelMeterComponent>();
    addAndMakeVisible (*outputMeter);

    frequencyDisplay = std::make_unique<FrequencyDisplayComponent> (apvts, &processorRef.spectrumAnalyzer);
    frequencyDisplay->onHelpText = helpHandler;
    addAndMakeVisible (*frequencyDisplay);

    bandControls = std::make_unique<BandControlsComponent> (apvts, [this] (int band) { return processorRef.getBandLevel (band); });
    bandControls->onHelpText = helpHandler;
    addAndMakeVisible (*bandControls);

    bodySection = std::make_unique<BodySectionComponent> (apvts);
    bodySection->onHelpText = helpHandler;
    addAndMakeVisible (*bodySection);

    addMouseListener (&focusReturner, true);

    setSize (editorWidth, editorHeight);
    startTimer (tickPeriodMs);
}

KestrelonEditor::~KestrelonEditor()
{
    stopTimer();
    removeMouseListener (&focusReturner);

    // No panel may reach the handler (and this half-destroyed editor) while the children go.
    if (presetBrowser != nullptr)    presetBrowser->onHelpText = nullptr;
    if (globalControls != nullptr)   globalControls->onHelpText = nullptr;
    if (frequencyDisplay != nullptr) frequencyDisplay->onHelpText = nullptr;
    if (bandControls != nullptr)     bandControls->onHelpText = nullptr;
    if (bodySection != nullptr)      bodySection->onHelpText = nullptr;

    setVisible (false);

    bodySection.reset();
    bandControls.reset();
    frequencyDisplay.reset();
    outputMeter.reset();
    globalControls.reset();
    presetBrowser.reset();

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void KestrelonEditor::showHelpText (const juce::String& text)
{
    helpText = text;
    repaintFooter();
}

juce::Rectangle<int> KestrelonEditor::getFooterBounds() const
{
    return getLocalBounds().removeFromBottom (footerHeight);
}

void KestrelonEditor::repaintFooter()
{
    repaint (getFooterBounds());
}

bool KestrelonEditor::isOverUpdateNotice (juce::Point<int> position) const
{
    return currentUpdateStatus() == UpdateStatus::updateAvailable && updateLinkBounds.contains (position);
}

void KestrelonEditor::resized()
{
    auto area = getLocalBounds();
    area.removeFromBottom (footerHeight);

    presetBrowser->setBounds (area.removeFromTop (headerHeight).reduced (sideMargin, 0));

    auto content = area.reduced (sideMargin, contentVerticalMargin);
    auto strip = content.removeFromBottom (bottomStripHeight);

    bodyPanelBounds = strip.removeFromLeft ((strip.getWidth() - bottomPanelGap) / 2);
    strip.removeFromLeft (bottomPanelGap);
    globalPanelBounds = strip;

    bodySection->setBounds (bodyPanelBounds);
    globalControls->setBounds (globalPanelBounds.withTrimmedRight (outputMeterStrip));
    outputMeter->setBounds (globalPanelBounds.getRight() - outputMeterStrip, globalPanelBounds.getY() + outputMeterTop,
                            outputMeterWidth, outputMeterHeight);

    content.removeFromBottom (bandControlsToStripGap);
    frequencyDisplay->setBounds (content.removeFromTop (frequencyDisplayHeight));
    content.removeFromTop (frequencyDisplayGap);
    bandControls->setBounds (content);
}

void KestrelonEditor::paint (juce::Graphics& g)
{
    g.fillAll (Constants::kBackground);

    g.setColour (Constants::kPanel);
    g.fillRoundedRectangle (bodyPanelBounds.toFloat(), panelCornerSize);
    g.fillRoundedRectangle (globalPanelBounds.toFloat(), panelCornerSize);

    const auto footer = getFooterBounds();
    auto& checker = UpdateChecker::getInstance();
    const auto status = static_cast<UpdateStatus> (checker.status.load());
    const auto font = KestrelonLookAndFeel::getMainFont (footerFontHeight);
    g.setFont (font);

    juce::String statusText;

    if (status == UpdateStatus::checking)
        statusText = checkingText;
    else if (status == UpdateStatus::updateAvailable)
        statusText = updateAvailablePrefix + checker.latestVersion;
    else if (status == UpdateStatus::upToDate && upToDateTicks > 0)
        statusText = upToDateText;

    auto leftArea = footer.reduced (footerTextInset, 0);

    if (statusText.isNotEmpty())
        leftArea.removeFromRight (textWidth (font, statusText)
                                  + (status == UpdateStatus::checking ? statusGapWhileChecking : statusGap));

    updateLinkBounds = {};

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
        updateLinkBounds = { statusArea.getRight() - width, footer.getY(), width, footer.getHeight() };

        g.setColour (Constants::kAccent);
        g.drawText (statusText, statusArea.toFloat(), juce::Justification::centredRight, false);
    }
}

void KestrelonEditor::timerCallback()
{
    if (updateCheckDelayTicks > 0 && --updateCheckDelayTicks == 0)
        UpdateChecker::getInstance().startCheck();

    outputMeter->setLevels (processorRef.getOutputLevel (0), processorRef.getOutputLevel (1));

    const auto status = currentUpdateStatus();

    if (status == UpdateStatus::upToDate)
    {
        if (lastUpdateStatus != static_cast<int> (UpdateStatus::upToDate))
        {
            upToDateTicks = upToDateNoticeTicks;
            repaintFooter();
        }
        else if (upToDateTicks > 0)
        {
            --upToDateTicks;
            repaintFooter();
        }
    }
    else if (status == UpdateStatus::checking)
    {
        spinnerPhase += spinnerStep;
        repaintFooter();
    }
    else if (static_cast<int> (status) != lastUpdateStatus)
    {
        repaintFooter();
    }

    if (buildInfoTicks > 0 && --buildInfoTicks == 0)
    {
        showBuildInfo = false;
        repaintFooter();
    }

    lastUpdateStatus = static_cast<int> (status);
}

void KestrelonEditor::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (isOverUpdateNotice (event.getPosition()) ? juce::MouseCursor (juce::MouseCursor::PointingHandCursor)
                                                             : juce::MouseCursor());
}

std::unique_ptr<juce::ComponentTraverser> KestrelonEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<NoStandInFocusTraverser>();
}

void KestrelonEditor::FocusReturner::mouseDown (const juce::MouseEvent& event)
{
    const auto* pressed = event.eventComponent;
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // A type box takes the focus through its text, a value field through its label: either way the
    // focus lies on the pressed component's line of parents or children.
    const auto pressedTookFocus = focused != nullptr && focused != &editor
                               && (focused == pressed || focused->isParentOf (pressed) || pressed->isParentOf (focused));

    if (pressedTookFocus)
        return;

    editor.grabKeyboardFocus();

    // A host that keeps the window system's focus in a window of its own refuses the move; then at
    // least no control keeps the keys it forwards.
    if (! editor.hasKeyboardFocus (false))
        if (auto* holder = juce::Component::getCurrentlyFocusedComponent(); holder != nullptr && editor.isParentOf (holder))
            holder->giveAwayKeyboardFocus();
}

void KestrelonEditor::mouseDown (const juce::MouseEvent& event)
{
    if (isOverUpdateNotice (event.getPosition()))
    {
        juce::URL (KESTRELON_DASHBOARD_URL).launchInDefaultBrowser();
        return;
    }

    if (event.y < getHeight() - footerHeight)
        return;

    showBuildInfo = true;
    buildInfoTicks = buildInfoDuration;
    repaintFooter();
}

} // namespace Kestrelon
