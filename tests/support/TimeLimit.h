#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace KestrelonTest
{

/** Runs the step on a thread of its own and waits for it at most the given time. A step that never returns
    cannot be stopped, so the whole program then ends with a message naming it instead of hanging until the
    test runner's own time-out. */
inline void mustReturnWithin (std::chrono::milliseconds limit, const char* what, const std::function<void()>& step)
{
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;

    std::thread runner ([&]
    {
        step();
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
        returned.notify_one();
    });

    std::unique_lock<std::mutex> lock (mutex);

    if (! returned.wait_for (lock, limit, [&] { return done; }))
    {
        std::fprintf (stderr, "Never returned within %lld ms: %s\n", (long long) limit.count(), what);
        std::fflush (stderr);
        std::_Exit (1);
    }

    lock.unlock();
    runner.join();
}

} // namespace KestrelonTest
