// A preset file from anywhere, loaded through the preset manager from a scratch file.

#include "FuzzSupport.h"

#include <presets/PresetManager.h>

#include <cstdint>

namespace
{
struct Loader
{
    Loader()
    {
        KestrelonFuzz::initialiseFramework();
        processor = std::make_unique<Kestrelon::KestrelonProcessor>();
        manager = std::make_unique<Kestrelon::PresetManager> (processor->apvts);
        // The state before any input; it is restored at the start of each input, so no finding
        // depends on the inputs that came before.
        processor->getStateInformation (defaults);
        file = KestrelonFuzz::scratchFolder().getChildFile ("input.kestrelon");
    }

    std::unique_ptr<Kestrelon::KestrelonProcessor> processor;
    std::unique_ptr<Kestrelon::PresetManager> manager;
    juce::MemoryBlock defaults;
    juce::File file;
};

Loader& loader()
{
    static auto& instance = *new Loader(); // never destroyed, like the framework
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    loader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& l = loader();
    l.processor->setStateInformation (l.defaults.getData(), (int) l.defaults.getSize());

    // The bytes go to a file because the manager loads from one. If the write fails, the input is
    // skipped.
    if (! l.file.replaceWithData (data, size))
        return 0;

    l.manager->loadPreset (l.file);
    // Runs whatever the load left on the message queue before the parameters are checked.
    KestrelonFuzz::dispatchMessages();
    KestrelonFuzz::require (KestrelonFuzz::everyValueIsFinite (*l.processor), "a parameter is not finite after the load");
    return 0;
}
