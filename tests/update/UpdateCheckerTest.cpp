/*
 * Drives the update checker against a local HTTPS server whose certificate each fixture test
 * trusts, and checks the status and version it publishes. A fixture test builds its own checker
 * through the test-access helper, points it at the server's origin, calls startCheck and polls the
 * atomic status until the worker thread has published a result and also ended. The parameter
 * tables send canned answers through the whole request path, or hand raw bytes straight to
 * statusFromAnswer with no network, and a third table exercises parseVersion alone. The
 * process-wide instance is only checked for identity, endpoint and thread name, so those tests
 * make no request.
 */
#include "LocalUpdateServer.h"
#include "TestCertificateTrust.h"
#include "UpdateCheckerTestAccess.h"

#include <support/HostileText.h>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace
{

using Kestrelon::UpdateChecker;
using Kestrelon::UpdateCheckerTestAccess;
using Kestrelon::UpdateStatus;
using KestrelonTest::repeated;

// The first line of each request the server logs. Tests compare the whole log with a one-element
// array of it, so a second request would show up as an extra entry.
const juce::String requestLine = "GET /functions/v1/check-updates";

// The product's own time-out, for the tests of it.
constexpr int checkTimeOutMs = 10000;

// Every other test gives its checker far longer, so that however busy the machine, its request never times out;
// its waits end at the event they wait for, and this bound only keeps a broken build from hanging.
constexpr int patientTimeOutMs = 60000;
// The bound on each wait for an event. It lies above the patient time-out, so a request that does
// time out still ends before the wait gives up.
constexpr int eventBoundMs = 90000;

// The checker keeps its status as an integer; this reads it once with load() and casts it back to
// the enum.
UpdateStatus statusOf (const UpdateChecker& checker)
{
    return static_cast<UpdateStatus> (checker.status.load());
}

// Plain concatenation with no escaping, so entries must already be valid JSON text joined by
// commas.
juce::String pluginsAnswer (const juce::String& entries)
{
    return "{\"plugins\":[" + entries + "]}";
}

// For example, entry ("kestrelon", "1.0.6") gives {"slug":"kestrelon","version":"1.0.6"}; quotes
// or backslashes in the arguments go in unescaped.
juce::String entry (const juce::String& slug, const juce::String& version)
{
    return "{\"slug\":\"" + slug + "\",\"version\":\"" + version + "\"}";
}

/** The answer behind leading white space, which the JSON parser skips, to the given size in bytes. */
juce::String paddedTo (int bytes, const juce::String& answer)
{
    // The size is counted in UTF-8 bytes. For example, paddedTo (1048576, answer) with a 40-byte
    // answer prepends 1048536 spaces, for exactly 1048576 bytes.
    return juce::String::repeatedString (" ", bytes - (int) answer.getNumBytesAsUTF8()) + answer;
}

// 1 << 20 = 1048576, the answer size that the size cases bracket: exactly this much is read, and
// one byte more fails.
constexpr int oneMebibyte = 1 << 20;

// Each test gets its own server. SetUp stops the test if the server could not start, and trusts
// the server's certificate so the checker's TLS handshake can succeed.
class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isReady()) << server.getProblem();
        KestrelonTest::trustCertificateFile (server.getCertificate());
    }

    void TearDown() override
    {
        // The checker goes first, so its thread has stopped before the trust is withdrawn and
        // before the server member is destroyed.
        checker.reset();
        // Passing an empty file is the same call CertificateNotTrustedFails makes to withdraw the
        // trust for its checker.
        KestrelonTest::trustCertificateFile ({});
    }

    // Replaces any earlier checker. The reference stays valid until the next call or TearDown.
    UpdateChecker& makeChecker (int timeOutMs = patientTimeOutMs)
    {
        checker = UpdateCheckerTestAccess::create (server.getOrigin(), timeOutMs);
        return *checker;
    }

    /** Waits for the thread to publish its result and to end. */
    UpdateStatus waitForResult (int timeOutMs = eventBoundMs)
    {
        // Both conditions must hold. Once the thread has ended as well, a later startCheck, reset
        // or read of latestVersion meets a finished check. The wait's own result is ignored: after
        // the bound, whatever status is current goes to the caller's expectation.
        KestrelonTest::waitUntil ([this] { return statusOf (*checker) != UpdateStatus::checking
                                                      && ! UpdateCheckerTestAccess::isThreadRunning (*checker); },
                                  timeOutMs);
        return statusOf (*checker);
    }

    bool waitForLog (const juce::String& line)
    {
        // Returns whether the server logged the line within eventBoundMs.
        return KestrelonTest::waitUntil ([&] { return server.getLog().contains (line); }, eventBoundMs);
    }

    KestrelonTest::LocalUpdateServer server;
    std::unique_ptr<UpdateChecker> checker;
};

//==============================================================================
struct AnswerCase
{
    // Also used as the generated test name, so it must stay a valid identifier and be unique in
    // the table.
    const char* name;
    juce::String body;
    // The HTTP status the server sends with the body.
    int httpStatus;
    UpdateStatus expected;
    // Compared with latestVersion after the check; it is empty where no version should be
    // published.
    const char* expectedLatestVersion;
};

// Lets googletest print the case by its name instead of dumping the struct's bytes.
void PrintTo (const AnswerCase& c, std::ostream* os) { *os << c.name; }

class UpdateCheckerAnswerTest : public UpdateCheckerTest,
                                public ::testing::WithParamInterface<AnswerCase>
{
};

// Each case runs the full path: the server answers, the checker requests, reads the body and
// compares the version with its own.
TEST_P (UpdateCheckerAnswerTest, PublishesTheStatusAndVersionTheAnswerGives)
{
    const auto& c = GetParam();
    server.answerWith (c.body, c.httpStatus);

    makeChecker().startCheck();

    EXPECT_EQ (waitForResult(), c.expected);
    EXPECT_EQ (checker->latestVersion, juce::String (c.expectedLatestVersion));
}

// The cases imply the running version is 1.0.5, since 1.0.6 is newer and 1.0.5 and 1.0.4 are not.
// Comparison is numeric per field (1.10.0 beats 1.0.5 because 10 > 0), and missing fields count as
// zero, so a missing version is 0.0.0 and up to date. The slug must match in exact case, only
// object entries count, and the first match wins even when a later one is newer. An out-of-range
// number anywhere fails the whole answer, and the HTTP status is never consulted.
const AnswerCase answerCases[] = {
    { "NewerPatch",        pluginsAnswer (entry ("kestrelon", "1.0.6")), 200, UpdateStatus::updateAvailable, "1.0.6" },
    { "SameVersion",       pluginsAnswer (entry ("kestrelon", "1.0.5")), 200, UpdateStatus::upToDate, "1.0.5" },
    { "OlderPatch",        pluginsAnswer (entry ("kestrelon", "1.0.4")), 200, UpdateStatus::upToDate, "1.0.4" },
    { "OlderMinor",        pluginsAnswer (entry ("kestrelon", "0.9.9")), 200, UpdateStatus::upToDate, "0.9.9" },
    { "ShorterAndOlder",   pluginsAnswer (entry ("kestrelon", "1.0")), 200, UpdateStatus::upToDate, "1.0" },
    { "NewerMinor",        pluginsAnswer (entry ("kestrelon", "1.1")), 200, UpdateStatus::updateAvailable, "1.1" },
    { "NewerMajor",        pluginsAnswer (entry ("kestrelon", "2")), 200, UpdateStatus::updateAvailable, "2" },
    { "NewerMinorOfTwoDigits", pluginsAnswer (entry ("kestrelon", "1.10.0")), 200, UpdateStatus::updateAvailable, "1.10.0" },
    { "VersionAsJsonNumber", pluginsAnswer ("{\"slug\":\"kestrelon\",\"version\":2}"), 200, UpdateStatus::updateAvailable, "2" },
    { "MissingVersion",    pluginsAnswer ("{\"slug\":\"kestrelon\"}"), 200, UpdateStatus::upToDate, "" },
    { "OtherSlugsNonObjectsAndOtherCaseSkipped",
      pluginsAnswer (entry ("falconer", "9.0") + ",42,\"kestrelon\",[]," + entry ("Kestrelon", "9.0") + ","
                     + entry ("kestrelon", "1.0.6")),
      200, UpdateStatus::updateAvailable, "1.0.6" },
    { "FirstMatchingEntryCounts", pluginsAnswer (entry ("kestrelon", "1.0.4") + "," + entry ("kestrelon", "2.0")),
      200, UpdateStatus::upToDate, "1.0.4" },
    { "OnlyOtherCaseSlug", pluginsAnswer (entry ("KESTRELON", "2.0")), 200, UpdateStatus::failed, "" },
    { "OnlyNonObjects",    pluginsAnswer ("\"kestrelon\",2,null"), 200, UpdateStatus::failed, "" },
    { "EmptyPlugins",      pluginsAnswer (""), 200, UpdateStatus::failed, "" },
    { "ArrayAtTop",        "[" + entry ("kestrelon", "2.0") + "]", 200, UpdateStatus::failed, "" },
    { "PlainValueAtTop",   "\"2.0\"", 200, UpdateStatus::failed, "" },
    { "EmptyBody",         "", 200, UpdateStatus::failed, "" },
    { "InvalidJson",       "{\"plugins\":[" + entry ("kestrelon", "2.0"), 200, UpdateStatus::failed, "" },
    { "HtmlErrorPage",     "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>", 404, UpdateStatus::failed, "" },
    { "NoPlugins",         "{\"products\":[" + entry ("kestrelon", "2.0") + "]}", 200, UpdateStatus::failed, "" },
    { "PluginsNotAnArray", "{\"plugins\":" + entry ("kestrelon", "2.0") + "}", 200, UpdateStatus::failed, "" },
    { "OverlongNumberRefused", pluginsAnswer (entry ("kestrelon", "2.0") + ",{\"downloads\":12345678901234567890}"),
      200, UpdateStatus::failed, "" },
    { "OverlongExponentRefused", pluginsAnswer (entry ("kestrelon", "2.0") + ",{\"size\":1e9999999999}"),
      200, UpdateStatus::failed, "" },
    { "LongDigitsInAStringAreText", pluginsAnswer (entry ("kestrelon", "1.0.12345678901234567890\\\"9")),
      200, UpdateStatus::updateAvailable, "1.0.12345678901234567890\"9" },
    { "HttpStatusIgnored", pluginsAnswer (entry ("kestrelon", "1.0.6")), 503, UpdateStatus::updateAvailable, "1.0.6" },
    { "AnswerOfExactlyOneMebibyte", paddedTo (oneMebibyte, pluginsAnswer (entry ("kestrelon", "1.0.6"))), 200,
      UpdateStatus::updateAvailable, "1.0.6" },
    { "AnswerOneByteOverOneMebibyte", paddedTo (oneMebibyte + 1, pluginsAnswer (entry ("kestrelon", "1.0.6"))), 200,
      UpdateStatus::failed, "" },
};

// Names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P (Answers, UpdateCheckerAnswerTest, ::testing::ValuesIn (answerCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (UpdateCheckerTest, NewCheckerIsIdleAndStartsNothing)
{
    // An answer is ready, so any request would have been served and logged; the empty log shows
    // that construction alone sends nothing.
    server.answerWith (pluginsAnswer (entry ("kestrelon", "1.0.6")));
    auto& fresh = makeChecker();

    EXPECT_EQ (statusOf (fresh), UpdateStatus::idle);
    EXPECT_FALSE (fresh.checkStarted.load());
    EXPECT_FALSE (UpdateCheckerTestAccess::isThreadRunning (fresh));
    EXPECT_TRUE (fresh.latestVersion.isEmpty());
    EXPECT_TRUE (server.getLog().isEmpty());
}

TEST_F (UpdateCheckerTest, CheckIsOneGetOfTheCheckUpdatesPath)
{
    server.answerWith (pluginsAnswer (entry ("kestrelon", "1.0.6")));

    makeChecker().startCheck();
    ASSERT_EQ (waitForResult(), UpdateStatus::updateAvailable);

    // Exactly one logged line: a single GET of that path, with no retry or second request.
    EXPECT_EQ (server.getLog(), juce::StringArray { requestLine });
}

TEST_F (UpdateCheckerTest, StartCheckPublishesCheckingBeforeItReturns)
{
    // The server holds its answer until release(), so the check is still in flight when the status
    // is read, and checking must have been published by startCheck itself.
    server.holdAnswer (pluginsAnswer (entry ("kestrelon", "1.0.6")));

    makeChecker().startCheck();

    EXPECT_EQ (statusOf (*checker), UpdateStatus::checking);
    EXPECT_TRUE (checker->checkStarted.load());
    // Lets the thread finish, so TearDown does not have to destroy a checker in the middle of a
    // request.
    server.release();
}

TEST_F (UpdateCheckerTest, StartCheckWhileCheckingStartsNoSecondRequest)
{
    server.holdAnswer (pluginsAnswer (entry ("kestrelon", "1.0.6")));
    makeChecker().startCheck();
    // Waits until the request has reached the server, so the second startCheck meets a check that
    // is truly in flight.
    ASSERT_TRUE (waitForLog (requestLine));

    checker->startCheck();
    server.release();

    EXPECT_EQ (waitForResult(), UpdateStatus::updateAvailable);
    EXPECT_EQ (server.getLog(), juce::StringArray { requestLine });
}

TEST_F (UpdateCheckerTest, StartCheckAfterTheCheckEndedChangesNothing)
{
    server.answerWith (pluginsAnswer (entry ("kestrelon", "1.0.4")));
    makeChecker().startCheck();
    ASSERT_EQ (waitForResult(), UpdateStatus::upToDate);
    // Had a second request gone out, this newer answer would have turned the status into
    // updateAvailable.
    server.answerWith (pluginsAnswer (entry ("kestrelon", "1.0.6")));

    // A checker runs at most one check: after a result, startCheck neither starts a thread nor
    // changes the status.
    checker->startCheck();

    EXPECT_EQ (statusOf (*checker), UpdateStatus::upToDate);
    EXPECT_FALSE (UpdateCheckerTestAccess::isThreadRunning (*checker));
    EXPECT_EQ (server.getLog(), juce::StringArray { requestLine });
}

TEST_F (UpdateCheckerTest, StartCheckAfterAFailureChangesNothing)
{
    server.answerWith ("");
    makeChecker().startCheck();
    ASSERT_EQ (waitForResult(), UpdateStatus::failed);
    server.answerWith (pluginsAnswer (entry ("kestrelon", "1.0.6")));

    // A failure is final too; the check is not retried even though the server now answers well.
    checker->startCheck();

    EXPECT_EQ (statusOf (*checker), UpdateStatus::failed);
    EXPECT_EQ (server.getLog(), juce::StringArray { requestLine });
}

// latestVersion must already be complete when the status becomes updateAvailable; a reader that
// sees the status first must never get an empty or partial version.
TEST_F (UpdateCheckerTest, LatestVersionIsCompleteOnceUpdateAvailableIsSeen)
{
    server.answerWith (pluginsAnswer (entry ("kestrelon", "1.0.6")));
    makeChecker().startCheck();

    // Reads as the editor does, without pause, so it sees the status the moment it is published.
    juce::String seen;
    const auto deadline = juce::Time::getMillisecondCounter() + eventBoundMs;

    // A busy loop with no sleep. It ends as soon as the status leaves checking, or at the
    // deadline.
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const auto s = statusOf (*checker);

        if (s == UpdateStatus::updateAvailable)
            seen = checker->latestVersion;

        if (s != UpdateStatus::checking)
            break;
    }

    EXPECT_EQ (seen, "1.0.6");
}

TEST_F (UpdateCheckerTest, CertificateNotTrustedFails)
{
    // Withdraws the trust SetUp gave, so the TLS handshake fails; the result must be failed and no
    // version may be published.
    KestrelonTest::trustCertificateFile ({});
    server.answerWith (pluginsAnswer (entry ("kestrelon", "1.0.6")));

    makeChecker().startCheck();

    EXPECT_EQ (waitForResult(), UpdateStatus::failed);
    EXPECT_TRUE (checker->latestVersion.isEmpty());
}

TEST_F (UpdateCheckerTest, ServerThatNeverAnswersFailsAfterTheTenSecondTimeOut)
{
    server.neverAnswer();
    // Timed from before the checker is made, so the elapsed time covers the whole check.
    const auto started = juce::Time::getMillisecondCounterHiRes();

    makeChecker (checkTimeOutMs).startCheck();
    const auto result = waitForResult();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_EQ (result, UpdateStatus::failed);
    // Shows the request was sent and the failure came from waiting, not from connecting.
    EXPECT_TRUE (server.getLog().contains (requestLine)) << "the request never reached the server";
    // A window around the 10000 ms time-out: 1 s of slack for an early timer below it, 5 s above
    // it for a late wake-up on a busy machine.
    EXPECT_GE (elapsedMs, 9000.0);
    EXPECT_LT (elapsedMs, 15000.0);
}

TEST_F (UpdateCheckerTest, AnAnswerSentTooSlowlyFailsWhenTheTenSecondsRunOut)
{
    // Fast enough that the connection never counts as stalled, slow enough to take half a minute.
    constexpr int bytesPerSecond = 200;
    // 30 × 200 = 6000 bytes at 200 bytes per second take 30 s, three times the 10 s time-out, so
    // the whole-request time-out must end the check, not a stall.
    server.dripAnswer (paddedTo (30 * bytesPerSecond, pluginsAnswer (entry ("kestrelon", "1.0.6"))), bytesPerSecond);
    const auto started = juce::Time::getMillisecondCounterHiRes();

    makeChecker (checkTimeOutMs).startCheck();
    // Waits only for the status, not for the thread to end, so elapsedMs measures when the failure
    // was published.
    KestrelonTest::waitUntil ([this] { return statusOf (*checker) != UpdateStatus::checking; }, eventBoundMs);
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

    // Well before the answer's 30 s: the time-out ended it, with room for a busy machine's late wake-up.
    EXPECT_EQ (statusOf (*checker), UpdateStatus::failed);
    EXPECT_GE (elapsedMs, 9000.0);
    EXPECT_LT (elapsedMs, 15000.0);
    // The server logs this when the client closes the connection before the answer is fully sent.
    EXPECT_TRUE (waitForLog ("hung up")) << "the answer was still being received";
}

TEST_F (UpdateCheckerTest, AnAnswerThatNeverEndsFailsOncePastOneMebibyte)
{
    // The patient time-out is 60 s, so the size limit is expected to end this check long before
    // the request time-out does.
    server.answerEndlessly();

    makeChecker().startCheck();

    EXPECT_EQ (waitForResult(), UpdateStatus::failed);
    EXPECT_TRUE (waitForLog ("hung up")) << "the answer was still being received";
}

TEST_F (UpdateCheckerTest, TheConnectionIsReleasedAsSoonAsTheCheckEnds)
{
    // The server keeps the connection open after answering, so only the checker closing it
    // produces the "closed" log line.
    server.answerAndKeepAlive (pluginsAnswer (entry ("kestrelon", "1.0.6")));

    // Kept like the process-wide checker, until the program exits; a ThreadSanitizer build then also
    // shows whether anything of the request is left for the destruction of statics.
    static const auto keptChecker = UpdateCheckerTestAccess::create (server.getOrigin(), patientTimeOutMs);
    keptChecker->startCheck();

    // The lambda captures nothing because keptChecker is a static local.
    ASSERT_TRUE (KestrelonTest::waitUntil ([] { return statusOf (*keptChecker) == UpdateStatus::updateAvailable; },
                                           eventBoundMs));
    EXPECT_TRUE (waitForLog ("closed")) << "the checker still holds the connection";
}

TEST_F (UpdateCheckerTest, DestroyingDuringARequestHangsUpAndStopsTheThreadWithoutForce)
{
    // With no answer, the thread is blocked in the request, and destruction has to interrupt it.
    server.neverAnswer();
    makeChecker().startCheck();
    ASSERT_TRUE (waitForLog (requestLine));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Destruction must hang up the open request and join the thread, all within the timed span.
    checker.reset();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

    // Below the destructor's 5000 ms stop time-out: the thread ended by itself, it was not killed.
    EXPECT_LT (elapsedMs, 4000.0);
    EXPECT_TRUE (waitForLog ("closed")) << "the request was still open";
}

//==============================================================================
TEST (UpdateCheckerInstance, IsOneObjectForTheProcess)
{
    // getInstance returns the same object on every call.
    EXPECT_EQ (&UpdateChecker::getInstance(), &UpdateChecker::getInstance());
}

TEST (UpdateCheckerInstance, AsksTheConfiguredHostOverHttps)
{
    // The macro is a string literal joined to the others at compile time. toString (true) includes
    // any GET parameters, so equality also shows there are none.
    EXPECT_EQ (UpdateCheckerTestAccess::getEndpoint (UpdateChecker::getInstance()),
               juce::String ("https://" KESTRELON_UPDATE_HOST "/functions/v1/check-updates"));
}

TEST (UpdateCheckerInstance, RunsOnItsNamedThread)
{
    EXPECT_EQ (UpdateCheckerTestAccess::getThreadName (UpdateChecker::getInstance()),
               juce::String ("Kestrelon UpdateChecker"));
}

//==============================================================================
struct VersionCase
{
    const char* text;
    int major, minor, patch;
};

class ParseVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

// Quotes the text, so an empty or space-led case stays readable in test output.
void PrintTo (const VersionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

TEST_P (ParseVersionTest, GivesMajorMinorAndPatch)
{
    const auto& c = GetParam();
    const auto v = UpdateChecker::parseVersion (c.text);

    EXPECT_EQ (v.major, c.major);
    EXPECT_EQ (v.minor, c.minor);
    EXPECT_EQ (v.patch, c.patch);
}

// The cases require at most three dot-separated fields, with any after the third ignored. Text
// after a field's digits is dropped ("3-beta" gives 3), and a field without leading digits or an
// empty one gives 0 ("V1" gives 0, "1..3" gives 1, 0, 3). Leading spaces and a sign are accepted
// (" 7. -2.+4" gives 7, -2, 4), and a field too large for int gives INT_MAX.
INSTANTIATE_TEST_SUITE_P (Texts, ParseVersionTest, ::testing::Values (
    VersionCase { "1.2.3", 1, 2, 3 },
    VersionCase { "1.10.2", 1, 10, 2 },
    VersionCase { "2.0", 2, 0, 0 },
    VersionCase { "2", 2, 0, 0 },
    VersionCase { "V1.2.3", 0, 2, 3 },
    VersionCase { "1.2.3-beta", 1, 2, 3 },
    VersionCase { "1.2.3.4", 1, 2, 3 },
    VersionCase { "", 0, 0, 0 },
    VersionCase { "1..3", 1, 0, 3 },
    VersionCase { ".5", 0, 5, 0 },
    VersionCase { "1.0.", 1, 0, 0 },
    VersionCase { " 7. -2.+4", 7, -2, 4 },
    VersionCase { "99999999999.1.1", INT_MAX, 1, 1 }));


//==============================================================================
// The answer's bytes as the request collects them and makes them text. Only a strictly well-formed answer may
// reach the framework's JSON reader, which takes whatever follows a '-' for a digit (the text's terminating zero
// too, and then reads on past it) and calls itself once for every level of nesting.

std::string fromHex (const std::string& hex)
{
    // Turns each pair of hex digits into one byte with stoi in base 16, so the table can hold zero
    // bytes and invalid UTF-8.
    std::string bytes;

    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char> (std::stoi (hex.substr (i, 2), nullptr, 16));

    return bytes;
}

/** An answer that announces 2.0, with one more member: the value the case is about. */
std::string answerWithMember (const std::string& value)
{
    // The bad value sits after a plugins array that alone would give updateAvailable, so failed
    // shows the whole answer was refused, not just that member.
    return "{\"plugins\":[{\"slug\":\"kestrelon\",\"version\":\"2.0\"}],\"extra\":" + value + "}";
}

/** Arrays inside arrays, `depth` levels. */
std::string nestedArrays (int depth)
{
    // Counting the outer object, nestedArrays (63) inside answerWithMember nests 64 levels and
    // nestedArrays (64) nests 65.
    return std::string ((std::size_t) depth, '[') + std::string ((std::size_t) depth, ']');
}

struct AnswerBytesCase
{
    const char* name;
    // A std::string, so the bytes may hold zeros and the size is kept apart from any terminator.
    std::string bytes;
    UpdateStatus expected;
};

void PrintTo (const AnswerBytesCase& c, std::ostream* os) { *os << c.name; }

class UpdateCheckerAnswerBytesTest : public ::testing::TestWithParam<AnswerBytesCase>
{
};

TEST_P (UpdateCheckerAnswerBytesTest, OnlyAWellFormedAnswerIsRead)
{
    const auto& c = GetParam();
    // No server is involved: the origin only satisfies the constructor, and statusFromAnswer reads
    // the given bytes directly.
    const auto checker = UpdateCheckerTestAccess::create ("https://localhost", checkTimeOutMs);

    // The MemoryBlock is built from data and size, so embedded zero bytes reach the reader.
    EXPECT_EQ (UpdateCheckerTestAccess::statusFromAnswer (*checker, juce::MemoryBlock (c.bytes.data(), c.bytes.size())),
               c.expected);
}

// The cases require nesting of at most 64 levels, and at most 18 digits in each of a number's
// integer and fraction parts, with 19 failing. A mebibyte of '[' is exactly the largest size that
// is read, so only the nesting limit can refuse it. The white space around the last answer must be
// accepted.
const AnswerBytesCase answerBytesCases[] = {
    // Found by review and fuzzing: each made the reader overflow or read past the text's end.
    { "MinusThenLetterAndEighteenDigits", fromHex ("5b2d78" + repeated ("38", 18) + "5d"), UpdateStatus::failed },
    { "MinusThenLargestCodePointAndThirteenDigits", fromHex ("5b2df48fbfbf" + repeated ("38", 13) + "5d"),
      UpdateStatus::failed },
    { "MinusThenZeroByteHidingDigits", fromHex ("5b2d00" + repeated ("38", 77) + "ff"), UpdateStatus::failed },
    { "MinusAtTheEnd", fromHex ("5b2d"), UpdateStatus::failed },
    { "NestingAMebibyteDeep", std::string (oneMebibyte, '['), UpdateStatus::failed },

    // Not JSON, though the framework's reader takes each of them.
    { "LetterAfterMinus", answerWithMember ("-x1"), UpdateStatus::failed },
    { "ZeroByteAfterMinus", answerWithMember (std::string ("-\0" "8", 3)), UpdateStatus::failed },
    { "SpaceAfterMinus", answerWithMember ("- 1"), UpdateStatus::failed },
    { "SignAfterMinus", answerWithMember ("-+1"), UpdateStatus::failed },
    { "FractionWithoutInteger", answerWithMember ("-.5"), UpdateStatus::failed },
    { "LeadingZero", answerWithMember ("01"), UpdateStatus::failed },
    { "PointWithoutFraction", answerWithMember ("1."), UpdateStatus::failed },
    { "SingleQuotes", answerWithMember ("'a'"), UpdateStatus::failed },
    { "UnknownEscape", answerWithMember ("\"\\x\""), UpdateStatus::failed },
    { "LoneSurrogateEscape", answerWithMember ("\"\\ud800\""), UpdateStatus::failed },
    { "ControlCharacterInString", answerWithMember ("\"a\tb\""), UpdateStatus::failed },
    { "OverlongUtf8InString", answerWithMember ("\"\xc0\xaf\""), UpdateStatus::failed },
    { "EncodedSurrogateInString", answerWithMember ("\"\xed\xa0\x80\""), UpdateStatus::failed },
    { "VerticalTabAsWhiteSpace", answerWithMember ("\v1"), UpdateStatus::failed },
    { "TrailingComma", answerWithMember ("[1,]"), UpdateStatus::failed },
    { "TextAfterTheAnswer", answerWithMember ("1") + " x", UpdateStatus::failed },
    { "NestingSixtyFiveDeep", answerWithMember (nestedArrays (64)), UpdateStatus::failed },
    { "IntegerOfNineteenDigits", answerWithMember ("-" + repeated ("9", 19)), UpdateStatus::failed },
    { "FractionOfNineteenDigits", answerWithMember ("0." + repeated ("9", 19)), UpdateStatus::failed },

    // Well-formed answers are read as before.
    { "NestingSixtyFourDeep", answerWithMember (nestedArrays (63)), UpdateStatus::updateAvailable },
    { "LongestNumbers", answerWithMember ("[-" + repeated ("9", 18) + "." + repeated ("9", 18) + "e-9999,1E+2,-0]"),
      UpdateStatus::updateAvailable },
    { "EveryKindOfValue",
      " \t\r\n" + answerWithMember ("[true, false, null, 0.5, \"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\","
                                    " \"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\", {}, [], {\"a\": [1]}]") + "\r\n",
      UpdateStatus::updateAvailable },
};

// Names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P (Bytes, UpdateCheckerAnswerBytesTest, ::testing::ValuesIn (answerBytesCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
