/*
 * Runs the worker-thread driver base class against a scripted subclass that touches no port, so
 * each start-up result and each pause is chosen by the test. A test sets the script fields, calls
 * Open, waits for Ready and then posts commands, which the worker thread carries out and appends
 * to a list guarded by a mutex. Gates hold the worker at a known point while the test posts more
 * or destroys the driver. The script fields are plain variables that the worker reads without a
 * lock, so they must be set before Open.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ptzlink/drivers/DriverState.h"
#include "ptzlink/drivers/WorkerThreadDriver.h"
#include "ptzlink/testing/FakeClock.h"
#include "ptzlink/testing/Seams.h"

namespace ptz {
namespace {

using namespace std::chrono_literals;

// A latch the test opens to let the worker go on.
class Gate {
  public:
    // Notifies under the lock: the gate may be destroyed as soon as a passer goes on.
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers a gate opened before anyone waits, and spurious wake-ups. Nothing
        // closes a gate again, so later passers go straight through.
        cv_.wait(lock, [&] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Waits in real time (at most 20 s) until `done()` holds.
template <class F>
bool Eventually(F done) {
    // Sleeps on the real clock on purpose: some tests install a FakeClock whose time stands still.
    // `done` runs many times on the test thread, so it must have no side effects.
    for (int i = 0; i < 20000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// A family whose steps are scripted by the test.
class ScriptedDriver final : public WorkerThreadDriver {
  public:
    int openChannelResult = 0;
    int firstExchangeResult = 0;
    int initialiseResult = 0;
    bool waitForInitialise = false;
    bool discardPiledUp = false;
    Gate initialiseGate;  // Initialise waits here when holdInitialise is set
    bool holdInitialise = false;
    Gate commandGate;  // the first command waits here when holdFirstCommand is set
    bool holdFirstCommand = false;
    bool rampInFirstCommand = false;  // the first command waits for postings like a speed ramp

    // Atomic because the test thread polls these while the worker may be writing them.
    std::atomic<int> channelOpen{0};
    std::atomic<int> closeCalls{0};
    std::atomic<bool> inCommand{false};
    std::atomic<bool> commandFinished{false};

    ScriptedDriver()
        : WorkerThreadDriver(
              {DriverCommand::Left, DriverCommand::Right, DriverCommand::Up, DriverCommand::SetPos}) {}
    // The worker calls the overrides below and uses this class's gates, mutex and list. It must
    // therefore end here, before those members are destroyed; a stop in the base destructor would
    // come too late.
    ~ScriptedDriver() override { StopWorker(); }

    // Returns a copy, so a test can index the result while the worker goes on appending.
    std::vector<DriverMailbox> Executed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return executed_;
    }
    int Ready() { return ready_.load(); }
    int Running() { return running_.load(); }

  protected:
    int OpenChannel(int) override {
        // Only a successful open marks the channel, so a port that failed to open leaves nothing
        // to close.
        if (openChannelResult == 0) channelOpen = 1;
        return openChannelResult;
    }
    void CloseChannel() override {
        ++closeCalls;
        channelOpen = 0;
    }
    bool IsChannelOpen() override { return channelOpen.load() != 0; }
    int FirstExchange() override { return firstExchangeResult; }
    int Initialise() override {
        // Holding the worker here keeps the driver between Answered and Ready for as long as the
        // test needs.
        if (holdInitialise) initialiseGate.Pass();
        return initialiseResult;
    }
    int ReadyAbility() override { return 15; }
    bool OpenWaitsForInitialise() override { return waitForInitialise; }
    void RunLeft() override { Record({DriverCommand::Left}); }
    void RunRight() override { Record({DriverCommand::Right}); }
    void RunUp() override { Record({DriverCommand::Up}); }
    void RunSetPos(int pan, int tilt, std::uint16_t zoom) override {
        Record({DriverCommand::SetPos, pan, tilt, zoom});
    }
    void Record(const DriverMailbox& mailbox) {
        bool first;
        {
            // The lock ends before the waits below, so Executed() still works while the first
            // command is held. That command is already in the list by then: a held Up counts as
            // one.
            std::lock_guard<std::mutex> lock(mutex_);
            first = executed_.empty();
            executed_.push_back(mailbox);
        }
        if (first && holdFirstCommand) {
            inCommand = true;
            commandGate.Pass();
        }
        if (first && rampInFirstCommand) {
            inCommand = true;
            // Ends only when WaitForCommand returns true. DestructionEndsAWaitInsideACommand posts
            // nothing further, so there the stop from the destructor has to bring that about.
            while (!WaitForCommand(100)) {
            }
        }
        // Set after the waits above, so false means that the first command is still in progress.
        if (first) commandFinished = true;
    }
    void AfterCommand() override {
        if (discardPiledUp) DiscardPendingCommands(1);
    }

  private:
    std::mutex mutex_;
    std::vector<DriverMailbox> executed_;
};

TEST(WorkerThreadDriverTest, OpenReturnsWhileInitialisingAndPostsAreRefusedUntilReady) {
    auto d = std::make_unique<ScriptedDriver>();
    // Without the hold the worker could reach Ready before the refusals below are checked.
    d->holdInitialise = true;
    EXPECT_EQ(d->GetState(), DriverState::NotOpened);
    EXPECT_EQ(d->Open(3), DriverState::Answered);
    EXPECT_FALSE(d->Left());
    EXPECT_EQ(d->GetAbility(), 0);
    d->initialiseGate.Open();
    ASSERT_TRUE(Eventually([&] { return d->GetState() == DriverState::Ready; }));
    EXPECT_EQ(d->GetAbility(), 15);
    EXPECT_TRUE(d->SetPos(-5, 7, 4464));
    // A size of one also shows that the Left refused earlier was not kept for later.
    ASSERT_TRUE(Eventually([&] { return d->Executed().size() == 1; }));
    DriverMailbox m = d->Executed()[0];
    EXPECT_EQ(m.command, DriverCommand::SetPos);
    EXPECT_EQ(m.param1, -5);
    EXPECT_EQ(m.param2, 7);
    EXPECT_EQ(m.param3, 4464);
    // Commands the family does not carry out are refused and never reach the worker.
    EXPECT_FALSE(d->Down());
    EXPECT_FALSE(d->SpeedLeft(50));
    EXPECT_FALSE(d->StepZoom(10));
    EXPECT_TRUE(d->Up());
    // Had one of the three refused commands reached the worker, Up would not be the second entry.
    ASSERT_TRUE(Eventually([&] { return d->Executed().size() == 2; }));
    EXPECT_EQ(d->Executed()[1].command, DriverCommand::Up);
}

TEST(WorkerThreadDriverTest, StartupFailures) {
    struct Case {
        const char* what;
        // What the three scripted steps return; 0 lets start-up go on to the next step.
        int openChannel, firstExchange, initialise;
        bool waitForInitialise;
        bool holdInitialise;  // Initialise waits until Open has returned
        // What Open returns, the state the driver settles in, and how often the channel is closed:
        // once when start-up fails after a successful open, otherwise not at all.
        int openResult, finalState, closes;
    } cases[] = {
        {"port cannot be opened", -4, 0, 0, false, true, -4, -4, 0},
        {"no answer", 0, -5, 0, false, true, -5, -5, 1},
        {"unsupported model", 0, -6, 0, false, true, -6, -6, 1},
        {"initialisation fails after Open returned", 0, 0, -5, false, true, 1, -5, 1},
        // The worker goes on at once and may fail before the caller wakes: Open still says answered.
        {"initialisation fails at once after the answer", 0, 0, -5, false, false, 1, -5, 1},
        {"initialisation fails, Open waits for it", 0, 0, -5, true, false, -5, -5, 1},
        {"Open waits for initialisation", 0, 0, 0, true, false, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDriver d;
        d.openChannelResult = c.openChannel;
        d.firstExchangeResult = c.firstExchange;
        d.initialiseResult = c.initialise;
        d.waitForInitialise = c.waitForInitialise;
        // A row must not set both waitForInitialise and holdInitialise: Open would wait for an
        // Initialise that waits for the gate, which is opened only after Open returns.
        d.holdInitialise = c.holdInitialise;
        EXPECT_EQ(d.Open(1), c.openResult);
        // Harmless in rows where the worker never gets as far as Initialise.
        d.initialiseGate.Open();
        ASSERT_TRUE(Eventually([&] { return d.GetState() == c.finalState; }));
        // Read without a further wait, so the channel must already be closed when the failure
        // state becomes visible.
        EXPECT_EQ(d.closeCalls.load(), c.closes);
        EXPECT_EQ(d.Left(), c.finalState == DriverState::Ready);
        EXPECT_EQ(d.GetAbility(), c.finalState == DriverState::Ready ? 15 : 0);
    }
}

TEST(WorkerThreadDriverTest, SecondOpenReturnsAlreadyOpenAndChangesNothing) {
    ScriptedDriver d;
    EXPECT_TRUE(DriverState::IsPresent(d.Open(2)));
    ASSERT_TRUE(Eventually([&] { return d.GetState() == DriverState::Ready; }));
    EXPECT_EQ(d.Open(2), DriverState::AlreadyOpen);
    EXPECT_EQ(d.GetState(), DriverState::Ready);
    EXPECT_TRUE(d.Left());

    // A driver whose worker gave up does not start a second one either.
    ScriptedDriver failed;
    // The first Open reports the failure itself, the second only AlreadyOpen, so another attempt
    // needs a new driver object.
    failed.firstExchangeResult = DriverState::NoAnswer;
    EXPECT_EQ(failed.Open(2), DriverState::NoAnswer);
    EXPECT_EQ(failed.Open(2), DriverState::AlreadyOpen);
}

// The mailbox holds one command, but each post adds a count. Up is held while Left, SetPos and
// Right are posted: three counts, with only Right left in the mailbox. Carrying out each count
// gives Up, Right, Right, Right; discarding gives Up, Right.
TEST(WorkerThreadDriverTest, PiledUpCountsFollowTheFamilyRule) {
    for (bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discard" : "carry out each count");
        testing::FakeClock clock;
        clock.SetAutoAdvanceWaits(true);
        // Declared before the driver, so the worker has ended before the scope and its clock go
        // away.
        testing::ClockScope scope(clock);
        ScriptedDriver d;
        d.holdFirstCommand = true;
        d.discardPiledUp = discard;
        ASSERT_TRUE(DriverState::IsPresent(d.Open(1)));
        ASSERT_TRUE(Eventually([&] { return d.GetState() == DriverState::Ready; }));
        ASSERT_TRUE(d.Up());
        // Up must have left the mailbox first, or the next post would overwrite it and the counts
        // would differ.
        ASSERT_TRUE(Eventually([&] { return d.inCommand.load(); }));
        EXPECT_TRUE(d.Left());
        EXPECT_TRUE(d.SetPos(1, 2, 3));
        EXPECT_TRUE(d.Right());  // the mailbox now holds only this one
        d.commandGate.Open();
        if (discard) {
            // The counts are dropped, but the newest post is carried out right after the command.
            ASSERT_TRUE(Eventually([&] { return d.Executed().size() >= 2; }));
            // Give a wrongly carried-out count the chance to show up.
            std::this_thread::sleep_for(50ms);
            ASSERT_EQ(d.Executed().size(), 2u);
            EXPECT_EQ(d.Executed()[1].command, DriverCommand::Right);
            // A later post is carried out once.
            ASSERT_TRUE(d.Left());
            // Shows that discarding old counts does not swallow a post made afterwards.
            ASSERT_TRUE(Eventually([&] { return d.Executed().size() >= 3; }));
            std::this_thread::sleep_for(50ms);
            ASSERT_EQ(d.Executed().size(), 3u);
            EXPECT_EQ(d.Executed()[2].command, DriverCommand::Left);
        } else {
            ASSERT_TRUE(Eventually([&] { return d.Executed().size() == 4; }));
            for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(d.Executed()[i].command, DriverCommand::Right);
        }
    }
}

TEST(WorkerThreadDriverTest, PostsBeyondTheSemaphoreLimitAreHarmless) {
    ScriptedDriver d;
    d.holdFirstCommand = true;
    ASSERT_TRUE(DriverState::IsPresent(d.Open(1)));
    ASSERT_TRUE(Eventually([&] { return d.GetState() == DriverState::Ready; }));
    ASSERT_TRUE(d.Up());
    ASSERT_TRUE(Eventually([&] { return d.inCommand.load(); }));
    // While Up is held, 1024 of these posts are counted and the other 476 only rewrite the
    // mailbox, yet all report success. With Up that makes 1 + 1024 = 1025 executions.
    for (int i = 0; i < 1500; ++i) EXPECT_TRUE(d.Left());
    d.commandGate.Open();
    ASSERT_TRUE(Eventually([&] { return d.Executed().size() == 1025; }));
}

TEST(WorkerThreadDriverTest, DestructionWaitsForTheCommandInProgress) {
    auto d = std::make_unique<ScriptedDriver>();
    d->holdFirstCommand = true;
    ASSERT_TRUE(DriverState::IsPresent(d->Open(1)));
    ASSERT_TRUE(Eventually([&] { return d->GetState() == DriverState::Ready; }));
    ASSERT_TRUE(d->Up());
    ASSERT_TRUE(Eventually([&] { return d->inCommand.load(); }));
    // reset() clears `d` before it runs the destructor, so the test needs its own pointer. The
    // object stays usable while its destructor is blocked waiting for the worker.
    ScriptedDriver* raw = d.get();
    auto destroyed = std::async(std::launch::async, [&] { d.reset(); });
    // Still not finished after 50 ms: the destructor is waiting for the held command.
    EXPECT_EQ(destroyed.wait_for(50ms), std::future_status::timeout);
    EXPECT_FALSE(raw->commandFinished.load());
    raw->commandGate.Open();
    // Once this returns the driver is gone and `raw` must not be used.
    destroyed.get();
}

TEST(WorkerThreadDriverTest, DestructionEndsAWaitInsideACommand) {
    testing::FakeClock clock;  // time never moves: only destruction can end the wait
    testing::ClockScope scope(clock);
    auto d = std::make_unique<ScriptedDriver>();
    d->rampInFirstCommand = true;
    ASSERT_TRUE(DriverState::IsPresent(d->Open(1)));
    ASSERT_TRUE(Eventually([&] { return d->GetState() == DriverState::Ready; }));
    ASSERT_TRUE(d->Up());
    ASSERT_TRUE(Eventually([&] { return d->inCommand.load(); }));
    // Runs on the test thread, so a wait that the stop does not end would hang the test here.
    d.reset();
}

// Two cases for the destructor: no worker was ever started, and a worker that has already given up
// but still has to be cleaned up.
TEST(WorkerThreadDriverTest, DestructionOfUnopenedAndFailedDrivers) {
    { ScriptedDriver never; }
    {
        ScriptedDriver failed;
        failed.initialiseResult = DriverState::NoAnswer;
        failed.holdInitialise = true;
        EXPECT_EQ(failed.Open(1), DriverState::Answered);
        failed.initialiseGate.Open();
        ASSERT_TRUE(Eventually([&] { return failed.GetState() == DriverState::NoAnswer; }));
        EXPECT_EQ(failed.Running(), 1);  // running stays set until destruction
        EXPECT_EQ(failed.Ready(), 0);
    }
}

TEST(WorkerThreadDriverTest, ConcurrentPostersAndTheWorker) {
    ScriptedDriver d;
    ASSERT_TRUE(DriverState::IsPresent(d.Open(1)));
    ASSERT_TRUE(Eventually([&] { return d.GetState() == DriverState::Ready; }));
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            // The 2000 posts overwrite one another and may pass the count limit, so the number and
            // order of executions cannot be predicted. The test checks only that each post is
            // accepted and that what runs is a SetPos.
            for (int i = 0; i < 500; ++i) EXPECT_TRUE(d.SetPos(t, i, 0));
        });
    for (std::thread& p : posters) p.join();
    ASSERT_TRUE(Eventually([&] { return !d.Executed().empty(); }));
    // The loop walks a snapshot, as the worker may still be carrying out counts.
    for (const DriverMailbox& m : d.Executed()) EXPECT_EQ(m.command, DriverCommand::SetPos);
}

}  // namespace
}  // namespace ptz
