// Text that a host's generic parameter field or the update endpoint hands us: every float parameter's text
// parser, the version parser and the update checker's reading of a whole answer. Every input goes through all of
// them: a number a user types is also an answer, and an answer's bytes are also typed text.

#include "FuzzSupport.h"

#include <update/UpdateChecker.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
struct FloatParameters
{
    FloatParameters()
    {
        KestrelonFuzz::initialiseFramework();
        processor = std::make_unique<Kestrelon::KestrelonProcessor>();

        for (auto* parameter : processor->getParameters())
            if (dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr)
                floats.push_back (parameter);
    }

    std::unique_ptr<Kestrelon::KestrelonProcessor> processor;
    std::vector<juce::AudioProcessorParameter*> floats;
};

FloatParameters& parameters()
{
    static auto& instance = *new FloatParameters(); // never destroyed, like the framework
    return instance;
}
} // namespace

namespace Kestrelon
{
// The tests' way in to the checker's reading of an answer; this program is one of the tests.
struct UpdateCheckerTestAccess
{
    static UpdateStatus statusFromAnswer (const juce::MemoryBlock& body)
    {
        static auto& checker = *new UpdateChecker ("https://localhost", 10000); // never started, never destroyed
        return checker.statusFromAnswer (body);
    }
};
} // namespace Kestrelon

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    parameters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;

    // As the framework makes text of outside bytes: UTF-8, UTF-16 after a byte-order mark, or Windows-1252.
    // Its reader looks one byte past a UTF-8 byte-order mark with nothing after it: a zero byte is kept there.
    std::vector<std::uint8_t> bytes (data, data + size);
    bytes.push_back (0);
    const auto text = juce::String::createStringFromData (bytes.data(), (int) size);

    using P = Kestrelon::Parameters;

    for (auto parse : { P::decibelValue, P::percentValue, P::hertzValue, P::kilohertzValue })
        KestrelonFuzz::require (std::isfinite (parse (text)), "a parser gave a value that is not finite");

    for (auto* parameter : parameters().floats)
    {
        const auto value = parameter->getValueForText (text);
        KestrelonFuzz::require (value >= 0.0f && value <= 1.0f, "a typed value ends outside the range");
    }

    const auto version = Kestrelon::UpdateChecker::parseVersion (text);
    juce::ignoreUnused (version);

    // The answer's bytes, as the update request gives them.
    const auto status = Kestrelon::UpdateCheckerTestAccess::statusFromAnswer (juce::MemoryBlock (data, size));
    juce::ignoreUnused (status);
    return 0;
}
