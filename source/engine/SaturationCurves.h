#pragma once

#include "Parameters.h"

#include <cmath>
#include <tuple>

namespace Kestrelon
{

/** Curve maths of the six saturation types, callable with plain numbers. */
namespace Saturation
{
    /** A band's feedback amount of 1 feeds this share of the previous value back. */
    inline constexpr float feedbackScale = 0.8f;

    /** Feedback memory and band output stay within +-4 (+12 dBFS), so a runaway feedback loop saturates. */
    inline constexpr float signalLimit = 4.0f;

    /** The curve fades in over the first 1 % of the drive range. */
    inline constexpr float blendSlope = 100.0f;

    /** 10^(decibels / 20) in single precision. */
    float decibelsToGain (float decibels) noexcept;

    /** tanh in single precision, within one ulp of the exact value, without the C library's slow path. */
    inline float tanh (float x) noexcept
    {
        const auto d = (double) x;
        const auto magnitude = std::abs (d);

        if (magnitude < 1.0e-4)
            return (float) (d - d * d * d / 3.0);

        if (magnitude > 20.0)
            return d > 0.0 ? 1.0f : -1.0f;

        const auto e = std::exp (2.0 * d);
        return (float) ((e - 1.0) / (e + 1.0));
    }

    /** Rounds halves away from zero, like std::round, without a library call. */
    inline float round (float x) noexcept
    {
        if (! (std::abs (x) < 8388608.0f)) // already whole, or not a number
            return x;

        const auto whole = (float) (int) x;
        const auto rest = x - whole;

        if (rest >= 0.5f)
            return whole + 1.0f;

        if (rest <= -0.5f)
            return whole - 1.0f;

        return whole;
    }

    /** A curve with everything that depends only on the drive worked out once. */
    struct Shape
    {
        int type = 0;
        float scale = 1.0f;      // input scale of Tape (k), Tube, Overdrive, Fuzz and Wavefolder
        float tanhScale = 1.0f;  // Tape: tanh(k)
        float inverseTanhScale = 1.0f;
        float steps = 1.0f;      // Digital: quantisation steps per unit
        float inverseSteps = 1.0f;
        float gain = 1.0f;       // small-signal gain G

        static Shape make (int type, float drive) noexcept;

        /** The curve of this shape's type, dispatched at run time. */
        float operator() (float u) const noexcept;
    };

    //==============================================================================
    // One struct per curve: its choice name, what it works out from the drive (setUp) and its per-sample maths
    // (apply). A curve that feeds back its own input instead of its compensated output says so.

    struct Curve
    {
        static constexpr bool feedsBackInput = false;

        /** The input scale 1 + range * drive, which is also the curve's slope at zero. */
        static void setScale (Shape& shape, float drive, float range) noexcept
        {
            shape.scale = 1.0f + range * drive;
            shape.gain = shape.scale;
        }
    };

    struct Tape : Curve
    {
        static constexpr const char* name = "Tape";

        static void setUp (Shape& shape, float drive) noexcept
        {
            shape.scale = 1.0f + 5.0f * drive;
            shape.tanhScale = Saturation::tanh (shape.scale);
            shape.inverseTanhScale = 1.0f / shape.tanhScale;
            shape.gain = shape.scale / shape.tanhScale;
        }

        static float apply (const Shape& shape, float u) noexcept
        {
            // Multiplying by the reciprocal differs from dividing by at most a rounding step, and is quicker.
            return Saturation::tanh (shape.scale * u) * shape.inverseTanhScale;
        }
    };

    struct Tube : Curve
    {
        static constexpr const char* name = "Tube";

        static void setUp (Shape& shape, float drive) noexcept { setScale (shape, drive, 4.0f); }

        static float apply (const Shape& shape, float u) noexcept
        {
            // Asymmetric: flattens towards +1 above zero and towards -0.7 below.
            const auto a = shape.scale * u;
            return a >= 0.0f ? 1.0f - std::exp (-a) : -0.7f * (1.0f - std::exp (a));
        }
    };

    struct Overdrive : Curve
    {
        static constexpr const char* name = "Overdrive";

        static void setUp (Shape& shape, float drive) noexcept { setScale (shape, drive, 8.0f); }

        static float apply (const Shape& shape, float u) noexcept
        {
            const auto a = shape.scale * u;
            return a / (1.0f + std::abs (a));
        }
    };

    struct Fuzz : Curve
    {
        static constexpr const char* name = "Fuzz";

        static void setUp (Shape& shape, float drive) noexcept
        {
            setScale (shape, drive, 10.0f);
            shape.gain = 2.0f * shape.scale;
        }

        static float apply (const Shape& shape, float u) noexcept
        {
            const auto c = juce::jlimit (-1.0f, 1.0f, shape.scale * u);
            const auto r = 1.0f - std::abs (c);
            const auto q = 1.0f - r * r;
            return c >= 0.0f ? q : -q;
        }
    };

    struct Digital : Curve
    {
        static constexpr const char* name = "Digital";
        static constexpr bool feedsBackInput = true;

        static void setUp (Shape& shape, float drive) noexcept
        {
            shape.steps = std::exp2 (16.0f - 14.0f * drive);
            shape.inverseSteps = 1.0f / shape.steps;
            shape.gain = 1.0f;
        }

        static float apply (const Shape& shape, float u) noexcept
        {
            return Saturation::round (shape.steps * u) * shape.inverseSteps;
        }
    };

    struct Wavefolder : Curve
    {
        static constexpr const char* name = "Wavefolder";

        static void setUp (Shape& shape, float drive) noexcept { setScale (shape, drive, 4.0f); }

        static float apply (const Shape& shape, float u) noexcept
        {
            // Identity for |a| <= 1, folding back beyond with a period of 4.
            const auto v = shape.scale * u * 0.25f + 0.25f;
            return 4.0f * (std::abs (v - Saturation::round (v)) - 0.25f);
        }
    };

    /** What a type outside the table gets: the input unchanged, with a small-signal gain of 1. */
    struct Identity : Curve
    {
        static void setUp (Shape&, float) noexcept {}
        static float apply (const Shape&, float u) noexcept { return u; }
    };

    /** The curves in `SaturationType` order: a curve's position is its type and its name is the type's choice. */
    using Curves = std::tuple<Tape, Tube, Overdrive, Fuzz, Digital, Wavefolder>;

    inline constexpr int numCurves = (int) std::tuple_size_v<Curves>;
    static_assert (numCurves == (int) SaturationType::Wavefolder + 1, "one curve per SaturationType");

    /** The names of the curves in type order: the choices of the type parameter. */
    juce::StringArray curveNames();

    namespace Detail
    {
        template <size_t index, typename Function>
        inline decltype (auto) withCurveFrom (int type, Function& function)
        {
            if constexpr (index == std::tuple_size_v<Curves>)
            {
                juce::ignoreUnused (type);
                return function (Identity {});
            }
            else
            {
                if (type == (int) index)
                    return function (std::tuple_element_t<index, Curves> {});

                return withCurveFrom<index + 1> (type, function);
            }
        }
    } // namespace Detail

    /** Calls function with the curve struct of a type known only at run time (Identity for an unknown type), so
        that the per-sample code is compiled once per curve. The one place where a type number becomes a curve. */
    template <typename Function>
    inline decltype (auto) withCurve (int type, Function&& function)
    {
        return Detail::withCurveFrom<0> (type, function);
    }

    /** A band's drive stage at one drive: the curve with its blend and the feedback compensation. */
    struct Stage
    {
        Shape shape;
        float drive = 0.0f;
        float blend = 0.0f;
        float compensation = 1.0f;
        float inverseCompensation = 1.0f;

        static Stage make (int type, float drive) noexcept;

        template <typename CurveType>
        float saturateWith (float u) const noexcept
        {
            return drive <= 0.0f ? u : u + (CurveType::apply (shape, u) - u) * blend;
        }

        template <typename CurveType>
        float feedbackWith (float u, float y) const noexcept
        {
            return juce::jlimit (-signalLimit, signalLimit, CurveType::feedsBackInput ? u : y * inverseCompensation);
        }

        float saturate (float u) const noexcept;
        float feedback (float u, float y) const noexcept;
    };

    /** The curve of a type at a drive (0 to 1) for one input value; an unknown type is the identity. */
    float curve (int type, float drive, float input) noexcept;

    /** The curve's slope at zero, used to compensate the fed-back signal. */
    float smallSignalGain (int type, float drive) noexcept;

    /** The drive stage of a band: the curve faded in over the first 1 % of the drive range, the input at drive 0. */
    float saturate (int type, float drive, float input) noexcept;

    /** What a band feeds back: the compensated output, or the curve's input for Digital; within +-signalLimit. */
    float feedbackValue (int type, float drive, float input, float output) noexcept;
} // namespace Saturation

} // namespace Kestrelon
