#include "UpdateRequest.h"

#include <dlfcn.h>

namespace Kestrelon
{

namespace
{
    constexpr int maximumRedirects = 5;
    constexpr int longestWaitMs = 1000; // cancel() wakes the wait sooner
} // namespace

void UpdateRequest::initialiseTransfers()
{
    // A name lookup cannot be interrupted: ending a request during one leaves the transfer library's lookup
    // thread to finish by itself. So the library, with the TLS libraries it brings, stays loaded for the rest
    // of the process, even once the host has unloaded this plug-in: that thread always has its code to return
    // to, and no thread's storage is left pointing into an unloaded library.
    static const auto pinned = []
    {
        Dl_info library {};

        if (dladdr (reinterpret_cast<void*> (&curl_easy_init), &library) == 0 || library.dli_fname == nullptr)
            return false;

        return dlopen (library.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();

    juce::ignoreUnused (pinned);
    curl_global_init (CURL_GLOBAL_DEFAULT);
}

void UpdateRequest::shutdownTransfers()
{
    curl_global_cleanup();
}

UpdateRequest::UpdateRequest (const juce::URL& url, int timeOutMs, int maximumAnswerBytes)
    : multi (curl_multi_init()),
      easy (curl_easy_init()),
      maximumBytes ((size_t) maximumAnswerBytes)
{
    if (easy == nullptr)
        return;

    const auto* version = curl_version_info (CURLVERSION_NOW);
    const auto userAgent = juce::String ("curl/") + (version != nullptr ? version->version : "");

    // A failed option leaves the handle as it is; the request then fails or goes ahead without it, and either
    // way its answer is checked like any other.
    curl_easy_setopt (easy, CURLOPT_URL, url.toString (true).toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8());
    curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt (easy, CURLOPT_MAXREDIRS, (long) maximumRedirects);
    curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) timeOutMs);
    curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, (long) timeOutMs);
    curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L); // signals belong to the host
    curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L); // an unfinished name lookup is left to end by itself
    curl_easy_setopt (easy, CURLOPT_FORBID_REUSE, 1L); // the connection closes with the request
    curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt (easy, CURLOPT_WRITEDATA, this);
}

UpdateRequest::~UpdateRequest()
{
    if (easy != nullptr)
        curl_easy_cleanup (easy);

    if (multi != nullptr)
        curl_multi_cleanup (multi);
}

std::optional<juce::MemoryBlock> UpdateRequest::perform()
{
    if (multi == nullptr || easy == nullptr || curl_multi_add_handle (multi, easy) != CURLM_OK)
        return std::nullopt;

    auto running = 1;

    while (running > 0 && ! cancelled.load())
    {
        if (curl_multi_perform (multi, &running) != CURLM_OK)
            break;

        if (running > 0 && curl_multi_poll (multi, nullptr, 0, longestWaitMs, nullptr) != CURLM_OK)
            break;
    }

    auto result = CURLE_ABORTED_BY_CALLBACK; // what an unfinished transfer counts as
    auto messagesLeft = 0;

    while (const auto* message = curl_multi_info_read (multi, &messagesLeft))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            result = message->data.result;

    // Removing the transfer ends it with its connection, and any thread of its own, here and now.
    curl_multi_remove_handle (multi, easy);
    curl_easy_cleanup (easy);
    easy = nullptr;

    if (result != CURLE_OK || cancelled.load())
        return std::nullopt;

    return body.getMemoryBlock();
}

void UpdateRequest::cancel()
{
    cancelled.store (true);

    if (multi != nullptr)
        curl_multi_wakeup (multi);
}

size_t UpdateRequest::receive (char* data, size_t size, size_t count, void* userData)
{
    auto& request = *static_cast<UpdateRequest*> (userData);
    const auto bytes = size * count;

    // Anything but the count given back ends the transfer as failed.
    if (request.cancelled.load() || request.body.getDataSize() + bytes > request.maximumBytes)
        return 0;

    request.body.write (data, bytes);
    return bytes;
}

} // namespace Kestrelon
