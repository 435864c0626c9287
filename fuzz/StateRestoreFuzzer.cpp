// Session state from a host: the input is either a whole blob (starting with "VC2!") or the text inside one.
// After the restore a few blocks must process to finite output, and the saved state must restore to itself.

#include "FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
struct Session
{
    Session()
    {
        KestrelonFuzz::initialiseFramework();
        processor = std::make_unique<Kestrelon::KestrelonProcessor>();
        processor->prepareToPlay (48000.0, blockSize);
        processor->getStateInformation (defaults);

        // Full scale, with a sharp edge every block, so every band has something to work on.
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (channel, i, (float) std::sin (0.05 * i * (channel + 1)) * (i % 64 == 0 ? 1.0f : 0.9f));
    }

    void restore (const void* data, size_t size)
    {
        processor->setStateInformation (data, (int) size);
        KestrelonFuzz::dispatchMessages();
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        return blob;
    }

    static constexpr int blockSize = 256;
    std::unique_ptr<Kestrelon::KestrelonProcessor> processor;
    juce::MemoryBlock defaults;
    juce::AudioBuffer<float> input { 2, blockSize };
};

Session& session()
{
    static auto& instance = *new Session(); // never destroyed, like the framework
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max() / 2)
        return 0;

    auto& s = session();
    s.restore (s.defaults.getData(), s.defaults.getSize()); // every input starts from the same state

    if (size >= 4 && std::memcmp (data, "VC2!", 4) == 0)
    {
        s.restore (data, size);
    }
    else
    {
        juce::MemoryBlock blob;
        blob.append ("VC2!", 4);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) size + 1);
        blob.append (&length, 4);
        blob.append (data, size);
        blob.append ("", 1);
        s.restore (blob.getData(), blob.getSize());
    }

    KestrelonFuzz::require (KestrelonFuzz::everyValueIsFinite (*s.processor), "a parameter is not finite after the restore");

    juce::MidiBuffer midi;

    for (int block = 0; block < 3; ++block)
    {
        juce::AudioBuffer<float> buffer (s.input);
        s.processor->processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                KestrelonFuzz::require (std::isfinite (buffer.getSample (channel, i)), "output is not finite");
    }

    const auto saved = s.save();
    s.restore (s.defaults.getData(), s.defaults.getSize());
    s.restore (saved.getData(), saved.getSize());
    KestrelonFuzz::require (s.save() == saved, "the saved state does not restore to itself");
    return 0;
}
