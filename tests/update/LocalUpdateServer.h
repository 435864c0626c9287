#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace KestrelonTest
{

/** Waits until the condition holds, polling, for at most the given time. */
bool waitUntil (const std::function<bool()>& condition, int timeOutMs);

/** An HTTPS server on 127.0.0.1 that stands in for the update endpoint (local_update_server.py).

    It runs in its own process from construction to destruction, with a certificate made for it, and
    stops by itself if this program dies. How it answers is set before each request.
*/
class LocalUpdateServer
{
public:
    LocalUpdateServer();
    ~LocalUpdateServer();

    /** True once the server listens; the reason otherwise. */
    bool isReady() const           { return port > 0; }
    juce::String getProblem() const;

    /** "https://127.0.0.1:" and the port: the origin to give a checker. */
    juce::String getOrigin() const;
    /** The origin of a port that takes connections and never says a word, so no secure connection is
        ever made there. */
    juce::String getStallingOrigin() const;
    juce::File getCertificate() const;

    void answerWith (const juce::String& body, int statusCode = 200);
    void neverAnswer();
    /** Receives requests but answers them with the body only once release() is called. */
    void holdAnswer (const juce::String& body);
    void release();
    /** Answers with the body, sending it at the given number of bytes a second. */
    void dripAnswer (const juce::String& body, int bytesPerSecond);
    /** Answers with a body of spaces that never ends. */
    void answerEndlessly();
    /** Answers with the body and keeps the connection open until the client closes it. */
    void answerAndKeepAlive (const juce::String& body);

    /** One line per event: "GET /path" for each request as it arrives, "closed" for a client that
        closed a connection the server was waiting on (an unanswered or a kept-alive one, or one on the
        stalling port), "hung up" for a client that went while a body was still being sent, "accepted" for
        each connection the stalling port takes. */
    juce::StringArray getLog() const;

private:
    void write (const juce::String& name, const juce::String& content) const;

    const juce::File workFolder;
    juce::ChildProcess process;
    int port = 0;
    int stallPort = 0;

    JUCE_DECLARE_NON_COPYABLE (LocalUpdateServer)
};

} // namespace KestrelonTest
