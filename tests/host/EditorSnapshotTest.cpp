#include "HostRunner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace KestrelonTest;

namespace
{

/** A local TCP port that is bound but not listening: connections to it are refused at once. */
class RefusingPort
{
public:
    RefusingPort()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        if (handle >= 0 && ::bind (handle, reinterpret_cast<sockaddr*> (&address), length) == 0
            && ::getsockname (handle, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            port = ntohs (address.sin_port);
    }

    ~RefusingPort()
    {
        if (handle >= 0)
            ::close (handle);
    }

    int getPort() const { return port; }

private:
    int handle = ::socket (AF_INET, SOCK_STREAM, 0);
    int port = 0;
};

/** Runs our host's snapshot of the editor under a virtual X server of its own (xvfb-run), as a host
    on a desktop would show it, with the plug-in's web requests sent to a local port that refuses
    them. Returns the exit code and output; the PNG goes to the given file. */
HostRun snapshotUnderXvfb (const juce::File& png)
{
    const RefusingPort refusing;
    EXPECT_GT (refusing.getPort(), 0);
    const auto proxy = "http://127.0.0.1:" + juce::String (refusing.getPort());

    // -a looks for a free display from the one given; starting from one of our own keeps parallel
    // runs from reaching for the same. -noreset keeps the server's atoms between its clients.
    const auto firstDisplay = juce::String (100 + (int) (getpid() % 500));

    const juce::StringArray command { "xvfb-run", "-a", "-n", firstDisplay,
                                      "-s", "-noreset -screen 0 1280x1024x24 -dpi 96",
                                      "env", "https_proxy=" + proxy, "HTTPS_PROXY=" + proxy,
                                      KESTRELON_HOST_PATH, "snapshot", bundlePath().getFullPathName(), png.getFullPathName() };

    juce::ChildProcess process;
    HostRun run;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = "cannot run xvfb-run (Debian packages xvfb and xauth)";
        return run;
    }

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

} // namespace

TEST (EditorSnapshot, TheHostedEditorShowsItsWindowAtItsSize)
{
    const auto png = scratchDirectory().getChildFile ("editor-snapshot.png");
    png.deleteFile();

    const auto run = snapshotUnderXvfb (png);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid()) << png.getFullPathName();

    EXPECT_EQ (image.getWidth(), 1080);
    EXPECT_EQ (image.getHeight(), 624);

    struct Probe
    {
        int x, y;
        juce::uint32 argb;
        const char* what;
    };

    const Probe probes[] {
        { 5, 5, 0xFF11161C, "window background" },
        { 1074, 618, 0xFF11161C, "footer, right of everything" },
        { 276, 490, 0xFF171E26, "body panel, in its title row right of the title" },
        { 800, 490, 0xFF171E26, "global panel, in its title row right of the title" },
    };

    for (const auto& p : probes)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), p.argb)
            << p.what << " at " << p.x << ", " << p.y << ": " << image.getPixelAt (p.x, p.y).toDisplayString (true);
}
