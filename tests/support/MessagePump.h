#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace KestrelonTest
{

/** Runs the message loop until the condition holds or the bound of iterations is reached. */
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int maxIterations = 200)
{
    for (int i = 0; i < maxIterations; ++i)
    {
        if (condition())
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return condition();
}

/** Gives the message loop a few turns so that queued asynchronous work runs. */
inline void pumpMessages (int iterations = 5)
{
    for (int i = 0; i < iterations; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

} // namespace KestrelonTest
