#pragma once

#include <update/UpdateChecker.h>

#include <memory>

namespace Kestrelon
{

/** Lets the tests point a checker of their own at a local server, with a time-out of their choosing. */
struct UpdateCheckerTestAccess
{
    static std::unique_ptr<UpdateChecker> create (const juce::String& origin, int requestTimeOutMs)
    {
        return std::unique_ptr<UpdateChecker> (new UpdateChecker (origin, requestTimeOutMs));
    }

    static bool isThreadRunning (const UpdateChecker& checker) { return checker.isThreadRunning(); }
    static juce::String getThreadName (const UpdateChecker& checker) { return checker.getThreadName(); }
    static juce::String getEndpoint (const UpdateChecker& checker) { return checker.endpoint.toString (true); }
    static UpdateStatus statusFromAnswer (UpdateChecker& checker, const juce::MemoryBlock& body)
    {
        return checker.statusFromAnswer (body);
    }
};

} // namespace Kestrelon
