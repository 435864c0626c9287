#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace Kestrelon
{

class UpdateRequest;

/** The published result of the update check, stored as an int in UpdateChecker::status. */
enum class UpdateStatus : int
{
    idle = 0,
    checking = 1,
    upToDate = 2,
    updateAvailable = 3,
    failed = 4
};

/** Asks the maker's update endpoint, once per process, whether a newer version exists.

    Read `status` once; read `latestVersion` only when that value is UpdateStatus::updateAvailable,
    because the thread writes the text before it publishes the status.
*/
class UpdateChecker : private juce::Thread
{
public:
    struct Version
    {
        int major = 0;
        int minor = 0;
        int patch = 0;
    };

    /** The process-wide checker, created on first use; creating it starts nothing. */
    static UpdateChecker& getInstance();

    ~UpdateChecker() override;

    /** Starts the one check of this process; does nothing once a check has been started. Message thread only. */
    void startCheck();

    static Version parseVersion (const juce::String& text);

    std::atomic<int> status { static_cast<int> (UpdateStatus::idle) };
    juce::String latestVersion;
    std::atomic<bool> checkStarted { false };

private:
    friend struct UpdateCheckerTestAccess; // lets the tests point a checker of their own at a local server

    /** @param endpointOrigin  scheme, host and optional port, e.g. "https://updates.example"
        @param timeOutMs       for the whole exchange, from connecting to the answer's last byte */
    UpdateChecker (const juce::String& endpointOrigin, int timeOutMs);

    void run() override;
    UpdateStatus statusFromAnswer (const juce::MemoryBlock& body);

    const juce::URL endpoint;
    const int requestTimeOutMs;
    std::unique_ptr<UpdateRequest> request; // made by startCheck before the thread starts, ended by the destructor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};

} // namespace Kestrelon
