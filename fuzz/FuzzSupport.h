#pragma once

#include <engine/PluginProcessor.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace juce
{
// The framework's own step of its Linux message loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace KestrelonFuzz
{

/** A scratch folder of this program's own, removed when it exits. */
inline juce::File scratchFolder()
{
    static const auto& folder = *[]
    {
        auto* f = new juce::File (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("kestrelon-fuzz-" + juce::String ((int) getpid())));
        f->createDirectory();
        std::atexit ([] { scratchFolder().deleteRecursively(); }); // runs before no destructor: nothing here has one
        return f;
    }();

    return folder;
}

/** The framework, initialised once with this thread as the message thread, and a home folder in the scratch
    folder, so that nothing the plug-in writes lands among the user's files. It is never shut down: libFuzzer
    ends the program with exit(), after some of the framework's own statics are gone. */
inline void initialiseFramework()
{
    static const auto once = []
    {
        const auto home = scratchFolder().getChildFile ("home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        return new juce::ScopedJuceInitialiser_GUI();
    }();

    juce::ignoreUnused (once);
}

inline void dispatchMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

/** A finding the sanitizers cannot see: reported, then the program aborts so the fuzzer keeps the input. */
inline void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "Fuzz check failed: %s\n", what);
    std::abort();
}

/** Every host parameter's plain value is a finite number. */
inline bool everyValueIsFinite (Kestrelon::KestrelonProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! std::isfinite (processor.apvts.getRawParameterValue (ranged->paramID)->load()))
                return false;

    return true;
}

} // namespace KestrelonFuzz

// libFuzzer's entry points, which each target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);
