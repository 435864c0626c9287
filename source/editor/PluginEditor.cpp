#include "PluginEditor.h"

#include "BandControlsComponent.h"
#include "BodySectionComponent.h"
#include "Constants.h"
#include "FrequencyDisplayComponent.h"
#include "GlobalControlsComponent.h"
#include "LevelMeterComponent.h"
#include "../engine/PluginProcessor.h"
#include "../presets/PresetBrowserComponent.h"

namespace Kestrelon
{

namespace
{
    constexpr int editorWidth = 1080;
    constexpr int editorHeight = 624;
    constexpr int tickPeriodMs = 33;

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

    presetBrowser = std::make_unique<PresetBrowserComponent> (apvts);
    presetBrowser->setUndoManager (undoManager);
    routeHelpText (presetBrowser->onHelpText);
    addAndMakeVisible (*presetBrowser);

    globalControls = std::make_unique<GlobalControlsComponent> (apvts);
    routeHelpText (globalControls->onHelpText);
    addAndMakeVisible (*globalControls);

    outputMeter = std::make_unique<LevelMeterComponent>();
    addAndMakeVisible (*outputMeter);

    frequencyDisplay = std::make_unique<FrequencyDisplayComponent> (apvts, &processorRef.spectrumAnalyzer);
    routeHelpText (frequencyDisplay->onHelpText);
    addAndMakeVisible (*frequencyDisplay);

    bandControls = std::make_unique<BandControlsComponent> (apvts, [this] (int band) { return processorRef.getBandLevel (band); });
    routeHelpText (bandControls->onHelpText);
    addAndMakeVisible (*bandControls);

    bodySection = std::make_unique<BodySectionComponent> (apvts);
    routeHelpText (bodySection->onHelpText);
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
    for (auto* callback : helpTextCallbacks)
        *callback = nullptr;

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

void KestrelonEditor::routeHelpText (HelpTextCallback& callback)
{
    callback = [this] (const juce::String& text) { footer.setHelpText (text); };
    helpTextCallbacks.push_back (&callback);
}

void KestrelonEditor::resized()
{
    auto area = getLocalBounds();
    area.removeFromBottom (EditorFooter::height);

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

    footer.paint (g);
}

void KestrelonEditor::timerCallback()
{
    outputMeter->setLevels (processorRef.getOutputLevel (0), processorRef.getOutputLevel (1));
    footer.tick();
}

void KestrelonEditor::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (footer.cursorAt (event.getPosition()));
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

    if (! pressedTookFocus)
    {
        editor.grabKeyboardFocus();

        // A host that keeps the window system's focus in a window of its own refuses the move; then at
        // least no control keeps the keys it forwards.
        if (! editor.hasKeyboardFocus (false))
            if (auto* holder = juce::Component::getCurrentlyFocusedComponent(); holder != nullptr && editor.isParentOf (holder))
                holder->giveAwayKeyboardFocus();
    }

    editor.updateWindowFocusRecord();
}

void KestrelonEditor::FocusReturner::mouseDoubleClick (const juce::MouseEvent&)
{
    // A double click may have opened a value field, which now holds the focus.
    editor.updateWindowFocusRecord();
}

void KestrelonEditor::updateWindowFocusRecord()
{
    // When the window regains the system's focus, the framework gives the keyboard focus back to the
    // component that held it when the window lost it. A host that keeps the focus in a window of its
    // own lets the window take it at each press and asks for it back, and the report that the window
    // has it arrives only after the click: the framework would then hand the focus back to what held
    // it before the click, a preset box clicked away from or the editor instead of a value field just
    // opened. Recording the focus the click left, while the window has the system's focus, keeps that
    // from happening.
    auto* peer = getPeer();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (peer == nullptr || focused == nullptr || ! (focused == this || isParentOf (focused))
        || peer->getLastFocusedSubcomponent() == focused || ! peer->isFocused())
        return;

    const juce::WeakReference<juce::Component> chosen (focused);
    peer->handleFocusLoss(); // the window's own step on losing the focus: it records the focused component

    if (chosen != nullptr)
        chosen->grabKeyboardFocus();
}

void KestrelonEditor::mouseDown (const juce::MouseEvent& event)
{
    footer.mouseDown (event.getPosition());
}

} // namespace Kestrelon
