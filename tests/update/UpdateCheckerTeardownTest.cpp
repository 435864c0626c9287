#include "LocalUpdateServer.h"
#include "TestCertificateTrust.h"
#include "UpdateCheckerTestAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

using Kestrelon::UpdateChecker;
using Kestrelon::UpdateCheckerTestAccess;

constexpr int checkTimeOutMs = 10000;

// Below the checker's 5 s stop time-out, so a thread that had to be killed can never pass, with room for a
// busy machine; the goal is far less, and the child prints what it took.
constexpr double teardownBoundMs = 4000.0;

enum class Stall
{
    beforeTheSecureConnection, // the server takes the connection and never says a word
    afterTheRequest            // the secure connection is made, the request sent, and no answer comes
};

struct TeardownCase
{
    const char* name;
    Stall stall;
    int afterAcceptMs;
};

void PrintTo (const TeardownCase& c, std::ostream* os) { *os << c.name; }

/** Measures the destruction of the statics made after it, and ends the process with a failure when it took
    too long. */
struct TeardownClock
{
    ~TeardownClock()
    {
        const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - exitStartedMs;
        std::fprintf (stderr, "teardown took %.0f ms\n", elapsedMs);

        if (elapsedMs >= teardownBoundMs)
            std::_Exit (3);
    }

    double exitStartedMs = 0.0;
};

/** The process-wide checker is a function-local static that the library's unloading or the host's exit
    destroys; this one is made and destroyed the same way, with a check in flight. */
[[noreturn]] void exitDuringCheck (const TeardownCase& c)
{
    KestrelonTest::LocalUpdateServer server;

    if (! server.isReady())
        std::_Exit (4);

    KestrelonTest::trustCertificateFile (server.getCertificate());

    const auto stallsEarly = c.stall == Stall::beforeTheSecureConnection;
    const auto origin = stallsEarly ? server.getStallingOrigin() : server.getOrigin();
    const auto accepted = stallsEarly ? "accepted" : "GET /functions/v1/check-updates";

    if (! stallsEarly)
        server.neverAnswer();

    static TeardownClock clock; // made first, so destroyed last
    static const auto checker = UpdateCheckerTestAccess::create (origin, checkTimeOutMs);

    checker->startCheck();

    if (! KestrelonTest::waitUntil ([&] { return server.getLog().contains (accepted); }, 60000))
        std::_Exit (5);

    juce::Thread::sleep (c.afterAcceptMs);
    clock.exitStartedMs = juce::Time::getMillisecondCounterHiRes();
    std::exit (0);
}

/** Matches the child's output when it says how long the teardown took and holds no sign of a thread killed by
    force or of a sanitizer's report. */
class CleanTeardownOutput : public ::testing::MatcherInterface<const std::string&>
{
public:
    bool MatchAndExplain (const std::string& output, ::testing::MatchResultListener*) const override
    {
        const auto holds = [&output] (const char* text) { return output.find (text) != std::string::npos; };

        return holds ("teardown took") && ! holds ("killing thread by force") && ! holds ("Sanitizer")
            && ! holds ("runtime error");
    }

    void DescribeTo (std::ostream* os) const override
    {
        *os << "says how long the teardown took, with no thread killed by force and no sanitizer report";
    }
};

class UpdateCheckerTeardownTest : public ::testing::TestWithParam<TeardownCase>
{
};

// In a process of its own, which exits while the request is in flight: the sanitizers' reports, a leak and a
// crash after the statics are gone all show in its exit code and its output.
TEST_P (UpdateCheckerTeardownTest, ExitDuringACheckEndsTheRequestWithoutForceOrReport)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (exitDuringCheck (GetParam()), ::testing::ExitedWithCode (0),
                 ::testing::MakeMatcher (new CleanTeardownOutput()));
}

INSTANTIATE_TEST_SUITE_P (Moments, UpdateCheckerTeardownTest, ::testing::Values (
    TeardownCase { "HandshakeStalled_100ms", Stall::beforeTheSecureConnection, 100 },
    TeardownCase { "HandshakeStalled_800ms", Stall::beforeTheSecureConnection, 800 },
    TeardownCase { "HandshakeStalled_2s", Stall::beforeTheSecureConnection, 2000 },
    TeardownCase { "HandshakeStalled_9s", Stall::beforeTheSecureConnection, 9000 },
    TeardownCase { "AnswerNeverComes_100ms", Stall::afterTheRequest, 100 },
    TeardownCase { "AnswerNeverComes_800ms", Stall::afterTheRequest, 800 },
    TeardownCase { "AnswerNeverComes_2s", Stall::afterTheRequest, 2000 },
    TeardownCase { "AnswerNeverComes_9s", Stall::afterTheRequest, 9000 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
