/*
 * Adds the plug-in's bypass toggle to a KnobPanel that holds the input gain, mix and output gain
 * knobs. The toggle is bound to the bypass parameter through a ButtonAttachment. The panel also
 * listens to the toggle's mouse events, so hovering it sends help text the way the knobs do.
 */
#include "GlobalControlsComponent.h"

#include "../engine/Parameters.h"

namespace Kestrelon
{

namespace
{
    const char* const bypassHelpText = "Bypass - Pass audio through unprocessed";
}

GlobalControlsComponent::GlobalControlsComponent (juce::AudioProcessorValueTreeState& apvts)
    : KnobPanel (apvts, "GLOBAL",
                 { { { ParameterIDs::inputGain, "Input", "Input Gain - Adjust input level before saturation" },
                     { ParameterIDs::mix, "Mix", "Mix - Blend between dry and saturated signal" },
                     { ParameterIDs::outputGain, "Output", "Output Gain - Adjust output level after saturation" } } })
{
    bypassButton.setButtonText ("Bypass");
    bypassButton.setClickingTogglesState (true);
    bypassButton.setWantsKeyboardFocus (false); // a click, never a key left over from one, switches it
    addAndMakeVisible (bypassButton);

    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (apvts, ParameterIDs::bypass, bypassButton);
    // Without this listener the panel's mouseEnter would never see the button, so hovering it
    // would show no help text.
    bypassButton.addMouseListener (this, false);
}

GlobalControlsComponent::~GlobalControlsComponent()
{
    // Removes the listener added in the constructor.
    bypassButton.removeMouseListener (this);
}

void GlobalControlsComponent::mouseEnter (const juce::MouseEvent& e)
{
    KnobPanel::mouseEnter (e);

    if (e.eventComponent == &bypassButton && onHelpText)
        onHelpText (bypassHelpText);
}

void GlobalControlsComponent::resized()
{
    KnobPanel::resized();
    // Pins the 68-pixel toggle near the top right, so its right edge sits 16 pixels in from the
    // panel's edge.
    bypassButton.setBounds (getWidth() - 84, 8, 68, 22);
}

} // namespace Kestrelon
