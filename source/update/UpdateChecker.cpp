#include "UpdateChecker.h"
#include "JsonGrammar.h"
#include "UpdateRequest.h"

#include <climits>
#include <cstdlib>
#include <tuple>

namespace Kestrelon
{

namespace
{
    constexpr const char* endpointPath = "/functions/v1/check-updates";
    constexpr const char* productSlug = "kestrelon";
    constexpr const char* runningVersion = JucePlugin_VersionString; // what the host and the footer show
    constexpr int checkTimeOutMs = 10000;        // the whole exchange, from connecting to the answer's last byte
    constexpr int maximumAnswerBytes = 1 << 20; // an answer is a few hundred bytes; anything past this is no answer
    constexpr int stopTimeOutMs = 5000;

    // Like atoi, but a number too large for an int saturates instead of being undefined.
    int leadingInteger (const juce::String& token)
    {
        const auto value = std::strtol (token.toRawUTF8(), nullptr, 10);
        return static_cast<int> (juce::jlimit<long> (INT_MIN, INT_MAX, value));
    }

    bool isNewer (const UpdateChecker::Version& candidate, const UpdateChecker::Version& current)
    {
        return std::tie (candidate.major, candidate.minor, candidate.patch)
             > std::tie (current.major, current.minor, current.patch);
    }
} // namespace

UpdateChecker& UpdateChecker::getInstance()
{
    static UpdateChecker instance ("https://" KESTRELON_UPDATE_HOST, checkTimeOutMs);
    return instance;
}

UpdateChecker::UpdateChecker (const juce::String& endpointOrigin, int timeOutMs)
    : juce::Thread ("Kestrelon UpdateChecker"),
      endpoint (endpointOrigin + endpointPath),
      requestTimeOutMs (timeOutMs)
{
    // The process-wide objects that the check's thread uses are made now, so that they are destroyed after
    // this checker, which the unloading of the library or the host's exit may destroy mid-check: the
    // framework's record of the current thread and the transfer library's global state with its TLS library's.
    juce::Thread::getCurrentThread();
    UpdateRequest::initialiseTransfers();
}

UpdateChecker::~UpdateChecker()
{
    // Ends a request in flight wherever it waits, so that the thread ends by itself at once; the framework
    // would otherwise kill it by force after the time-out, and leave it to return into an unloaded library.
    if (request != nullptr)
        request->cancel();

    stopThread (stopTimeOutMs);
    request.reset();
    UpdateRequest::shutdownTransfers();
}

void UpdateChecker::startCheck()
{
    if (checkStarted.load())
        return;

    if (isThreadRunning())
        return;

    checkStarted.store (true);
    status.store (static_cast<int> (UpdateStatus::checking));

    // Made here, not on the thread, so that the destructor can always reach it to end it.
    request = std::make_unique<UpdateRequest> (endpoint, requestTimeOutMs, maximumAnswerBytes);
    startThread (juce::Thread::Priority::normal);
}

void UpdateChecker::run()
{
    const auto answer = request->perform();
    status.store (static_cast<int> (answer.has_value() ? statusFromAnswer (*answer) : UpdateStatus::failed));
}

UpdateStatus UpdateChecker::statusFromAnswer (const juce::MemoryBlock& body)
{
    // The HTTP status code is not looked at: an error page fails as invalid JSON. The framework's reader trusts
    // what it reads, so it gets only a strictly well-formed answer, checked byte for byte as it arrived: a zero
    // byte or invalid UTF-8 in it would otherwise be hidden, or changed, by the making of the text.
    const auto* bytes = static_cast<const char*> (body.getData());

    if (! JsonGrammar::isWellFormed (bytes, body.getSize()))
        return UpdateStatus::failed;

    const auto answer = juce::JSON::parse (juce::String::fromUTF8 (bytes, (int) body.getSize()));

    if (! answer.isObject())
        return UpdateStatus::failed;

    const auto plugins = answer.getProperty ("plugins", {});

    if (! plugins.isArray())
        return UpdateStatus::failed;

    for (const auto& entry : *plugins.getArray())
    {
        if (! entry.isObject() || entry.getProperty ("slug", {}).toString() != productSlug)
            continue;

        latestVersion = entry.getProperty ("version", {}).toString();

        return isNewer (parseVersion (latestVersion), parseVersion (runningVersion)) ? UpdateStatus::updateAvailable
                                                                                      : UpdateStatus::upToDate;
    }

    return UpdateStatus::failed;
}

UpdateChecker::Version UpdateChecker::parseVersion (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ".", "");

    const auto component = [&tokens] (int index) { return index < tokens.size() ? leadingInteger (tokens[index]) : 0; };

    return { component (0), component (1), component (2) };
}

} // namespace Kestrelon
