#include "SpectrumCurve.h"

namespace Kestrelon
{

// Segment j (1 to 254) bends towards point j and ends halfway to point j + 1; the last runs straight to
// the last point. Both ends of every segment are computed the same way each time they are needed.
juce::Point<float> SpectrumCurve::segmentEnd (int segment) const
{
    if (segment == lastSegment)
        return points[(size_t) segment];

    return (points[(size_t) segment] + points[(size_t) segment + 1]) * 0.5f;
}

juce::Point<float> SpectrumCurve::segmentStart (int segment) const
{
    return segment == 1 ? points[0] : segmentEnd (segment - 1);
}

void SpectrumCurve::appendSegments (juce::Path& path, int first, int last) const
{
    path.startNewSubPath (segmentStart (first));

    for (int j = first; j <= last; ++j)
    {
        if (j == lastSegment)
            path.lineTo (points[(size_t) j]);
        else
            path.quadraticTo (points[(size_t) j], segmentEnd (j));
    }
}

void SpectrumCurve::appendTo (juce::Path& path) const
{
    appendSegments (path, 1, lastSegment);
}

std::pair<int, int> SpectrumCurve::sectionSegments (float fromX, float toX) const
{
    auto first = 1;
    auto last = lastSegment;

    while (first < lastSegment && segmentStart (first + 1).x <= fromX)
        ++first;

    while (last > first && segmentEnd (last - 1).x >= toX)
        --last;

    return { first, last };
}

void SpectrumCurve::buildSection (float fromX, float toX, juce::Path& curve) const
{
    const auto segments = sectionSegments (fromX, toX);
    curve.clear();
    appendSegments (curve, segments.first, segments.second);
}

void SpectrumCurve::buildSection (float fromX, float toX, float bottomY, juce::Path& curve, juce::Path& fill) const
{
    const auto segments = sectionSegments (fromX, toX);
    buildSection (fromX, toX, curve);

    fill = curve;
    fill.lineTo (segmentEnd (segments.second).x, bottomY);
    fill.lineTo (segmentStart (segments.first).x, bottomY);
    fill.closeSubPath();
}

} // namespace Kestrelon
