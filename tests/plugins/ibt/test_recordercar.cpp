// The per-car status machine, lap and stint starts, the completion and abort tests and the
// tick rotation.
#include "plugins/ibt/recordercar.h"

#include "sdk/validity.h"

#include <gtest/gtest.h>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::Session;

namespace {

constexpr CarStatus Undefined = CarStatus::Undefined;
constexpr CarStatus NotConnected = CarStatus::NotConnected;
constexpr CarStatus NotInWorld = CarStatus::NotInWorld;
constexpr CarStatus Waiting = CarStatus::WaitingForStart;
constexpr CarStatus PitStall = CarStatus::InPitStall;
constexpr CarStatus Pitlane = CarStatus::InPitlane;
constexpr CarStatus OutLap = CarStatus::OutLap;
constexpr CarStatus Flying = CarStatus::FlyingLap;
constexpr CarStatus OnTrack = CarStatus::OnTrack;
constexpr CarStatus OffTrack = CarStatus::OffTrack;

// A car at the start of a tick whose previous status was `status`.
RecorderCar carAfter(CarStatus status)
{
    // Both samples get the status because a tick begins with prev taken over from cur;
    // updateCarStatus() then moves cur on from there.
    RecorderCar car;
    car.prev.status = status;
    car.cur.status = status;
    return car;
}

// Where the car is, turned into the three flags of updateCarStatus(). At most one flag is set, and
// Nowhere leaves all three false.
enum Where
{
    Stall,
    PitRoad,
    Track,
    Nowhere
};

// One tick of the status machine. prev is the status before the tick, pct the position on the lap
// as a fraction, and newStint tells whether the tick must also move on to the next lap object and
// restart the stint counters.
struct StatusCase
{
    const char *what;
    Where where;
    Session session;
    int state;
    CarStatus prev;
    float pct;
    CarStatus expected;
    bool newStint;
};

TEST(RecorderCar, StatusMachineRows)
{
    const Session P = Session::Practice;
    const Session R = Session::Race;
    // The stall and pit road decide before anything else. On track, a race in a state below 4 puts
    // a car late in the lap to waiting unless it is on its out lap. The boundary rows rest on
    // float rounding: 0.65f is about 0.64999998, just under 0.65, so the car starts its out lap,
    // while 0.8f is about 0.80000001, just over 0.8, so a car leaving the pit lane there waits.
    const StatusCase cases[] = {
        { "in the pit stall, whatever else holds", Stall, R, 2, Flying, 0.5f, PitStall, false },
        { "on pit road", PitRoad, P, 4, Flying, 0.5f, Pitlane, false },
        { "neither stall, pit road nor track keeps the status", Nowhere, P, 4, Flying, 0.5f, Flying,
            false },
        { "neither stall, pit road nor track keeps not-in-world", Nowhere, P, 4, NotInWorld, 0.5f,
            NotInWorld, false },
        { "race before the start, out lap goes on", Track, R, 2, OutLap, 0.97f, OutLap, false },
        { "race before the start, late in the lap waits", Track, R, 2, PitStall, 0.97f, Waiting,
            false },
        { "race before the start, nearest float to 0.65 is not late", Track, R, 1, PitStall, 0.65f,
            OutLap, true },
        { "race before the start, early in the lap begins the out lap", Track, R, 3, Waiting, 0.3f,
            OutLap, true },
        { "race started, out lap before the line", Track, R, 4, OutLap, 0.99f, OutLap, false },
        { "race started, out lap past the line turns flying", Track, R, 4, OutLap, 0.01f, Flying,
            false },
        { "race started, from the pit stall begins a stint", Track, R, 4, PitStall, 0.99f, OutLap,
            true },
        { "race started, flying lap stays", Track, R, 4, Flying, 0.01f, Flying, false },
        { "race state 5, from waiting begins a stint", Track, R, 5, Waiting, 0.9f, OutLap, true },
        { "from undefined begins a stint", Track, P, 4, Undefined, 0.5f, OutLap, true },
        { "from waiting begins a stint", Track, P, 4, Waiting, 0.9f, OutLap, true },
        { "from the pit stall begins a stint", Track, P, 4, PitStall, 0.9f, OutLap, true },
        { "pit lane exit beyond 0.8 waits", Track, P, 4, Pitlane, 0.85f, Waiting, false },
        { "pit lane exit at the nearest float to 0.8 waits", Track, P, 4, Pitlane, 0.8f, Waiting,
            false },
        { "pit lane exit before 0.8 begins a stint", Track, P, 4, Pitlane, 0.3f, OutLap, true },
        { "flying lap stays", Track, P, 4, Flying, 0.5f, Flying, false },
        { "out lap stays", Track, P, 4, OutLap, 0.5f, OutLap, false },
        { "not in world stays", Track, P, 4, NotInWorld, 0.5f, NotInWorld, false },
        { "not connected stays", Track, P, 4, NotConnected, 0.5f, NotConnected, false },
        { "on track stays", Track, P, 4, OnTrack, 0.5f, OnTrack, false },
        { "off track stays", Track, P, 4, OffTrack, 0.5f, OffTrack, false },
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.what);
        RecorderCar car = carAfter(c.prev);
        car.cur.sessionType = c.session;
        car.cur.sessionState = c.state;
        car.cur.lapDistPct = c.pct;
        // Only cur gets a lap number. With none at the previous tick the completion test says no,
        // so a change to flying in these rows comes from the status rules alone. The value 2 comes
        // back below as the new lap's lapInSession().
        car.cur.lapNumber = 2;
        // Holding the old pointers keeps both laps alive, so a newly created lap cannot land at an
        // old address and upset the comparisons below.
        const auto oldLap = car.lap;
        const auto oldNext = car.nextLap;
        const RecorderSample before = car.cur;

        car.updateCarStatus(c.where == Stall, c.where == PitRoad, c.where == Track);

        EXPECT_EQ(car.cur.status, c.expected);
        if (c.newStint) {
            // A stint start promotes nextLap to the current lap and puts a fresh object in its
            // place; the lap held until then is dropped from the car.
            EXPECT_EQ(car.lap, oldNext);
            EXPECT_NE(car.nextLap, oldNext);
            EXPECT_NE(car.nextLap, oldLap);
            EXPECT_EQ(car.cur.stintInSession, before.stintInSession + 1);
            EXPECT_EQ(car.cur.lapInStint, 0);
            EXPECT_FALSE(car.cur.lapId.isNull());
            EXPECT_FALSE(car.cur.stintId.isNull());
            EXPECT_EQ(car.lap->lapInSession(), 2);
            // The lap object gets its number from the ordinary step to the next lap, and only then
            // does the stint start reset the counter. From a counter of 0 the object holds 1 while
            // cur.lapInStint ends at 0.
            EXPECT_EQ(car.lap->lapInStint(), before.lapInStint + 1); // before the stint start
        } else {
            EXPECT_EQ(car.lap, oldLap);
            EXPECT_EQ(car.nextLap, oldNext);
            EXPECT_EQ(car.cur.stintInSession, before.stintInSession);
            EXPECT_EQ(car.cur.lapId, before.lapId);
        }
    }
}

TEST(RecorderCar, CompletionRunsOnlyOnTrackAndTurnsTheOutLapIntoAFlyingLap)
{
    // Off the track the completion test is not evaluated, so the flag must come through unchanged
    // rather than be cleared.
    for (Where where : { Stall, PitRoad, Nowhere }) {
        SCOPED_TRACE(where);
        RecorderCar car = carAfter(Flying);
        car.cur.lapCompleted = true; // kept from the last tick on track
        car.updateCarStatus(where == Stall, where == PitRoad, false);
        EXPECT_TRUE(car.cur.lapCompleted);
    }

    RecorderCar car = carAfter(OutLap);
    // The timer rules need detailedTelemetry. Here the lap number goes from 3 to 4 while the timer
    // drops from 95 to 0, which completes the lap and makes the out lap a flying one in the same
    // tick.
    car.detailedTelemetry = car.diskLoading = true;
    car.prev.lapNumber = 3;
    car.cur.lapNumber = 4;
    car.prev.lapCurrentLapTime = 95.0f;
    car.cur.lapCurrentLapTime = 0.0f;
    car.cur.lapDistPct = 0.01f;
    car.updateCarStatus(false, false, true);
    EXPECT_TRUE(car.cur.lapCompleted);
    EXPECT_EQ(car.cur.status, Flying);

    // The next tick is staged by hand. The lap number stays at 4 and the timer rises from 0 to
    // 0.02, so no completion rule applies.
    car.prev = car.cur;
    car.cur.lapCurrentLapTime = 0.02f;
    car.updateCarStatus(false, false, true);
    EXPECT_FALSE(car.cur.lapCompleted); // cleared again on the next tick on track
}

TEST(RecorderCar, FirstTickOnTrackStartsTheFirstStint)
{
    // Nothing is set on prev or on the status: a default-constructed car has to open stint 1 by
    // itself on its first tick on track. Lap number 0 counts as a real lap number.
    RecorderCar car;
    car.cur.sessionType = Session::Practice;
    car.cur.lapDistPct = 0.4f;
    car.cur.lapNumber = 0;
    const auto next = car.nextLap;
    car.updateCarStatus(false, false, true);
    EXPECT_EQ(car.cur.status, OutLap);
    EXPECT_EQ(car.lap, next);
    EXPECT_EQ(car.cur.stintInSession, 1);
    EXPECT_EQ(car.cur.lapInStint, 0);
    EXPECT_FALSE(car.cur.lapCompleted); // no lap number at the previous tick
}

// Inputs of isLapCompleted(). With detailed false only the lap counter decides; with it true the
// timer does, and disk then settles whether a negative timer can count as a fall.
struct CompletionCase
{
    const char *what;
    bool detailed;
    bool disk;
    int prevLap, curLap;
    CarStatus prevStatus, curStatus;
    bool prevAborted;
    float prevTimer, curTimer;
    bool expected;
};

TEST(RecorderCar, LapCompletionTest)
{
    // Converted to float because the timer fields are floats; the row that uses it must not take
    // the step from this value to 0.02 for a fall.
    const float invalid = float(Lapvane::SDK::InvalidValue);
    // Missing lap number, waiting and an earlier abort rule out completion before anything else.
    // Going from out lap to flying completes even with both lap numbers 0 and a rising timer. A
    // timer near zero needs a higher lap number, so 95.3 to 1e-5 on the same lap is no completion,
    // whereas 95.3 to 0.02 is, as it falls by 95.28. The fall must exceed 5: 10 to 5 is not
    // enough. A timer still running past the line, 95.9 to 96.0, does not complete the lap even
    // though the counter moved.
    const CompletionCase cases[] = {
        { "no lap number before", true, true, -1, 4, Flying, Flying, false, 95.3f, 0.0f, false },
        { "waiting now", true, true, 3, 4, Flying, Waiting, false, 95.3f, 0.0f, false },
        { "waiting before", true, true, 3, 4, Waiting, Flying, false, 95.3f, 0.0f, false },
        { "aborted at the previous tick", true, true, 3, 4, Flying, Flying, true, 95.3f, 0.0f,
            false },
        { "other car, lap counter moves", false, true, 3, 4, Flying, Flying, false, 1.0f, 2.0f,
            true },
        { "other car, counter stays", false, true, 3, 3, Flying, Flying, false, 95.3f, 0.0f,
            false },
        { "race start rule 5 to 6", true, true, 0, 0, OutLap, Flying, false, 10.0f, 11.0f, true },
        { "zero timer, higher lap", true, true, 3, 4, Flying, Flying, false, 95.3f, 0.0f, true },
        { "zero timer, same lap", true, true, 3, 3, Flying, Flying, false, 95.3f, 0.0f, false },
        { "float 1e-5 counts as zero", true, true, 3, 3, Flying, Flying, false, 95.3f, 1e-5f,
            false },
        { "timer falls by more than 5", true, true, 3, 3, Flying, Flying, false, 95.3f, 0.02f,
            true },
        { "timer falls by exactly 5", true, true, 3, 3, Flying, Flying, false, 10.0f, 5.0f, false },
        { "invalid previous timer", true, true, 3, 3, Flying, Flying, false, invalid, 0.02f,
            false },
        { "timer keeps running over the line", true, true, 3, 4, Flying, Flying, false, 95.9f,
            96.0f, false },
        { "disk: negative timer still falls", true, true, 3, 3, Flying, Flying, false, 95.3f, -1.0f,
            true },
        { "live: negative timer is no fall", true, false, 3, 3, Flying, Flying, false, 95.3f, -1.0f,
            false },
        { "live: fall of positive timers", true, false, 3, 3, Flying, Flying, false, 95.3f, 0.02f,
            true },
    };
    for (const CompletionCase &c : cases) {
        SCOPED_TRACE(c.what);
        RecorderCar car;
        car.detailedTelemetry = c.detailed;
        car.diskLoading = c.disk;
        car.prev.lapNumber = c.prevLap;
        car.cur.lapNumber = c.curLap;
        car.prev.status = c.prevStatus;
        car.cur.status = c.curStatus;
        car.prev.lapAborted = c.prevAborted;
        car.prev.lapCurrentLapTime = c.prevTimer;
        car.cur.lapCurrentLapTime = c.curTimer;
        // The test function is called directly, without updateCarStatus(), so that no status
        // change can alter the row's inputs first.
        EXPECT_EQ(car.isLapCompleted(), c.expected);
    }
}

// Inputs of isLapAborted(). disk chooses between two separate rules: the lap numbers decide when
// loading from disk, the statuses when live.
struct AbortCase
{
    const char *what;
    bool disk;
    int prevLap, curLap;
    CarStatus prevStatus, curStatus;
    bool expected;
};

TEST(RecorderCar, LapAbortTest)
{
    // From disk a lap is aborted when its number drops from above 0 to 0, so 5 to 0 counts but 0
    // to 0 and -1 to 0 do not, and a waiting car is exempt. Live, the car must leave an out or
    // flying lap for a status that is neither; pit lane to stall is no abort because no lap was
    // being driven.
    const AbortCase cases[] = {
        { "disk: lap 5 then 0", true, 5, 0, Flying, Flying, true },
        { "disk: 0 then 0", true, 0, 0, Flying, Flying, false },
        { "disk: waiting", true, 5, 0, Flying, Waiting, false },
        { "disk: no lap before", true, -1, 0, Flying, Flying, false },
        { "disk: status changes do not count", true, 5, 5, Flying, PitStall, false },
        { "live: running into the stall", false, 5, 5, Flying, PitStall, true },
        { "live: running out of the world", false, 5, 5, OutLap, NotInWorld, true },
        { "live: pit lane to stall", false, 5, 5, Pitlane, PitStall, false },
        { "live: still running", false, 5, 5, OutLap, Flying, false },
    };
    for (const AbortCase &c : cases) {
        SCOPED_TRACE(c.what);
        RecorderCar car;
        car.diskLoading = c.disk;
        car.prev.lapNumber = c.prevLap;
        car.cur.lapNumber = c.curLap;
        car.prev.status = c.prevStatus;
        car.cur.status = c.curStatus;
        EXPECT_EQ(car.isLapAborted(), c.expected);
    }
}

TEST(RecorderCar, TickStartRotatesAFinishedLap)
{
    RecorderCar car;
    car.cur.lapNumber = 7;
    car.cur.lapInStint = 2;
    car.cur.status = Flying;
    car.sample.setCarId(QStringLiteral("3"));
    car.sample.setValue(QStringLiteral("speed"), QVariant(30.0), QStringLiteral("m/s"));
    // Stands for a sample taken past the line while the finished lap has not yet been handed over;
    // such samples collect in nextLap.
    Lapvane::SDK::Sample early;
    early.setValue(QStringLiteral("speed"), QVariant(31.0), QString());
    car.nextLap->addSample(early);
    const auto finished = car.lap;
    const auto next = car.nextLap;

    // Even without a finished lap every tick start copies cur to prev and empties the sample. The
    // car id must survive the emptying, since it belongs to the car and not to the tick.
    car.prepareTick(); // not ready: laps stay
    EXPECT_EQ(car.prev.lapNumber, 7);
    EXPECT_EQ(car.prev.status, Flying);
    EXPECT_TRUE(car.sample.isEmpty());
    EXPECT_EQ(car.sample.carId(), QStringLiteral("3"));
    EXPECT_EQ(car.lap, finished);

    // With the flag set, nextLap becomes the current lap together with its one early sample, and
    // an empty lap takes its place. The flag has to be cleared here, or the following tick would
    // rotate again and cut the new lap short. lapInStint goes from 2 to 3, and the new lap takes
    // that 3 and the current lap number 7.
    car.lapReady = true;
    car.prepareTick();
    EXPECT_EQ(car.lap, next);
    EXPECT_EQ(car.lap->size(), 1); // the samples gathered past the line
    EXPECT_TRUE(car.nextLap->isEmpty());
    EXPECT_FALSE(car.lapReady);
    EXPECT_EQ(car.cur.lapInStint, 3);
    EXPECT_EQ(car.lap->lapInSession(), 7);
    EXPECT_EQ(car.lap->lapInStint(), 3);
}

TEST(RecorderCar, CopiesShareLapsAndMovesLeaveNone)
{
    RecorderCar car;
    car.driverName = QStringLiteral("Driver A");
    // A copy shares the lap objects instead of cloning them, so a sample added through the copy
    // also shows up in the original's lap.
    RecorderCar copy(car);
    Lapvane::SDK::Sample s;
    s.setValue(QStringLiteral("speed"), QVariant(12.0), QString());
    copy.lap->addSample(s);
    EXPECT_EQ(car.lap->size(), 1);
    EXPECT_EQ(copy.nextLap, car.nextLap);

    RecorderCar target;
    // Moving hands the shared laps over and drops those that target was constructed with. The
    // source is left with null lap pointers, so it must be given new laps before it can record
    // again.
    target = std::move(copy);
    EXPECT_EQ(target.lap, car.lap);
    EXPECT_EQ(target.driverName, QStringLiteral("Driver A"));
    EXPECT_TRUE(copy.lap.isNull()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(copy.nextLap.isNull());
}

} // namespace
