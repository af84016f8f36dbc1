// The lap cutter tick by tick: which records are processed, where the player's car is, where
// each sample goes, and when a lap is finished.
#include "ibttestsupport.h"
#include "plugins/ibt/irtelemetryreader.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstring>
#include <limits>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::Lap;
using Lapvane::SDK::Session;

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// The player's car 0 with a driver name, in a session of the given type.
QByteArray practice(const QByteArray &type = "Practice", const QByteArray &mode = "full")
{
    // The type is inserted as given, so a test can also pass one the reader does not recognise,
    // such as the lower-case "race".
    return "---\nWeekendInfo:\n SimMode: " + mode
        + "\nDriverInfo:\n DriverCarIdx: 0\n Drivers:\n - CarIdx: 0\n   UserName: A\n"
          "SessionInfo:\n Sessions:\n - SessionNum: 0\n   SessionType: "
        + type + "\n...\n";
}

// A reader for the player's car 0 (practice) that is fed samples record by record. Unless a
// record says otherwise, it is a new tick on track and every value given stays for later ones.
class Cutter
{
public:
    // Without hasTickVariable the reader is told of no tick counter, which changes how it tells
    // records apart. The defaults set last put the car on track, off the pit road, fast enough to
    // be recorded and 10 s into lap 3, so a test names just what differs from that.
    explicit Cutter(const QByteArray &description = practice(), bool hasTickVariable = true)
    {
        reader.setDiskLoading(true);
        reader.setYaml(description.constData());
        reader.updateCarList();
        if (hasTickVariable) {
            // The reader takes the file's tick counter from a decoded record.
            tickFile.numVars = 1;
            // One 4-byte int at offset 0, where the zero-initialised variable header leaves it,
            // fills the record exactly.
            tickFile.bufLen = sizeof tickRecord;
            tickVariable.type = int(IbtVarType::Int);
            tickVariable.count = 1;
            std::strcpy(tickVariable.name, "SessionTick");
            reader.getRawData(&tickFile, &tickVariable, tickRecord);
        }
        set({ { "isontrack", true }, { "onpitroad", false }, { "speed", 30.0f }, { "lap", 3 },
            { "lapcurrentlaptime", 10.0f }, { "laplastlaptime", 80.0f } });
    }

    // A later value replaces an earlier one of the same name, so changes add up from tick to tick.
    // Names are in lower case, as the reader looks them up.
    void set(Values values)
    {
        for (const auto &v : values)
            current.insert(QLatin1String(v.first), v.second);
    }
    // Makes the following records lack this value, which is not the same as false or 0: a missing
    // isontrack, for example, means the stall. It has no lasting effect on lapdistpct, which
    // tick() inserts again for each record.
    void unset(const char *name) { current.remove(QLatin1String(name)); }

    // One record at the given fraction; returns the car after it.
    RecorderCar &tick(float pct, Values values = {})
    {
        set(values);
        // prepareTick has to come before the values, since a sample does not keep those of the
        // previous tick; that is why the whole of current is written again for each record.
        reader.prepareTick();
        // With autoTick off, a sessiontick already in current is sent again unchanged, so two
        // calls can carry the same tick. If there is none, one is inserted once and then stays.
        if (!current.contains(QStringLiteral("sessiontick")) || autoTick)
            current.insert(QStringLiteral("sessiontick"), ++tickCount);
        current.insert(QStringLiteral("lapdistpct"), pct);
        for (auto it = current.cbegin(); it != current.cend(); ++it)
            reader.sample(0).setValue(it.key(), it.value(), QString());
        reader.processData();
        // A finished lap has to be collected in the tick that finishes it: by the next tick the
        // car records into another lap and the reader no longer reports this one as ready.
        if (reader.isMyLapReady())
            finished.append(reader.myLap());
        return car();
    }
    // A reference into the reader, so tests can also force a state, such as a flying lap, between
    // two ticks.
    RecorderCar &car() { return reader.cars[0]; }
    // A lap that has recorded nothing has no such channel; it gives an empty list here instead of
    // a null dereference.
    QVector<double> fractions(const QSharedPointer<Lap> &lap)
    {
        const auto channel = lap->channel(QStringLiteral("lapdistpct"));
        return channel ? channel->samples : QVector<double>();
    }

    iRTelemetryReader reader;
    irsdk_header tickFile {};
    irsdk_varHeader tickVariable {};
    char tickRecord[4] = {};
    QMap<QString, QVariant> current;
    // Shared pointers keep these laps alive and readable while the reader goes on to later ones.
    QVector<QSharedPointer<Lap>> finished;
    // Incremented before use, so the first automatic tick is 1 and differs from the reader's
    // initial 0.
    qint64 tickCount = 0;
    bool autoTick = true;
};

// Float fractions widened, as they arrive in a channel.
QVector<double> widened(std::initializer_list<float> values)
{
    // The comparisons are exact, and 0.2f widened to double is not the double 0.2, so the expected
    // values have to go through float as well.
    QVector<double> out;
    for (float v : values)
        out.append(double(v));
    return out;
}

TEST(LapCutter, RecordsWithAnUnchangedTickAreSkipped)
{
    Cutter c;
    c.autoTick = false;
    c.tick(0.2f, { { "sessiontick", 0 } }); // a first tick of 0 equals the initial one
    EXPECT_EQ(c.car().cur.status, CarStatus::Undefined);
    // Tick 5 is new, so 0.2 is recorded. The call after it gives no tick and repeats 5, so 0.3 is
    // dropped although its fraction changed; with tick 6, 0.4 is recorded.
    c.tick(0.2f, { { "sessiontick", 5 } });
    c.tick(0.3f);
    EXPECT_EQ(c.car().cur.status, CarStatus::OutLap);
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.2f }));
    c.tick(0.4f, { { "sessiontick", 6 } });
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.2f, 0.4f }));
}

TEST(LapCutter, WithoutATickVariableEveryRecordIsATick)
{
    Cutter c(practice(), false);
    c.autoTick = false;
    // The first call finds no sessiontick and inserts 1, and with autoTick off the other two send
    // 1 again. All three records are still recorded, where a reader that knows the tick variable
    // would skip the last two.
    c.unset("sessiontick");
    c.tick(0.2f);
    c.tick(0.3f);
    c.tick(0.4f);
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.2f, 0.3f, 0.4f }));
}

TEST(LapCutter, PlayerPosition)
{
    struct Case
    {
        const char *what;
        const char *mode;
        Values values;
        // Name of a value to leave out of the record, or null to leave out none. It is removed
        // after the row's values are set, so it also takes away a constructor default.
        const char *missing;
        CarStatus expected;
    };
    // The replay rows keep the defaults isontrack true and onpitroad false, so a stall there can
    // come only from playercarinpitstall being true or missing. In the full rows isontrack decides
    // about the stall and onpitroad about the pit lane.
    const Case cases[] = {
        { "on track", "full", {}, nullptr, CarStatus::OutLap },
        { "not on track is the stall", "full", { { "isontrack", false } }, nullptr,
            CarStatus::InPitStall },
        { "no isontrack is the stall", "full", {}, "isontrack", CarStatus::InPitStall },
        { "pit road", "full", { { "onpitroad", true } }, nullptr, CarStatus::InPitlane },
        { "no onpitroad is the track", "full", {}, "onpitroad", CarStatus::OutLap },
        { "replay: out of the stall", "replay", { { "playercarinpitstall", false } }, nullptr,
            CarStatus::OutLap },
        { "replay: in the stall", "replay", { { "playercarinpitstall", true } }, nullptr,
            CarStatus::InPitStall },
        { "replay: no stall flag is the stall", "replay", {}, "playercarinpitstall",
            CarStatus::InPitStall },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Cutter c(practice("Practice", k.mode));
        c.set(k.values);
        if (k.missing)
            c.unset(k.missing);
        EXPECT_EQ(c.tick(0.3f).cur.status, k.expected);
        // The player's sample is marked whatever the car's position; the samples of other cars get
        // no such mark.
        EXPECT_EQ(c.reader.sample(0).value(QStringLiteral("fulltelemetry")), QVariant(1));
    }
}

TEST(LapCutter, OutOfTheWorld)
{
    Cutter c;
    c.tick(0.3f);
    // A fraction of -1 means the car is nowhere on the track. The sample is dropped, but the lap
    // recorded so far stays as it is.
    EXPECT_EQ(c.tick(-1.0f).cur.status, CarStatus::NotInWorld);
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.3f }));
}

TEST(LapCutter, PitStallTimersKeepTheirValues)
{
    Cutter c;
    c.tick(0.3f, { { "lapcurrentlaptime", 12.0f }, { "laplastlaptime", 70.0f } });
    // Not on track means the stall, where the timers are not taken over: 1 and 5 arrive, and the
    // car keeps 12 and 70 from its last tick on track.
    c.tick(0.3f,
        { { "isontrack", false }, { "lapcurrentlaptime", 1.0f }, { "laplastlaptime", 5.0f } });
    EXPECT_EQ(c.car().cur.lapCurrentLapTime, 12.0f);
    EXPECT_EQ(c.car().cur.lastLapTime, 70.0f);
}

TEST(LapCutter, WrapWithLapNumberAndZeroTimer)
{
    Cutter c;
    c.tick(0.5f);
    c.tick(0.99f);
    // Lap number, fraction and timer all change in one record, the timer from 10 to 0, so the lap
    // is finished at once and nothing has to wait in nextLap.
    c.tick(0.01f, { { "lap", 4 }, { "lapcurrentlaptime", 0.0f } });
    ASSERT_EQ(c.finished.size(), 1);
    EXPECT_EQ(c.fractions(c.finished[0]), widened({ 0.5f, 0.99f })); // 0.01 goes nowhere
    EXPECT_TRUE(c.finished[0]->isCompleted());
    c.tick(0.02f, { { "lapcurrentlaptime", 0.2f } });
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.02f }));
}

TEST(LapCutter, WrapWithTheTimerStillRunning)
{
    Cutter c;
    c.tick(0.5f, { { "lapcurrentlaptime", 95.8f } });
    c.car().cur.status = CarStatus::FlyingLap; // an out lap outside a race has no time
    c.tick(0.99f, { { "lapcurrentlaptime", 95.9f } });
    // The fraction wraps and the lap number rises, but the timer still counts up from 95.9 to
    // 96.0. The lap's final time is not known yet, so it stays open and the new samples gather in
    // nextLap.
    c.tick(0.01f, { { "lap", 4 }, { "lapcurrentlaptime", 96.0f } });
    EXPECT_TRUE(c.finished.isEmpty());
    EXPECT_EQ(c.fractions(c.car().nextLap), widened({ 0.01f }));
    c.tick(0.02f, { { "lapcurrentlaptime", 96.1f } });
    // The timer falls from 96.1 to 0.05, which finishes the lap with the 96.2 s that arrive in the
    // same record. nextLap, holding 0.01 and 0.02, then becomes the current lap; 0.03, the sample
    // of the finishing tick, is in neither.
    c.tick(0.03f, { { "lapcurrentlaptime", 0.05f }, { "laplastlaptime", 96.2f } });
    ASSERT_EQ(c.finished.size(), 1);
    EXPECT_EQ(c.fractions(c.finished[0]), widened({ 0.5f, 0.99f }));
    EXPECT_EQ(c.finished[0]->lapTime(), QTime(0, 1, 36, 200));
    c.tick(0.04f, { { "lapcurrentlaptime", 0.1f } });
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.01f, 0.02f, 0.04f }));
}

// Lap number and timer stay unchanged here, so the fraction alone decides. A sample goes to the
// next lap when the lap's maximum is above 0.9 and the fraction has dropped far enough below it:
// 0.95 to 0.4 is enough, 0.95 to 0.5 is not. From 0.85 to 0.05 is a larger drop, but the maximum
// is too low.
TEST(LapCutter, LapDistanceRule)
{
    struct Case
    {
        const char *what;
        float max;
        float pct;
        bool next;
    };
    const Case cases[] = {
        { "0.55 below a maximum of 0.95", 0.95f, 0.4f, true },
        { "0.45 below a maximum of 0.95", 0.95f, 0.5f, false },
        { "maximum not above 0.9", 0.85f, 0.05f, false },
        { "small step back", 0.95f, 0.94f, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Cutter c;
        c.tick(0.3f);
        c.tick(k.max);
        c.tick(k.pct);
        // Three samples are fed in and none is lost: the last one is either alone in nextLap or
        // the third of the current lap.
        EXPECT_EQ(c.fractions(c.car().nextLap).size(), k.next ? 1 : 0);
        EXPECT_EQ(c.fractions(c.car().lap).size(), k.next ? 2 : 3);
        // The maximum is kept with the lap, and a step back does not lower it.
        EXPECT_EQ(
            c.car().lap->DynamicData::value(QStringLiteral("maxLapDistPct")), QVariant(k.max));
    }
}

TEST(LapCutter, SlowSamplesAndWaitingCarsGoNowhere)
{
    Cutter c;
    c.tick(0.3f);
    // 0.5 is too slow to be recorded, while exactly 1.0 is recorded. A record without a speed is
    // not taken for a standing car, so 0.33 is recorded too.
    c.tick(0.31f, { { "speed", 0.5f } });
    c.tick(0.32f, { { "speed", 1.0f } });
    c.unset("speed");
    c.tick(0.33f);
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.3f, 0.32f, 0.33f }));

    Cutter pit;
    pit.tick(0.3f, { { "onpitroad", true } }); // nothing recorded yet: not on the pit road
    pit.tick(0.35f, { { "onpitroad", false } }); // 4 -> 5 starts a lap
    pit.tick(0.4f, { { "onpitroad", true } }); // a lap with samples keeps them coming
    EXPECT_EQ(pit.fractions(pit.car().lap), widened({ 0.35f, 0.4f }));

    // Leaving the pit road at 0.35 started a lap above; at 0.86, late in the lap, the car waits
    // for the line instead and its samples are dropped.
    Cutter waiting;
    waiting.tick(0.85f, { { "onpitroad", true } });
    EXPECT_EQ(
        waiting.tick(0.86f, { { "onpitroad", false } }).cur.status, CarStatus::WaitingForStart);
    EXPECT_TRUE(waiting.car().lap->isEmpty());
}

// A Qt message handler is a plain function pointer that cannot carry state, so the lines go to a
// variable at namespace scope, which the test clears before use.
QStringList debugLines;
void collectDebug(QtMsgType, const QMessageLogContext &, const QString &text)
{
    debugLines.append(text);
}

TEST(LapCutter, ReplaySpeedOtherThanOneEmptiesTheLaps)
{
    Cutter c(practice("Practice", "replay"));
    c.set({ { "playercarinpitstall", false }, { "replayplayspeed", 1 } });
    c.tick(0.3f);
    c.tick(0.95f);
    c.tick(0.4f); // 0.55 below the maximum: into the next lap
    ASSERT_FALSE(c.car().nextLap->isEmpty());
    debugLines.clear();
    // Installed after the first three ticks, so just the messages of the speed changes are
    // counted. Until the old handler is back the checks are EXPECTs: a failing ASSERT would return
    // and leave collectDebug installed for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    // Forced so that the fall back to an out lap shows.
    c.car().cur.status = CarStatus::FlyingLap;
    c.tick(0.5f, { { "replayplayspeed", 2 } });
    EXPECT_TRUE(c.car().lap->isEmpty());
    EXPECT_TRUE(c.car().nextLap->isEmpty());
    EXPECT_EQ(c.car().cur.status, CarStatus::OutLap);
    c.tick(0.6f);
    EXPECT_EQ(debugLines.size(), 1); // no further line while the lap stays empty
    // The speed is compared with a tolerance: 1.0005 still counts as 1, and recording resumes in
    // the emptied lap.
    c.tick(0.7f, { { "replayplayspeed", 1.0005 } });
    EXPECT_EQ(c.fractions(c.car().lap), widened({ 0.7f }));
    c.unset("replayplayspeed");
    c.tick(0.8f); // a missing speed reads 0
    qInstallMessageHandler(previous);
    EXPECT_TRUE(c.car().lap->isEmpty());
    // One line for each time a lap with samples was emptied: at 0.5 and at 0.8. The text has to
    // match the reader's message letter for letter.
    EXPECT_EQ(debugLines,
        (QStringList {
            QStringLiteral("Replay lap abprted"), QStringLiteral("Replay lap abprted") }));
}

TEST(LapCutter, SessionTypeLookedUpUntilKnown)
{
    Cutter c(practice("race"));
    c.tick(0.3f);
    // The type is matched with its case, so "race" stays undefined. The reader tries again on the
    // next tick, which is how the description that arrives later takes effect.
    EXPECT_EQ(c.car().cur.sessionType, Session::Undefined);
    c.reader.setYaml(
        "---\nSessionInfo:\n Sessions:\n - SessionNum: 0\n   SessionType: Race\n...\n");
    c.tick(0.4f);
    EXPECT_EQ(c.car().cur.sessionType, Session::Race);

    Cutter testing(practice("Offline Testing"));
    EXPECT_EQ(testing.tick(0.3f).cur.sessionType, Session::OfflineTesting);
    Cutter qualify(practice("Lone Qualify"));
    EXPECT_EQ(qualify.tick(0.3f).cur.sessionType, Session::Qualify);
}

TEST(LapCutter, AbortWhenTheLapCounterFallsToZero)
{
    Cutter c;
    c.tick(0.3f, { { "lap", 5 } });
    c.tick(0.4f);
    // The counter falls from 5 to 0 in mid-lap. The lap is handed out with its two samples but not
    // as completed, and it gets the placeholder time 59:59 even though laplastlaptime is 80; the
    // sample of this tick is not part of it.
    c.tick(0.0f, { { "lap", 0 } });
    ASSERT_EQ(c.finished.size(), 1);
    EXPECT_FALSE(c.finished[0]->isCompleted());
    EXPECT_EQ(c.finished[0]->lapTime(), QTime(0, 59, 59));
    EXPECT_EQ(c.fractions(c.finished[0]), widened({ 0.3f, 0.4f }));
    EXPECT_TRUE(c.car().cur.lapAborted);
    // The next tick cannot complete a lap even with the timer falling.
    c.tick(0.01f, { { "lap", 1 }, { "lapcurrentlaptime", 0.0f } });
    EXPECT_FALSE(c.car().cur.lapCompleted);
    EXPECT_EQ(c.finished.size(), 1);
}

TEST(LapCutter, SessionRestartFinishesTheLap)
{
    Cutter c;
    c.tick(0.3f);
    c.tick(0.4f);
    EXPECT_FALSE(c.reader.isSessionRestarted());
    // The steps of tick() are written out because the session id has to change between prepareTick
    // and processData.
    c.reader.prepareTick();
    c.reader.curSessionId = 42; // as if a lap finished in this tick had changed it
    EXPECT_TRUE(c.reader.isSessionRestarted());
    // Any tick other than the last one, which was 2, would do; a repeated one would be skipped.
    c.reader.sample(0).setValue(QStringLiteral("sessiontick"), QVariant(1000), QString());
    c.reader.sample(0).setValue(QStringLiteral("lapdistpct"), QVariant(0.5f), QString());
    c.reader.processData();
    ASSERT_TRUE(c.reader.isMyLapReady());
    EXPECT_FALSE(c.reader.myLap()->isCompleted());

    Cutter numbers;
    // A differing session number counts as a restart by itself, without any record being
    // processed.
    numbers.car().prev.sessionNum = 0;
    numbers.car().cur.sessionNum = 1;
    EXPECT_TRUE(numbers.reader.isSessionRestarted());
}

TEST(LapCutter, OtherCarsFromTheirSampleAndTheResults)
{
    const QByteArray description = "---\nDriverInfo:\n DriverCarIdx: 0\n Drivers:\n"
                                   " - CarIdx: 0\n   UserName: A\n - CarIdx: 3\n   UserName: C\n"
                                   " - CarIdx: 4\n   UserName: D\n"
                                   "SessionInfo:\n Sessions:\n - SessionNum: 0\n"
                                   "   SessionType: Practice\n   ResultsPositions:\n"
                                   "   - Position: 1\n     CarIdx: 4\n     LapsComplete: 6\n"
                                   "     LastTime: 81.5\n...\n";
    Cutter c(description);
    for (int tick = 1; tick <= 2; ++tick) {
        c.reader.prepareTick();
        // The session number comes with the player's sample, yet cars 3 and 4 depend on it: it
        // selects the session whose results are searched.
        c.reader.sample(0).setValue(QStringLiteral("sessionnum"), QVariant(0), QString());
        for (int car : { 3, 4 }) {
            Lapvane::SDK::Sample &s = c.reader.sample(car);
            s.setValue(QStringLiteral("sessiontick"), QVariant(tick), QString());
            s.setValue(QStringLiteral("lapdistpct"), QVariant(0.1f * tick), QString());
            s.setValue(QStringLiteral("onpitroad"), QVariant(false), QString());
            s.setValue(QStringLiteral("lapcompleted"), QVariant(2), QString());
            s.setValue(QStringLiteral("lastlaptime"), QVariant(90.25), QString());
        }
        c.reader.processData();
    }
    // Car 3 has no row in the results, so its own values count: 2 laps completed put it on lap 3.
    // For car 4 the row wins over the sample: 6 completed laps give lap 7, and 81.5 replaces
    // 90.25.
    EXPECT_EQ(c.reader.cars[3].cur.lapNumber, 3);
    EXPECT_EQ(c.reader.cars[3].cur.lastLapTime, 90.25f);
    EXPECT_EQ(c.reader.cars[4].cur.lapNumber, 7);
    EXPECT_EQ(c.reader.cars[4].cur.lastLapTime, 81.5f);
    EXPECT_EQ(c.reader.status(3), CarStatus::OutLap);
    EXPECT_FALSE(c.reader.sample(3).containsValue(QStringLiteral("fulltelemetry")));

    // Without the flag another car counts as on the pit road, in its stall when it stands.
    c.reader.prepareTick();
    c.reader.sample(3).setValue(QStringLiteral("sessiontick"), QVariant(3), QString());
    c.reader.sample(3).setValue(QStringLiteral("lapdistpct"), QVariant(0.2f), QString());
    c.reader.processData();
    EXPECT_EQ(c.reader.status(3), CarStatus::InPitStall);

    // A lap count at the top of the int range does not overflow.
    c.reader.prepareTick();
    c.reader.sample(3).setValue(QStringLiteral("sessiontick"), QVariant(4), QString());
    c.reader.sample(3).setValue(QStringLiteral("lapdistpct"), QVariant(0.3f), QString());
    c.reader.sample(3).setValue(
        QStringLiteral("lapcompleted"), QVariant(std::numeric_limits<int>::max()), QString());
    c.reader.processData();
    EXPECT_EQ(c.reader.cars[3].cur.lapNumber, std::numeric_limits<int>::max());

    // No player's car: no session number, other cars are not processed.
    iRTelemetryReader none;
    none.setYaml("---\nDriverInfo:\n Drivers:\n - CarIdx: 3\n   UserName: C\n...\n");
    none.updateCarList();
    none.prepareTick();
    none.sample(3).setValue(QStringLiteral("sessiontick"), QVariant(1), QString());
    none.sample(3).setValue(QStringLiteral("lapdistpct"), QVariant(0.2f), QString());
    none.processData();
    EXPECT_EQ(none.status(3), CarStatus::Undefined);
}

TEST(LapCutter, ResultsAreSearchedUpToTheNumberOfCarSlots)
{
    const char *description = "---\nDriverInfo:\n DriverCarIdx: 0\n Drivers:\n"
                              " - CarIdx: 0\n   UserName: A\n - CarIdx: 3\n   UserName: C\n"
                              "SessionInfo:\n Sessions:\n - SessionNum: 0\n   ResultsPositions:\n"
                              "   - Position: 5\n     CarIdx: 3\n     LapsComplete: 6\n...\n";
    const struct
    {
        int carSlots;
        int lapNumber; // from position 5 of the results, else from the car's own counter
    } cases[] = { { 64, 7 }, { 5, 7 }, { 4, 3 } };
    // The row is at position 5, so it is found with 64 and with 5 slots, giving 6 + 1 = 7. With 4
    // slots the search ends before it and the car's own counter gives 2 + 1 = 3. Car 3 needs index
    // 3, so 4 is the smallest size that can be tested.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.carSlots);
        iRTelemetryReader reader;
        reader.setYaml(description);
        reader.resize(c.carSlots);
        reader.setDiskLoading(true);
        reader.updateCarList();
        reader.prepareTick();
        Lapvane::SDK::Sample &s = reader.sample(3);
        s.setValue(QStringLiteral("sessiontick"), QVariant(1), QString());
        s.setValue(QStringLiteral("lapdistpct"), QVariant(0.1f), QString());
        s.setValue(QStringLiteral("onpitroad"), QVariant(false), QString());
        s.setValue(QStringLiteral("lapcompleted"), QVariant(2), QString());
        reader.processData();
        EXPECT_EQ(reader.cars[3].cur.lapNumber, c.lapNumber);
    }
}

} // namespace
