#pragma once

#include <juce_core/juce_core.h>

#include <curl/curl.h>

#include <atomic>
#include <optional>

namespace Kestrelon
{

/** One GET request and the reading of its answer, run on the calling thread, which another thread can end at
    any moment: while it connects, while the secure connection is made and while it waits for or reads the
    answer.

    Its own threads, if the transfer library starts any, are ended by the time perform() returns, and so is
    the connection.
*/
class UpdateRequest
{
public:
    /** The transfer library's global state, with its TLS libraries': made by each owner of requests before its
        first request, and ended, once per call, after its last. */
    static void initialiseTransfers();
    static void shutdownTransfers();

    /** @param timeOutMs  for the whole exchange, from connecting to the answer's last byte */
    UpdateRequest (const juce::URL& url, int timeOutMs, int maximumBytes);
    ~UpdateRequest();

    /** Runs the request to its end: the whole answer, a failure, the time-out or cancel(). Gives the answer's
        bytes when all of it arrived, within the size limit. Called once. */
    std::optional<juce::MemoryBlock> perform();

    /** Ends perform() at once, or makes it end as soon as it starts; callable from any thread while this
        object lives. */
    void cancel();

private:
    static size_t receive (char* data, size_t size, size_t count, void* request);

    CURLM* const multi;
    CURL* easy;
    const size_t maximumBytes;
    juce::MemoryOutputStream body;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateRequest)
};

} // namespace Kestrelon
