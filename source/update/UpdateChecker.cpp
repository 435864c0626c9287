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
    constexpr int requestTimeOutMs = 10000;      // the whole exchange, from connecting to the answer's last byte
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
    static UpdateChecker instance ("https://" KESTRELON_UPDATE_HOST);
    return instance;
}

UpdateChecker::UpdateChecker (const juce::String& endpointOrigin)
    : juce::Thread ("Kestrelon UpdateChecker"),
      endpoint (endpointOrigin + endpointPath)
{
}

UpdateChecker::~UpdateChecker()
{
    // Wakes the thread, which cuts a request in flight short and ends by itself; the framework
    // would otherwise kill it by force after the time-out, in the middle of the transfer.
    stopThread (stopTimeOutMs);
}

void UpdateChecker::startCheck()
{
    if (checkStarted.load())
        return;

    if (isThreadRunning())
        return;

    checkStarted.store (true);
    status.store (static_cast<int> (UpdateStatus::checking));
    startThread (juce::Thread::Priority::normal);
}

void UpdateChecker::run()
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (requestTimeOutMs);
    UpdateRequest request (endpoint, requestTimeOutMs, maximumAnswerBytes, *this);

    // A read blocks for as long as the server keeps sending, so the clock is watched from here.
    while (! request.hasEnded() && ! threadShouldExit())
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            break;

        wait (static_cast<int> (deadline - now));
    }

    const auto answer = request.finish();
    status.store (static_cast<int> (answer.has_value() ? statusFromAnswer (*answer) : UpdateStatus::failed));
}

UpdateStatus UpdateChecker::statusFromAnswer (const juce::String& text)
{
    // The HTTP status code is not looked at: an error page fails as invalid JSON. The framework's reader trusts
    // what it reads, so it gets only a strictly well-formed answer. The text ends at the answer's first zero byte,
    // if it has one, so an answer cut short there fails too.
    if (! JsonGrammar::isWellFormed (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return UpdateStatus::failed;

    const auto answer = juce::JSON::parse (text);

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
