#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own step of its Linux message loop; the modal loop helpers are compiled out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace KestrelonTest
{

/** Dispatches whatever is queued on the message thread now, without waiting for more. */
inline void pumpMessages (int rounds = 5)
{
    for (int i = 0; i < rounds; ++i)
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

/** Dispatches messages until the condition holds or the bound of rounds is reached. */
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int maxRounds = 200)
{
    for (int i = 0; i < maxRounds && ! condition(); ++i)
    {
        pumpMessages (1);
        juce::Thread::sleep (1);
    }

    return condition();
}

} // namespace KestrelonTest
