#include "UpdateRequest.h"

namespace Kestrelon
{

namespace
{
    constexpr int readChunkBytes = 16384;
} // namespace

UpdateRequest::UpdateRequest (const juce::URL& url, int connectionTimeOutMs, int maximumAnswerBytes, juce::Thread& waiterToNotify)
    : juce::Thread ("Kestrelon UpdateRequest"),
      stream (std::make_unique<juce::WebInputStream> (url, false)),
      maximumBytes (maximumAnswerBytes),
      waiter (waiterToNotify)
{
    stream->withConnectionTimeout (connectionTimeOutMs);
    startThread (juce::Thread::Priority::normal);
}

UpdateRequest::~UpdateRequest()
{
    finish();
}

std::optional<juce::String> UpdateRequest::finish()
{
    if (stream == nullptr)
        return std::nullopt;

    const auto endedByItself = ended.load();

    // The framework's stream may be cancelled from another thread; a blocked read then returns.
    if (! endedByItself)
        stream->cancel();

    waitForThreadToExit (-1);
    stream.reset();

    if (! (endedByItself && complete))
        return std::nullopt;

    return body.toString();
}

void UpdateRequest::run()
{
    // A failed connection reads as an empty answer, which is no valid one.
    if (stream->connect (nullptr))
    {
        char chunk[readChunkBytes];

        for (;;)
        {
            const auto bytesRead = stream->read (chunk, readChunkBytes);

            if (bytesRead <= 0)
            {
                complete = true;
                break;
            }

            if (body.getDataSize() + (size_t) bytesRead > (size_t) maximumBytes)
                break;

            body.write (chunk, (size_t) bytesRead);
        }
    }

    ended.store (true);
    waiter.notify();
}

} // namespace Kestrelon
