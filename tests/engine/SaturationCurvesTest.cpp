/*
 * Checks the saturation functions against fixed values and properties, one test per aspect. The
 * aspects covered are the shape of each curve and its small-signal gain for given types, drives
 * and inputs, the drive blend in saturate, and the feedback value. Also checked are the fast tanh
 * and round against the standard library, and whether runtime dispatch by type index picks the
 * same curve as compile-time dispatch over the Curves tuple. Types are passed as plain ints, so
 * indexes outside the six known types are exercised as well.
 */
#include <engine/SaturationCurves.h>

#include <gtest/gtest.h>

using namespace Kestrelon;

namespace
{
// The functions take the type as an int, so the enum is cast once here.
constexpr int tape = (int) SaturationType::Tape;
constexpr int tube = (int) SaturationType::Tube;
constexpr int overdrive = (int) SaturationType::Overdrive;
constexpr int fuzz = (int) SaturationType::Fuzz;
constexpr int digital = (int) SaturationType::Digital;
constexpr int wavefolder = (int) SaturationType::Wavefolder;
} // namespace

TEST (SaturationCurves, CurveAndSmallSignalGainMatchTheTable)
{
    struct Case
    {
        const char* name;
        int type;
        float drive;
        float input;
        double expected;
        double gain;
    };

    // Type indexes 6 and -1 match no curve and pass the input through unchanged, with a gain of 1.
    const Case cases[] {
        { "tape", tape, 0.5f, 0.3f, 0.783233489220472, 3.506388999772552 },
        { "tape at drive 0", tape, 0.0f, 0.5f, 0.6067761335170363, 1.3130352854993315 },
        { "tube positive", tube, 0.25f, 0.4f, 0.5506710358827784, 2.0 },
        { "tube negative", tube, 0.25f, -0.4f, -0.38546972511794486, 2.0 },
        { "tube towards -0.7", tube, 1.0f, -3.0f, -0.6999997858683756, 5.0 },
        { "overdrive", overdrive, 0.5f, 0.2f, 0.5, 5.0 },
        { "overdrive negative", overdrive, 0.5f, -0.6f, -0.75, 5.0 },
        { "fuzz", fuzz, 0.1f, 0.25f, 0.75, 4.0 },
        { "fuzz negative", fuzz, 0.1f, -0.25f, -0.75, 4.0 },
        { "fuzz limited", fuzz, 0.1f, 2.0f, 1.0, 4.0 },
        { "digital at drive 1", digital, 1.0f, 0.3f, 0.25, 1.0 },
        { "digital rounds halves away from zero", digital, 1.0f, -0.375f, -0.5, 1.0 },
        { "digital at drive 0", digital, 0.0f, 0.1f, 6554.0 / 65536.0, 1.0 },
        { "wavefolder inside", wavefolder, 0.25f, 0.25f, 0.5, 2.0 },
        { "wavefolder folds", wavefolder, 0.25f, 0.75f, 0.5, 2.0 },
        { "wavefolder back to zero", wavefolder, 0.25f, 1.0f, 0.0, 2.0 },
        { "unknown type", 6, 0.7f, 0.9f, 0.9, 1.0 },
        { "negative type", -1, 0.7f, -0.9f, -0.9, 1.0 },
    };

    for (const auto& c : cases)
    {
        // The curve is compared within 1e-6 and the gain within 1e-5.
        EXPECT_NEAR (Saturation::curve (c.type, c.drive, c.input), c.expected, 1.0e-6) << c.name;
        EXPECT_NEAR (Saturation::smallSignalGain (c.type, c.drive), c.gain, 1.0e-5) << c.name;
    }
}

TEST (SaturationCurves, DriveOfOneHalfPercentBlendsTheCurveInAtHalf)
{
    // Tape at drive 0.005: k = 1.025, curve(0.8) = tanh(0.82) / tanh(1.025) = 0.87456152.
    EXPECT_NEAR (Saturation::saturate (tape, 0.005f, 0.8f), 0.8372807617502083, 1.0e-6);
}

TEST (SaturationCurves, DriveZeroLeavesTheInputUntouched)
{
    // Exact equality, so drive 0 must return the input bit for bit for all six types.
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ (Saturation::saturate (type, 0.0f, 0.6f), 0.6f) << type;
}

TEST (SaturationCurves, DigitalAtDriveOneQuantisesToQuarterSteps)
{
    for (auto u = -2.0f; u <= 2.0f; u += 0.0137f)
    {
        const auto y = Saturation::curve (digital, 1.0f, u);
        // Each output is a multiple of 0.25 and lies within half a step (0.125) of the input.
        EXPECT_EQ (y * 4.0f, std::round (y * 4.0f)) << u;
        EXPECT_LE (std::abs (y - u), 0.125f) << u;
    }
}

TEST (SaturationCurves, FuzzNeverExceedsOne)
{
    // Covers drives 0 to 1 in steps of 0.05 and inputs from -50 to 50.
    for (auto drive = 0.0f; drive <= 1.0f; drive += 0.05f)
        for (auto u = -50.0f; u <= 50.0f; u += 0.173f)
            EXPECT_LE (std::abs (Saturation::curve (fuzz, drive, u)), 1.0f) << drive << ", " << u;
}

TEST (SaturationCurves, FeedbackIsTheCompensatedOutputOrTheDigitalInputWithinFour)
{
    struct Case
    {
        int type;
        float drive;
        float input, output;
        float expected;
    };

    // Tape feeds back its output divided by the small-signal gain 3.506389; Digital feeds back its
    // input; the feedback stays within ±4, so 9 gives 4 and -7 gives -4.
    const Case cases[] { { tape, 0.5f, 0.2f, 0.7f, 0.7f / 3.5063890f },  // output / G
                         { overdrive, 0.004f, 0.2f, 0.6f, 0.6f / (1.0f + 0.4f * 0.032f) }, // compensation fades in like the blend
                         { digital, 0.5f, 0.3f, 0.25f, 0.3f },              // Digital feeds back its input
                         { digital, 0.0f, 9.0f, 9.0f, 4.0f },
                         { tube, 0.0f, -7.0f, -7.0f, -4.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (Saturation::feedbackValue (c.type, c.drive, c.input, c.output), c.expected, 1.0e-6) << c.type;
}

TEST (SaturationCurves, FastTanhIsWithinOneUlpOfTheExactValue)
{
    // The step grows with |x|, so the loop samples densely near zero and more sparsely in the
    // tails.
    for (auto x = -25.0f; x <= 25.0f; x = std::nextafter (x, 30.0f) + std::abs (x) * 1.0e-4f + 1.0e-7f)
    {
        const auto exact = (float) std::tanh ((double) x);
        // One unit in the last place of the exact result, measured away from zero.
        const auto ulp = std::nextafter (std::abs (exact), 2.0f) - std::abs (exact);
        ASSERT_LE (std::abs (Saturation::tanh (x) - exact), ulp) << x;
    }

    // A tiny argument must come back unchanged, not be flushed to zero.
    EXPECT_EQ (Saturation::tanh (1.0e-30f), 1.0e-30f);
}

TEST (SaturationCurves, FastRoundMatchesTheLibrary)
{
    // The cases include halves on both sides of zero, the float just below 0.5, values that are
    // already integers because of their size, and 65535.5.
    const float values[] { 0.5f, -0.5f, 1.5f, -2.5f, 0.49999997f, -0.49999997f, 3.7f, -3.2f, 8388609.0f, 1.0e9f, -1.0e9f, 0.0f, 65535.5f };

    for (auto v : values)
        EXPECT_EQ (Saturation::round (v), std::round (v)) << v;

    // NaN must stay NaN.
    EXPECT_TRUE (std::isnan (Saturation::round (std::numeric_limits<float>::quiet_NaN())));
}

TEST (SaturationCurves, RunTimeDispatchPicksTheCurveOfTheTableRow)
{
    auto type = 0;

    // std::apply unpacks a default-built Curves tuple; the fold expression checks each curve in
    // tuple order and pairs it with type index 0, 1, 2 and so on.
    std::apply ([&type] (auto... curves)
                {
                    auto check = [] (auto curve, int curveType)
                    {
                        using Curve = decltype (curve);

                        for (const auto drive : { 0.003f, 0.4f, 1.0f })
                        {
                            const auto stage = Saturation::Stage::make (curveType, drive);

                            for (const auto u : { -1.7f, -0.3f, 0.05f, 0.8f, 2.5f })
                            {
                                // Exact equality: the stage built for a type index must produce
                                // the same bits as the stage called with that curve type directly.
                                EXPECT_EQ (stage.saturate (u), stage.template saturateWith<Curve> (u)) << Curve::name << ", " << u;
                                EXPECT_EQ (stage.feedback (u, 0.5f), stage.template feedbackWith<Curve> (u, 0.5f)) << Curve::name;
                            }
                        }
                    };

                    (check (curves, type++), ...);
                },
                Saturation::Curves {});

    // The Curves tuple holds six curves, and the names follow the same order.
    EXPECT_EQ (type, 6);
    EXPECT_EQ (Saturation::curveNames(), juce::StringArray ({ "Tape", "Tube", "Overdrive", "Fuzz", "Digital", "Wavefolder" }));
}
