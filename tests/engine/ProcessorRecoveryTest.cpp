/*
 * Runs the processor over a fixed set of parameter settings. For each setting, Rig prepares a
 * processor at 48 kHz with 512-sample blocks, attaches a play head and applies the setting's
 * values. Then seeded noise blocks go through it at chosen timeline positions. The first test
 * hashes every output bit and the published meter values into one FNV-1a fingerprint per setting.
 * The parameterised test pairs every setting with every bad sample value and injects that value
 * into one block. It then requires finite output and meters, and a loud output after recovery.
 */
#include <support/ProcessorFixture.h>
#include <support/SignalAnalysis.h>
#include <support/TestPlayHead.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace Kestrelon;
using namespace KestrelonTest;

namespace
{
// A named parameter configuration with its channel count; the name is what gtest prints for the
// parameter.
struct Setting
{
    const char* name;
    int numChannels;
    // Parameter ID and plain value pairs, applied in order through the fixture when a Rig is
    // built.
    std::vector<std::pair<juce::String, float>> values;
};

std::ostream& operator<< (std::ostream& out, const Setting& s) { return out << s.name; }

// Builds four pairs for one band parameter, giving band n the value values[n]; for example, drive
// with { 0.9, 0.8, 0.7, 1.0 } sets band 0 drive to 0.9 and band 3 drive to 1.0.
std::vector<std::pair<juce::String, float>> everyBand (BandParameter parameter, std::array<float, 4> values)
{
    std::vector<std::pair<juce::String, float>> result;

    for (int band = 0; band < 4; ++band)
        result.emplace_back (ParameterIDs::band (band, parameter), values[(size_t) band]);

    return result;
}

// Concatenates the parts in the order given, keeping every pair, duplicates included.
std::vector<std::pair<juce::String, float>> joined (std::initializer_list<std::vector<std::pair<juce::String, float>>> parts)
{
    std::vector<std::pair<juce::String, float>> result;

    for (const auto& part : parts)
        result.insert (result.end(), part.begin(), part.end());

    return result;
}

// Built once on first use; the position of each entry matters, because the fingerprint test
// indexes its expected hashes by it.
const std::vector<Setting>& settings()
{
    static const std::vector<Setting> all {
        { "defaults", 2, {} },
        { "defaults, mono", 1, {} },
        { "every band hard with feedback, tone and mix",
          2,
          joined ({ everyBand (BandParameter::drive, { 0.9f, 0.8f, 0.7f, 1.0f }), everyBand (BandParameter::type, { 0, 1, 4, 5 }),
                    everyBand (BandParameter::feedback, { 0.5f, 0.6f, 0.7f, 0.8f }),
                    everyBand (BandParameter::output, { -2, 3, 0, 6 }),
                    { { ParameterIDs::tilt, 0.3f }, { ParameterIDs::body, 0.65f }, { ParameterIDs::air, 0.6f },
                      { ParameterIDs::mix, 0.7f }, { ParameterIDs::inputGain, 6.0f } } }) },
        { "overdrive and fuzz at full drive and feedback, gains up",
          2,
          joined ({ everyBand (BandParameter::drive, { 1, 1, 1, 1 }), everyBand (BandParameter::type, { 2, 3, 2, 3 }),
                    everyBand (BandParameter::feedback, { 1, 1, 1, 1 }),
                    { { ParameterIDs::inputGain, 24.0f }, { ParameterIDs::outputGain, 12.0f } } }) },
        { "digital with full feedback, mono", 1,
          joined ({ everyBand (BandParameter::drive, { 0.3f, 0.6f, 0.9f, 1.0f }), everyBand (BandParameter::type, { 4, 4, 4, 4 }),
                    everyBand (BandParameter::feedback, { 1, 1, 1, 1 }) }) },
        { "a muted band and a soloed one, dry blended in", 2,
          joined ({ everyBand (BandParameter::drive, { 0.5f, 0.5f, 0.5f, 0.5f }),
                    everyBand (BandParameter::feedback, { 0.9f, 0.9f, 0.9f, 0.9f }),
                    { { "band1_mute", 1.0f }, { "band2_solo", 1.0f }, { ParameterIDs::mix, 0.4f } } }) },
        { "product bypass", 2, { { ParameterIDs::bypass, 1.0f } } },
    };

    return all;
}

/** A prepared processor on a host timeline that advances by one block per block. */
struct Rig
{
    static constexpr int blockSize = 512;

    // The processor is prepared for 48000 Hz, 512-sample blocks and the setting's channel count
    // before any value is set.
    explicit Rig (const Setting& setting) : fixture (48000.0, blockSize, setting.numChannels)
    {
        // The processor keeps a pointer to playHead; declaring playHead before fixture makes it
        // outlive the processor, since members are destroyed in reverse order.
        fixture.processor.setPlayHead (&playHead);

        for (const auto& [id, value] : setting.values)
            fixture.set (id, value);
    }

    // Noise is seeded, so the same seed gives the same samples; the channel count follows the
    // processor's input, which is 1 for the mono settings.
    juce::AudioBuffer<float> block (unsigned int seed, float amplitude = 0.5f)
    {
        return noiseBuffer (fixture.processor.getTotalNumInputChannels(), blockSize, amplitude, seed);
    }

    void process (juce::AudioBuffer<float>& buffer, juce::int64 time)
    {
        // The time must be set before processing, so that the processor reads this block's
        // position and not the previous one.
        playHead.setTimeInSamples (time);
        fixture.processBlock (buffer);
    }

    TestPlayHead playHead;
    ProcessorFixture fixture;
};

// Standard 64-bit FNV-1a over raw bytes, so a change in any single bit of a float changes the
// hash.
std::uint64_t fnv1a (std::uint64_t hash, const void* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= static_cast<const unsigned char*> (data)[i];
        hash *= 0x100000001b3ull;
    }

    return hash;
}
} // namespace

//==============================================================================
// Fingerprints of what every setting makes of sane noise, taken before the guards against non-finite samples were
// added: those guards must not change one bit of the output or of the published values. A deliberate change of the
// sound changes these too.
TEST (ProcessorRecovery, SaneInputGivesTheSameBitsAsBeforeTheGuards)
{
    // One hash per entry of settings(), in the same order; the assertion below fails if the two
    // counts drift apart.
    const std::uint64_t expected[] { 0xa700537de71125cb, 0xad2d4a077995d1e0, 0x83f2521b8c9bfa9f, 0x6df14da0b9df7b30,
                                     0x1a0cc9fde7bebef7, 0xcde1fc8602aab7d7, 0xdf698fbebd8cc261 };
    ASSERT_EQ (std::size (expected), settings().size());

    for (size_t s = 0; s < settings().size(); ++s)
    {
        Rig rig (settings()[s]);
        // The standard FNV-1a 64-bit offset basis, with each setting hashed from scratch.
        auto hash = 0xcbf29ce484222325ull;

        for (int b = 0; b < 40; ++b)
        {
            // Loud blocks now and then drive every curve into its limits; the timeline jumps back once.
            auto buffer = rig.block ((unsigned int) b + 1, b % 7 == 3 ? 2.5f : 0.5f);
            // Blocks 3, 10, 17, 24, 31 and 38 are loud (amplitude 2.5); block 20 is played at time
            // 0 instead of 10240, and block 21 resumes at 10752.
            rig.process (buffer, b == 20 ? 0 : (juce::int64) b * Rig::blockSize);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                hash = fnv1a (hash, buffer.getReadPointer (channel), sizeof (float) * (size_t) buffer.getNumSamples());

            // Channel 1 meters are read even for the mono settings, so whatever they publish there
            // is part of the fingerprint as well.
            const float published[] { rig.fixture.processor.getInputLevel (0), rig.fixture.processor.getInputLevel (1),
                                      rig.fixture.processor.getOutputLevel (0), rig.fixture.processor.getOutputLevel (1),
                                      rig.fixture.processor.getBandLevel (0), rig.fixture.processor.getBandLevel (1),
                                      rig.fixture.processor.getBandLevel (2), rig.fixture.processor.getBandLevel (3) };
            hash = fnv1a (hash, published, sizeof (published));
        }

        // The hash is printed in hex so a deliberate change can be copied into the table.
        EXPECT_EQ (hash, expected[s]) << settings()[s].name << ": 0x" << std::hex << hash;
    }
}

//==============================================================================
namespace
{
struct BadSample
{
    const char* name;
    float value;
};

std::ostream& operator<< (std::ostream& out, const BadSample& b) { return out << b.name; }

// Quiet NaN, both infinities and values near the largest finite float, each of which must not
// leave non-finite state behind.
const BadSample badSamples[] { { "not a number", std::numeric_limits<float>::quiet_NaN() },
                               { "plus infinity", std::numeric_limits<float>::infinity() },
                               { "minus infinity", -std::numeric_limits<float>::infinity() },
                               { "near the float maximum", 3.0e38f },
                               { "near the negative float maximum", -3.0e38f } };

/** Every meter value and band activity the editor can read is a finite number, activities within 0 to 1. */
::testing::AssertionResult publishedValuesAreFinite (const KestrelonProcessor& processor)
{
    // Only channels 0 and 1 are checked, whatever the setting's channel count.
    for (int channel = 0; channel < 2; ++channel)
        if (! std::isfinite (processor.getInputLevel (channel)) || ! std::isfinite (processor.getOutputLevel (channel)))
            return ::testing::AssertionFailure() << "level of channel " << channel << ": in " << processor.getInputLevel (channel)
                                                 << ", out " << processor.getOutputLevel (channel);

    for (int band = 0; band < 4; ++band)
        if (const auto activity = processor.getBandLevel (band); ! (activity >= 0.0f && activity <= 1.0f))
            return ::testing::AssertionFailure() << "activity of band " << band << ": " << activity;

    return ::testing::AssertionSuccess();
}
} // namespace

class ProcessorRecoveryFromBadInput : public ::testing::TestWithParam<std::tuple<Setting, BadSample>> {};

// Instantiated over 7 settings times 5 bad samples, giving 35 cases.
TEST_P (ProcessorRecoveryFromBadInput, OutputAndMetersStayFiniteAndTheSoundComesBack)
{
    const auto& [setting, bad] = GetParam();
    Rig rig (setting);
    juce::int64 time = 0;

    // Eight warm-up blocks at times 0 through 3584 bring the processing to a steady state before
    // the glitch at time 4096.
    for (int b = 0; b < 8; ++b, time += Rig::blockSize)
    {
        auto warmUp = rig.block ((unsigned int) b + 1);
        rig.process (warmUp, time);
    }

    // One bad sample inside the block and one as its last sample, where the declick takes its start value from.
    auto glitch = rig.block (99);

    for (int channel = 0; channel < glitch.getNumChannels(); ++channel)
    {
        // Index 100 lies inside the block and index 511 is the last sample of a 512-sample block.
        glitch.setSample (channel, 100, bad.value);
        glitch.setSample (channel, Rig::blockSize - 1, bad.value);
    }

    rig.process (glitch, time);
    EXPECT_TRUE (isFinite (glitch)) << "the block with the bad samples";
    EXPECT_TRUE (publishedValuesAreFinite (rig.fixture.processor)) << "the block with the bad samples";

    // The host loops back right after it, so the declick fades from the last input sample.
    for (int b = 0; b < 4; ++b)
    {
        auto after = rig.block (200 + (unsigned int) b);
        // Times 0, 512, 1024 and 1536 lie before the glitch block's time, so the first of these
        // blocks is a jump backwards on the timeline.
        rig.process (after, b * Rig::blockSize);

        // ASSERT stops at the first bad block, so later blocks do not repeat the same failure.
        ASSERT_TRUE (isFinite (after)) << "block " << b << " after";
        ASSERT_TRUE (publishedValuesAreFinite (rig.fixture.processor)) << "block " << b << " after";

    }

    // Only channel 0 is checked; the silent start value published before any processing is -60, so
    // a reading above -30 means signal is passing again.
    EXPECT_GT (rig.fixture.processor.getOutputLevel (0), -30.0f) << "the output is sound again, not silence";
}

INSTANTIATE_TEST_SUITE_P (EverySetting, ProcessorRecoveryFromBadInput,
                          ::testing::Combine (::testing::ValuesIn (settings()), ::testing::ValuesIn (badSamples)));
