#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <optional>

namespace Kestrelon
{

/** One GET request and the reading of its answer, on a thread of its own, so that the thread that
    waits for it can cut it short at any moment, even while a read blocks on a slow server.

    The request starts when the object is made. Whoever made it calls finish() once, which cuts the
    request short if it has not ended yet and gives the answer; the stream and its connection are
    released there, not later.
*/
class UpdateRequest : private juce::Thread
{
public:
    /** @param waiter  notified when the request ends, with or without an answer */
    UpdateRequest (const juce::URL& url, int connectionTimeOutMs, int maximumBytes, juce::Thread& waiter);
    ~UpdateRequest() override;

    /** True once the whole answer has arrived, or the request failed or gave up. */
    bool hasEnded() const { return ended.load(); }

    /** Cuts the request short unless it has ended, waits for its thread and releases the connection.
        Gives the answer as text when the whole of it arrived, within the size limit. */
    std::optional<juce::String> finish();

private:
    void run() override;

    std::unique_ptr<juce::WebInputStream> stream;
    const int maximumBytes;
    juce::Thread& waiter;
    juce::MemoryOutputStream body;
    bool complete = false; // written by the request's thread before `ended`
    std::atomic<bool> ended { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateRequest)
};

} // namespace Kestrelon
