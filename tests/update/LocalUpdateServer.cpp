/*
 * Runs a Python HTTPS server as a child process and steers it through files in a fresh temporary
 * folder of its own. The constructor starts the script with that folder and a lifetime, then reads
 * the port numbers the script writes there; every answer-setting method writes control files into
 * the same folder, and getLog reads back the requests file. Each setter writes "mode" last, after
 * the body, status or rate files it goes with.
 */
#include "LocalUpdateServer.h"

namespace KestrelonTest
{

namespace
{
    // Given to the script as its last argument.
    constexpr int serverLifetimeSeconds = 120;
} // namespace

// Polls every 2 ms; past the deadline it tests the condition once more, so one that became true
// during the last sleep still counts.
bool waitUntil (const std::function<bool()>& condition, int timeOutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeOutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();

        juce::Thread::sleep (2);
    }

    return true;
}

// A new UUID in the folder's name keeps servers made at the same time, or by parallel test
// programs, apart.
LocalUpdateServer::LocalUpdateServer()
    : workFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("kestrelon-update-server-" + juce::Uuid().toString()))
{
    workFolder.createDirectory();

    // Found beside this file in the source tree, where the test program's sources live.
    const auto script = juce::File (__FILE__).getSiblingFile ("local_update_server.py");

    // If the child cannot start, port stays 0, so isReady() is false and getProblem() explains.
    if (! process.start (juce::StringArray { "python3", script.getFullPathName(), workFolder.getFullPathName(),
                                             juce::String (serverLifetimeSeconds) },
                         0))
        return;

    // However long a busy machine takes to start it: the test's own time-out bounds the wait.
    const auto portFile = workFolder.getChildFile ("port");

    // Stops also when the script exits without writing the port: an absent file reads as empty
    // text, which parses to port 0.
    while (! portFile.existsAsFile() && process.isRunning())
        juce::Thread::sleep (5);

    port = portFile.loadFileAsString().getIntValue();
    // Read without waiting, once the port file exists.
    stallPort = workFolder.getChildFile ("stall_port").loadFileAsString().getIntValue();
}

LocalUpdateServer::~LocalUpdateServer()
{
    // Kill, then wait at most 2 s, so the destructor cannot block for long on the child.
    if (process.isRunning())
    {
        process.kill();
        process.waitForProcessToFinish (2000);
    }

    // Takes the control files, certificate and server log with it.
    workFolder.deleteRecursively();
}

juce::String LocalUpdateServer::getProblem() const
{
    const auto log = workFolder.getChildFile ("server.log").loadFileAsString();

    // The server's log is appended only when it has something in it.
    return "the local HTTPS server (python3 with its ssl module, and openssl) did not start"
         + (log.isEmpty() ? juce::String() : ": " + log);
}

juce::String LocalUpdateServer::getOrigin() const
{
    return "https://127.0.0.1:" + juce::String (port);
}

juce::String LocalUpdateServer::getStallingOrigin() const
{
    return "https://127.0.0.1:" + juce::String (stallPort);
}

juce::File LocalUpdateServer::getCertificate() const
{
    return workFolder.getChildFile ("cert.pem");
}

void LocalUpdateServer::answerWith (const juce::String& body, int statusCode)
{
    write ("body", body);
    write ("status", juce::String (statusCode));
    write ("mode", "answer");
}

void LocalUpdateServer::neverAnswer()
{
    write ("mode", "silent");
}

// The status is always 200 here; only the body varies.
void LocalUpdateServer::holdAnswer (const juce::String& body)
{
    write ("body", body);
    write ("status", "200");
    write ("mode", "hold");
}

void LocalUpdateServer::release()
{
    // The release file carries no content.
    write ("release", {});
}

void LocalUpdateServer::dripAnswer (const juce::String& body, int bytesPerSecond)
{
    write ("body", body);
    write ("status", "200");
    write ("rate", juce::String (bytesPerSecond));
    write ("mode", "drip");
}

void LocalUpdateServer::answerEndlessly()
{
    // No body file is written, so one left by an earlier setter stays in the folder.
    write ("status", "200");
    write ("mode", "endless");
}

void LocalUpdateServer::answerAndKeepAlive (const juce::String& body)
{
    write ("body", body);
    write ("status", "200");
    write ("mode", "keepalive");
}

juce::StringArray LocalUpdateServer::getLog() const
{
    juce::StringArray lines;
    // Splitting leaves an empty string after a trailing newline; it is dropped below.
    lines.addLines (workFolder.getChildFile ("requests").loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

void LocalUpdateServer::write (const juce::String& name, const juce::String& content) const
{
    // Plain text with no Unicode header bytes, and a null line-feed argument leaves line endings
    // as given.
    workFolder.getChildFile (name).replaceWithText (content, false, false, nullptr);
}

} // namespace KestrelonTest
