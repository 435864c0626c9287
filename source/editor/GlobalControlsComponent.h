#pragma once

#include "KnobPanel.h"

#include <memory>

namespace Kestrelon
{

/** Input gain, mix, output gain and the plug-in's own bypass, on the right panel of the bottom strip. */
class GlobalControlsComponent : public KnobPanel
{
public:
    explicit GlobalControlsComponent (juce::AudioProcessorValueTreeState&);
    ~GlobalControlsComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void resized() override;

private:
    juce::ToggleButton bypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalControlsComponent)
};

} // namespace Kestrelon
