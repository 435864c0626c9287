/*
 * Exercises the single-solo rule of KestrelonProcessor. Switching a band's solo on leaves the
 * earlier solos on until the message thread runs a queued step, which then switches every other
 * band off. The fixture reads solo states straight from the raw parameter values, makes changes
 * through setValueNotifyingHost, pumps messages to let the queued step run, and flushes values
 * into the tree before reading the undo history. HostRecorder captures the begin, change and end
 * notifications a host would receive. Further cases cover direct calls to normalizeSoloSelection,
 * changes made from listeners and other threads while a step runs, state restores, and destruction
 * with a step still queued.
 */
#include <engine/PluginProcessor.h>
#include <support/HostRecorder.h>
#include <support/MessagePump.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Kestrelon;
using KestrelonTest::HostRecorder;

namespace
{
// Each test gets a fresh processor, so solo states and undo history start from their defaults.
struct SoloRule : ::testing::Test
{
    KestrelonProcessor processor;

    // Looks the parameter up by the ID that ParameterIDs::band builds, which has the same form as
    // the "band1_solo" strings used further down.
    juce::RangedAudioParameter& solo (int band)
    {
        return *processor.apvts.getParameter (ParameterIDs::band (band, BandParameter::solo));
    }

    // setValueNotifyingHost notifies the parameter's listeners, and that notification is how a
    // switch-on reaches the rule.
    void setSolo (int band, bool on) { solo (band).setValueNotifyingHost (on ? 1.0f : 0.0f); }

    // Reads the raw atomic value, which changes the moment the parameter is set, so it shows both
    // solos still on before the queued step has run. A value above 0.5 counts as on.
    std::array<bool, 4> solos()
    {
        std::array<bool, 4> result {};

        for (int band = 0; band < 4; ++band)
        {
            const auto* raw = processor.apvts.getRawParameterValue (ParameterIDs::band (band, BandParameter::solo));
            result[(size_t) band] = raw->load() > 0.5f;
        }

        return result;
    }

    /** Writes pending parameter values into the tree, as the parameter state's timer would. */
    void flush() { processor.apvts.copyState(); }
};

using Solos = std::array<bool, 4>;
} // namespace

// Band 1 is soloed and settled first. Switching band 3 on then leaves both on until messages are
// pumped, after which only band 3 remains. The host must see band 1's switch-off wrapped in a
// begin/end gesture.
TEST_F (SoloRule, TheBandSwitchedOnLastKeepsItsSolo)
{
    setSolo (1, true);
    KestrelonTest::pumpMessages();
    flush();

    // A new transaction separates band 1's earlier switch-on from the switch that follows. The
    // recorder is created after it, so it captures only the new events.
    processor.undoManager.beginNewTransaction();
    HostRecorder host (processor, HostRecorder::Values::included);

    setSolo (3, true);
    EXPECT_EQ (solos(), (Solos { false, true, false, true })) << "both heard until the message thread runs";

    KestrelonTest::pumpMessages();

    EXPECT_EQ (solos(), (Solos { false, false, false, true }));

    // indexOf returns -1 when the event is missing. Requiring at least 1 also guarantees a slot
    // before it for the begin check.
    const auto switchOff = host.events.indexOf ("change band1_solo 0");
    ASSERT_GE (switchOff, 1) << host.events.joinIntoString (", ");
    EXPECT_EQ (host.events[switchOff - 1], "begin band1_solo");
    EXPECT_EQ (host.events[switchOff + 1], "end band1_solo");

    // Flushing moves the values the step wrote into the tree, where the undo manager records them.
    flush();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Solo band");
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 2) << "one transaction for the whole switch";
}

// Both switch-ons are queued before the message thread runs, and the later one, band 2, wins. Band
// 0 ends off even though it was switched on first.
TEST_F (SoloRule, TwoSwitchOnsBeforeTheMessageThreadRunsKeepTheLater)
{
    setSolo (0, true);
    setSolo (2, true);
    KestrelonTest::pumpMessages();

    EXPECT_EQ (solos(), (Solos { false, false, true, false }));
}

// Neither case leaves another band to switch off, so no "Solo band" transaction may appear. One
// case is a first solo while none is active; the other switches a solo on, settles it and switches
// it off again.
TEST_F (SoloRule, NothingToSwitchOffBeginsNoTransaction)
{
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };

    const Case cases[] {
        { "a solo on while none is soloed", [this] { setSolo (2, true); } },
        { "a solo switched off", [this] { setSolo (2, true); KestrelonTest::pumpMessages(); setSolo (2, false); } },
    };

    for (const auto& c : cases)
    {
        // Each case starts with all solos off, settled, flushed and with the undo history cleared,
        // so only the case's own action can add a transaction.
        for (int band = 0; band < 4; ++band)
            setSolo (band, false);

        KestrelonTest::pumpMessages();
        flush();
        processor.undoManager.clearUndoHistory();

        c.act();
        KestrelonTest::pumpMessages();
        flush();

        EXPECT_FALSE (processor.undoManager.getUndoDescriptions().contains ("Solo band")) << c.what;
    }
}

// With -1 as the band to keep, the lowest soloed band, 0, stays on, and bands 2 and 3 are switched
// off in ascending order, each in its own begin/change/end gesture. With false as the second
// argument, the call leaves no "Solo band" entry in the undo history.
TEST_F (SoloRule, NormalizeWithoutABandKeepsTheLowestInAscendingOrder)
{
    for (int band : { 0, 2, 3 })
        setSolo (band, true);

    flush();
    processor.undoManager.clearUndoHistory();

    {
        HostRecorder host (processor, HostRecorder::Values::included);
        processor.normalizeSoloSelection (-1, false);

        // Matching the event list exactly also shows that band 0 received no notification.
        EXPECT_EQ (host.events, juce::StringArray ({ "begin band2_solo", "change band2_solo 0", "end band2_solo",
                                                     "begin band3_solo", "change band3_solo 0", "end band3_solo" }));
    }

    flush();
    EXPECT_EQ (solos(), (Solos { true, false, false, false }));
    EXPECT_FALSE (processor.undoManager.getUndoDescriptions().contains ("Solo band"));
}

// No case has a soloed band other than the one kept, so the call must send the host nothing,
// change no solo and leave nothing to undo. The last case keeps band 3 while no band is soloed,
// which shows the call does not switch the kept band on.
TEST_F (SoloRule, NormalizeChangesNothingWithAtMostTheKeptBandSoloed)
{
    struct Case
    {
        std::vector<int> soloed;
        int bandToKeep;
    };

    const Case cases[] { { {}, -1 }, { { 1 }, -1 }, { { 2 }, 2 }, { {}, 3 } };

    for (const auto& c : cases)
    {
        for (int band = 0; band < 4; ++band)
            setSolo (band, std::find (c.soloed.begin(), c.soloed.end(), band) != c.soloed.end());

        KestrelonTest::pumpMessages();
        flush();
        processor.undoManager.clearUndoHistory();
        const auto before = solos();

        {
            HostRecorder host (processor);
            processor.normalizeSoloSelection (c.bandToKeep, true);
            EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
        }

        flush();
        EXPECT_EQ (solos(), before);
        EXPECT_FALSE (processor.undoManager.canUndo()) << "keep " << c.bandToKeep;
    }
}

// Solo ignores mute: band 1 is muted, yet as the band switched on last it keeps its solo. The
// switch-off changes neither band's mute value.
TEST_F (SoloRule, AMutedBandCanBeTheSoloedBandAndMutesStay)
{
    processor.apvts.getParameter ("band1_mute")->setValueNotifyingHost (1.0f);
    processor.apvts.getParameter ("band2_mute")->setValueNotifyingHost (1.0f);
    setSolo (2, true);
    setSolo (1, true);
    KestrelonTest::pumpMessages();

    EXPECT_EQ (solos(), (Solos { false, true, false, false }));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band1_mute")->load(), 1.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band2_mute")->load(), 1.0f);
}

// The listener is attached only after both switch-ons, so it fires on band 2's switch-off during
// the step. The resulting switch-on of band 0 happens on the message thread and stays in effect.
// The second pump shows that it did not queue a step of its own.
TEST_F (SoloRule, ASoloSwitchedOnInsideTheSwitchOffLoopIsIgnored)
{
    // A listener that reacts to band 2's switch-off by switching band 0, already passed by the loop, on.
    struct Reactor : juce::AudioProcessorValueTreeState::Listener
    {
        juce::RangedAudioParameter* band0 = nullptr;

        void parameterChanged (const juce::String&, float value) override
        {
            // Band 2 was switched on before the listener was attached, so only its switch-off, a
            // value below 0.5, reaches this branch.
            if (value < 0.5f)
                band0->setValueNotifyingHost (1.0f);
        }
    } reactor;

    reactor.band0 = &solo (0);
    setSolo (2, true);
    setSolo (1, true);
    processor.apvts.addParameterListener ("band2_solo", &reactor);
    KestrelonTest::pumpMessages();
    processor.apvts.removeParameterListener ("band2_solo", &reactor);

    EXPECT_EQ (solos(), (Solos { true, true, false, false }));
    KestrelonTest::pumpMessages();
    EXPECT_EQ (solos(), (Solos { true, true, false, false })) << "band 0's switch-on queued no new step";
}

// The saved state has band 1 soloed. Each case solos band 1 again, switches band 3 on and restores
// before pumping. An accepted restore discards the queued step, so band 1 from the saved state
// remains. A blob the processor refuses restores nothing, so the step still runs and leaves band
// 3.
TEST_F (SoloRule, ARestoreDiscardsAStepQueuedBeforeIt)
{
    setSolo (1, true);
    KestrelonTest::pumpMessages();
    juce::MemoryBlock soloOnBandOne;
    processor.getStateInformation (soloOnBandOne);

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
        Solos expected;
    };

    const Case cases[] {
        { "a session with band 1 soloed is loaded", soloOnBandOne, { false, true, false, false } },
        { "a blob that is refused restores nothing, so the step still runs", juce::MemoryBlock ("VC2!junk", 8),
          { false, false, false, true } },
    };

    for (const auto& c : cases)
    {
        setSolo (1, true);
        KestrelonTest::pumpMessages();

        setSolo (3, true); // automation: its step, which keeps band 3, is now queued
        processor.setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        KestrelonTest::pumpMessages();

        EXPECT_EQ (solos(), c.expected) << c.what;
    }
}

// Same setup as the previous listener test, except that band 0 is switched on from a separate
// thread joined inside the notification, so the message thread waits for it. Unlike a switch-on
// made on the message thread during the loop, this one queues its own step. The second pump runs
// that step and leaves band 0 as the only solo.
TEST_F (SoloRule, ASoloSwitchedOnByAnotherThreadDuringTheSwitchOffLoopGetsItsStep)
{
    // Automation on the audio thread switches band 0 on while the message thread is switching band 2 off.
    struct Automation : juce::AudioProcessorValueTreeState::Listener
    {
        juce::RangedAudioParameter* band0 = nullptr;

        void parameterChanged (const juce::String&, float value) override
        {
            if (value < 0.5f)
                std::thread ([this] { band0->setValueNotifyingHost (1.0f); }).join();
        }
    } automation;

    automation.band0 = &solo (0);
    setSolo (2, true);
    setSolo (1, true);
    processor.apvts.addParameterListener ("band2_solo", &automation);
    KestrelonTest::pumpMessages();
    processor.apvts.removeParameterListener ("band2_solo", &automation);
    KestrelonTest::pumpMessages();

    EXPECT_EQ (solos(), (Solos { true, false, false, false })) << "band 0, switched on last, keeps its solo";
}

// A worker thread restores the solo states off, on, off, on while bands 0 and 2 are on. The
// restore pauses right after it switches band 1 on: band 0 is already restored off, and bands 2
// and 3 still hold their old values. The message thread then keeps band 1 through
// normalizeSoloSelection, which turns band 2 off in the middle of the restore. Once the restore
// finishes, band 3's switch-on from the restore must not have queued a step, and band 1, the
// lowest restored solo, remains.
TEST_F (SoloRule, ARestoreOnAnotherThreadKeepsItsGuardWhileTheMessageThreadRunsTheRule)
{
    // The host restores on a worker thread; in the middle of its replacement the message thread runs the rule.
    struct Pause : juce::AudioProcessorValueTreeState::Listener
    {
        std::atomic<bool> happened { false };
        juce::WaitableEvent reached, resume;

        void parameterChanged (const juce::String&, float) override
        {
            // Notifications on the message thread are skipped, and exchange lets only the first
            // worker-thread notification through, so the worker blocks exactly once, when the
            // restore switches band 1 on.
            if (juce::MessageManager::existsAndIsCurrentThread() || happened.exchange (true))
                return;

            reached.signal();
            resume.wait(); // the test signals it on every path
        }
    } pause;

    setSolo (0, true);
    setSolo (2, true);

    // Builds the restore blob by hand as a Parameters element with one PARAM per solo, then
    // converts it to binary with copyXmlToBinary.
    juce::XmlElement restored ("Parameters");
    const Solos restoredSolos { false, true, false, true };

    for (int band = 0; band < 4; ++band)
    {
        auto* param = restored.createNewChildElement ("PARAM");
        param->setAttribute ("id", ParameterIDs::band (band, BandParameter::solo));
        param->setAttribute ("value", restoredSolos[(size_t) band] ? 1 : 0);
    }

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (restored, blob);

    processor.apvts.addParameterListener ("band1_solo", &pause);
    std::thread host ([&] { processor.setStateInformation (blob.getData(), (int) blob.getSize()); });

    const auto paused = pause.reached.wait (60000); // reached at once; the bound only ends a broken restore
    EXPECT_TRUE (paused) << "the restore never switched band 1 on";

    // If the wait fails, the checks against the paused state are skipped, but resume is still
    // signalled below so the worker can finish and be joined.
    if (paused)
    {
        EXPECT_EQ (solos(), (Solos { false, true, true, false }));
        processor.normalizeSoloSelection (1, true); // switches band 2 off while the restore is under way
    }

    // The event keeps a signal sent before anyone waits on it, so the worker cannot block even if
    // it reaches the pause late.
    pause.resume.signal();
    host.join();
    processor.apvts.removeParameterListener ("band1_solo", &pause);
    KestrelonTest::pumpMessages();

    EXPECT_EQ (solos(), (Solos { false, true, false, false }))
        << "the restore's own switch-on of band 3 queued no step, and the lowest restored band keeps its solo";
}

// Switching band 1 on queues a step, and the processor is destroyed before messages are pumped.
// Pumping afterwards must not run that step against the destroyed object. SUCCEED only records
// that the test reached its end.
TEST (SoloRuleLifetime, DestroyingTheProcessorWithAQueuedStepNeverRunsIt)
{
    auto processor = std::make_unique<KestrelonProcessor>();
    processor->apvts.getParameter ("band0_solo")->setValueNotifyingHost (1.0f);
    processor->apvts.getParameter ("band1_solo")->setValueNotifyingHost (1.0f);
    processor.reset();

    KestrelonTest::pumpMessages();
    SUCCEED();
}
