#include "BandControlsComponent.h"

namespace Kestrelon
{

BandControlsComponent::BandControlsComponent (juce::AudioProcessorValueTreeState& apvts,
                                              std::function<float (int)> bandLevel)
{
    for (int band = 0; band < (int) strips.size(); ++band)
    {
        auto getter = [bandLevel, band] { return bandLevel ? bandLevel (band) : 0.0f; };
        auto& strip = strips[(size_t) band];
        strip = std::make_unique<BandStripComponent> (apvts, band, std::move (getter));

        // Looked up on every call, so the editor may set or clear its callback at any time.
        strip->onHelpText = [this] (const juce::String& text)
        {
            if (onHelpText)
                onHelpText (text);
        };

        addAndMakeVisible (*strip);
    }
}

BandControlsComponent::~BandControlsComponent()
{
    for (auto strip = strips.rbegin(); strip != strips.rend(); ++strip)
        strip->reset();
}

void BandControlsComponent::paint (juce::Graphics&)
{
}

void BandControlsComponent::resized()
{
    constexpr int gap = 14;
    const auto columns = (int) strips.size();
    const auto usable = getWidth() - gap * (columns - 1);

    // Integer division hands the odd pixels to the strips of bands 1 and 3.
    for (int i = 0; i < columns; ++i)
    {
        const auto left = (i * usable) / columns;
        const auto right = ((i + 1) * usable) / columns;
        strips[(size_t) i]->setBounds (left + gap * i, 0, right - left, getHeight());
    }
}

} // namespace Kestrelon
