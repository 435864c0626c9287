#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <utility>

namespace Kestrelon
{

/** The smooth curve through the display points, left to right: it bends towards every point and passes
    halfway between neighbours, from the first point to the last. A stretch of it is made of the very
    segments of the whole, so wherever the stretch runs it draws exactly the whole curve's pixels. */
class SpectrumCurve
{
public:
    static constexpr int numPoints = 256;
    using Points = std::array<juce::Point<float>, numPoints>;

    void setPoints (const Points& newPoints) { points = newPoints; }

    /** Adds the whole curve to a path, as a new sub-path. */
    void appendTo (juce::Path&) const;

    /** The segments from the last one starting at or left of fromX to the first one ending at or right
        of toX as curve, and the same closed down to bottomY and back along it as fill. */
    void buildSection (float fromX, float toX, float bottomY, juce::Path& curve, juce::Path& fill) const;

    /** The same stretch as curve alone. */
    void buildSection (float fromX, float toX, juce::Path& curve) const;

private:
    static constexpr int lastSegment = numPoints - 1;

    juce::Point<float> segmentStart (int segment) const;
    juce::Point<float> segmentEnd (int segment) const;
    void appendSegments (juce::Path&, int first, int last) const;
    std::pair<int, int> sectionSegments (float fromX, float toX) const; // the first and the last segment

    Points points {};
};

} // namespace Kestrelon
