/*
 * Builds the per-drive data of each saturation curve and dispatches every per-sample call through
 * withCurve, which maps a type number to its curve struct, or to Identity for an unknown one.
 * Shape holds what the curve itself needs, and Stage adds the blend and the feedback compensation.
 * The free functions build a fresh Shape or Stage on every call, for one-off values.
 */
#include "SaturationCurves.h"

namespace Kestrelon
{

namespace Saturation
{
    Shape Shape::make (int type, float drive) noexcept
    {
        Shape shape;
        shape.type = type;
        // The curve's setUp fills the fields it uses; Identity leaves the defaults, including a
        // gain of 1.
        withCurve (type, [&] (auto curve) { decltype (curve)::setUp (shape, drive); });
        return shape;
    }

    float Shape::operator() (float u) const noexcept
    {
        return withCurve (type, [&] (auto curve) { return decltype (curve)::apply (*this, u); });
    }

    Stage Stage::make (int type, float drive) noexcept
    {
        Stage stage;
        stage.shape = Shape::make (type, drive);
        stage.drive = drive;
        // The blend reaches 1 at drive 0.01, so drive 0.005 gives 0.5; a negative drive gives a
        // negative blend, which saturateWith never uses.
        stage.blend = juce::jmin (blendSlope * drive, 1.0f);
        // Compensation fades from 1 to the curve's gain along with the blend. Tube at drive 0.5
        // has scale 3, gain 3 and compensation 3, so feedback divides the output by 3.
        stage.compensation = 1.0f + juce::jmin (blendSlope * juce::jmax (drive, 0.0f), 1.0f) * (stage.shape.gain - 1.0f);
        stage.inverseCompensation = 1.0f / stage.compensation;
        return stage;
    }

    float Stage::saturate (float u) const noexcept
    {
        return withCurve (shape.type, [&] (auto curve) { return saturateWith<decltype (curve)> (u); });
    }

    float Stage::feedback (float u, float y) const noexcept
    {
        return withCurve (shape.type, [&] (auto curve) { return feedbackWith<decltype (curve)> (u, y); });
    }

    juce::StringArray curveNames()
    {
        return std::apply ([] (auto... curves) { return juce::StringArray { decltype (curves)::name... }; }, Curves {});
    }

    float curve (int type, float drive, float input) noexcept
    {
        return Shape::make (type, drive) (input);
    }

    float smallSignalGain (int type, float drive) noexcept
    {
        return Shape::make (type, drive).gain;
    }

    float saturate (int type, float drive, float input) noexcept
    {
        return Stage::make (type, drive).saturate (input);
    }

    float feedbackValue (int type, float drive, float input, float output) noexcept
    {
        return Stage::make (type, drive).feedback (input, output);
    }

    float decibelsToGain (float decibels) noexcept
    {
        return std::pow (10.0f, decibels / 20.0f);
    }
} // namespace Saturation

} // namespace Kestrelon
