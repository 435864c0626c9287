#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Kestrelon
{

/** A two-channel level meter: bars that rise at once and fall smoothly, a peak-hold line per bar
    and, optionally, a small dB scale with "L" and "R" captions. The owner writes levels in dBFS;
    the meter repaints itself from its own 30 Hz timer, and only when a bar or a peak moved. */
class LevelMeterComponent : public juce::Component,
                            private juce::Timer
{
public:
    LevelMeterComponent();
    ~LevelMeterComponent() override;

    /** Stores the levels for the next tick; any value is accepted. */
    void setLevels (float leftDb, float rightDb);
    void setShowScale (bool shouldShow);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** Position of a level on a bar: 0 at -60 dBFS or below, 1 at +6 dBFS or above, linear in dB between. */
    static float levelToPosition (float levelDb);

private:
    void drawVerticalMeterBar (juce::Graphics&, juce::Rectangle<float> bar, float level, float peak) const;

    float levelLeftDb = -60.0f;
    float levelRightDb = -60.0f;
    bool showScale = true;
    std::array<float, 2> displayLevel { 0.0f, 0.0f };
    std::array<float, 2> peakLevel { 0.0f, 0.0f };
    std::array<int, 2> peakHoldTicks { 0, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterComponent)
};

} // namespace Kestrelon
