#pragma once

#include "BandStripComponent.h"
#include "../engine/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace Kestrelon
{

/** The four band strips, low to high, between the frequency display and the bottom strip. */
class BandControlsComponent : public juce::Component
{
public:
    /** @param bandLevel  gives the activity (0 to 1) of band 0 to 3 for the strips' meters */
    BandControlsComponent (juce::AudioProcessorValueTreeState&, std::function<float (int)> bandLevel);
    ~BandControlsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Called with a control's help text when the mouse enters it, and with an empty text when it leaves. */
    std::function<void (const juce::String&)> onHelpText;

private:
    std::array<std::unique_ptr<BandStripComponent>, Parameters::numBands> strips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandControlsComponent)
};

} // namespace Kestrelon
