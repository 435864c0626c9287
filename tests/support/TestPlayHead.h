#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace KestrelonTest
{

/** A host timeline the test moves by hand; without a time it reports a position that carries none. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    void setTimeInSamples (std::optional<juce::int64> newTime) { time = newTime; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;

        if (time.has_value())
            info.setTimeInSamples (*time);

        return info;
    }

private:
    std::optional<juce::int64> time;
};

} // namespace KestrelonTest
