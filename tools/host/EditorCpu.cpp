/*
 * Measures the CPU cost of a plug-in's editor on Linux. measureEditorCpu loads the bundle and
 * starts an AudioFeed thread that calls processBlock at real-time pace. For each run it opens a
 * fresh editor in a HostWindow, idles the message loop to let it settle, then idles again over the
 * measured span while reading per-thread CPU clocks. Both threads' CPU time is divided by the same
 * wall-clock span, giving percent of one core. The feed runs across all runs and is joined before
 * releaseResources.
 */
#include "EditorCpu.h"
#include "HostedPlugin.h"
#include "HostWindow.h"

#include <support/NoiseAndTones.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace KestrelonHost
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int settleMs = 1500; // the editor's first paint, font loading and the curves' first rise

    // Reads a POSIX clock in seconds; e.g. 3 s and 250000000 ns give 3.25.
    double cpuSeconds (clockid_t clock)
    {
        timespec now {};
        clock_gettime (clock, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    // Another thread's CPU clock; 0 when the clock cannot be had, which makes that thread's
    // difference 0.
    double threadCpuSeconds (pthread_t thread)
    {
        clockid_t clock {};

        if (pthread_getcpuclockid (thread, &clock) != 0)
            return 0.0;

        return cpuSeconds (clock);
    }

    /** The host's audio thread: one block of noise and three sines every 512 samples of wall-clock time. */
    class AudioFeed
    {
    public:
        explicit AudioFeed (juce::AudioPluginInstance& pluginToFeed) : plugin (pluginToFeed)
        {
            // The thread starts in the constructor body, after plugin and running are initialised.
            thread = std::thread ([this] { run(); });
        }

        ~AudioFeed()
        {
            // Clears the flag and joins, so processBlock is not called after the feed is gone; at
            // most the block in progress finishes.
            running = false;
            thread.join();
        }

        double cpuSeconds() { return threadCpuSeconds (thread.native_handle()); }

    private:
        void run()
        {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            KestrelonTest::NoiseAndTones signal (sampleRate);
            // 512 samples at 48 kHz make each block about 10.67 ms.
            const auto blockDuration = std::chrono::duration<double> ((double) blockSize / sampleRate);
            auto next = std::chrono::steady_clock::now();

            while (running)
            {
                signal.fill (block);

                plugin.processBlock (block, midi);

                // Each deadline follows the previous one rather than now, so a slow block shortens
                // the next sleep instead of drifting; if processing falls behind, sleep_until
                // returns at once.
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
                std::this_thread::sleep_until (next);
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> running { true };
        std::thread thread;
    };
} // namespace

juce::String measureEditorCpu (const juce::File& bundle, float scale, double seconds, int runs,
                               std::vector<EditorCpuRun>& results)
{
    // Kept alive to the end so the window-manager atoms stay defined while any window exists.
    WindowManagerAtoms atoms;

    if (! atoms.hasDisplay())
        return "no X display (is DISPLAY set?)";

    juce::String error;
    auto hosted = HostedPlugin::load (bundle, sampleRate, blockSize, error);

    if (hosted == nullptr)
        return error;

    auto& plugin = hosted->instance();
    // Prepared before the feed starts calling processBlock.
    plugin.prepareToPlay (sampleRate, blockSize);

    {
        AudioFeed feed (plugin);

        for (int run = 0; run < runs; ++run)
        {
            // Each run gets a new editor; returning from inside the loop destroys the feed, which
            // joins its thread.
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

            if (editor == nullptr)
                return "the plug-in has no editor";

            editor->setScaleFactor (scale);

            {
                HostWindow window (*editor);
                // The settling time is not measured, so first paints and font loading stay out of
                // the figures.
                runMessageLoopIdle (settleMs);

                EditorCpuRun result;
                const auto startWall = juce::Time::getMillisecondCounterHiRes();
                const auto startMessage = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
                const auto startAudio = feed.cpuSeconds();

                runMessageLoopIdle ((int) (seconds * 1000.0));

                const auto wall = (juce::Time::getMillisecondCounterHiRes() - startWall) * 0.001;
                // This thread runs the message loop; e.g. 0.6 s of its CPU over a 10 s span gives
                // 6 percent.
                result.messageThread = 100.0 * (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - startMessage) / wall;
                result.audioThread = 100.0 * (feed.cpuSeconds() - startAudio) / wall;
                result.seconds = wall;
                // The window follows the editor's size, so this is the editor's size at the chosen
                // scale.
                result.windowWidth = window.getWidth();
                result.windowHeight = window.getHeight();
                results.push_back (result);
            }

            // The editor is destroyed before the next run creates another.
            editor.reset();
            runMessageLoop (50); // lets the plug-in's side take its view down
        }
    }

    plugin.releaseResources();
    return {};
}

} // namespace KestrelonHost
