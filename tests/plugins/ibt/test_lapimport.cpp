// Recordings built in code, imported through the plug-in: the player's laps end to end, from
// the pit stall through out laps, flying laps, crossings, aborts, pit stops, a race start and
// a replay.
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using IbtTest::IbtWriter;
using Lapvane::SDK::Lap;
using Lapvane::SDK::LapType;
using Lapvane::SDK::Session;
using LapList = QVector<QSharedPointer<Lap>>;

namespace {

QByteArray description(
    const QByteArray &sessionType = "Practice", const QByteArray &simMode = "full")
{
    return "---\n"
           "WeekendInfo:\n"
           " TrackDisplayName: Made-up Park\n"
           " TrackConfigName: Club\n"
           " TrackLength: 2.10 km\n"
           " SessionID: 1234\n"
           " SubSessionID: 5678\n"
           " SimMode: "
        + simMode
        + "\n"
          "SessionInfo:\n"
          " Sessions:\n"
          " - SessionNum: 0\n"
          "   SessionType: "
        + sessionType
        + "\n"
          "DriverInfo:\n"
          " DriverCarIdx: 1\n"
          " DriverCarFuelKgPerLtr: 0.75\n"
          " Drivers:\n"
          " - CarIdx: 1\n"
          "   UserName: Player One\n"
          "   CarScreenName: Roadster 2000\n"
          "...\n";
}

// Writes a recording of the player's car record by record, four records a second. The
// fraction moves in straight lines; crossings behave as real ones do: the lap counter moves
// at the first record past the line, the lap timer only some records later, and the last-lap
// time changes at that drop.
class Drive
{
public:
    enum Option
    {
        Plain = 0,
        NoTickVariable = 1,
        Replay = 2
    };

    explicit Drive(const QByteArray &text = description(), int options = Plain)
        : replay(options & Replay)
    {
        if (!(options & NoTickVariable))
            v.tick = w.addVariable("SessionTick", int(IbtVarType::Int));
        v.time = w.addVariable("SessionTime", int(IbtVarType::Double), 1, "s");
        v.state = w.addVariable("SessionState", int(IbtVarType::Int));
        v.lap = w.addVariable("Lap", int(IbtVarType::Int));
        v.pct = w.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
        v.timer = w.addVariable("LapCurrentLapTime", int(IbtVarType::Float), 1, "s");
        v.last = w.addVariable(
            replay ? "LastLapTime" : "LapLastLapTime", int(IbtVarType::Float), 1, "s");
        v.onTrack
            = w.addVariable(replay ? "PlayerCarInPitStall" : "IsOnTrack", int(IbtVarType::Bool));
        v.pitRoad = w.addVariable("OnPitRoad", int(IbtVarType::Bool));
        v.speed = w.addVariable("Speed", int(IbtVarType::Float), 1, "m/s");
        v.fuel = w.addVariable("FuelLevel", int(IbtVarType::Float), 1, "l");
        v.throttle = w.addVariable("Throttle", int(IbtVarType::Float), 1, "%");
        if (replay)
            v.replaySpeed = w.addVariable("ReplayPlaySpeed", int(IbtVarType::Int));
        w.setSessionInfo(text);
    }

    void stall(int records)
    {
        onTrack = false;
        pitRoad = false;
        speed = 0.0;
        hold(records);
    }
    void hold(int records)
    {
        for (int i = 0; i < records; ++i)
            record();
    }
    void pitLane(double to, int records) { move(to, records, true, 15.0); }
    void drive(double to, int records) { move(to, records, false, 40.0); }

    // Crosses the line at `pct`. With a lag of 0 the timer reads 0 at the crossing itself.
    void cross(double lapTime, int lag = 3, bool counts = true, double pct = 0.002)
    {
        this->pct = pct;
        if (counts)
            ++lap;
        if (lag == 0) {
            timer = 0.0;
            last = lapTime;
            record(false);
            return;
        }
        record();
        for (int i = 1; i < lag; ++i) {
            this->pct += 0.002;
            record();
        }
        this->pct += 0.002;
        timer = 0.05;
        last = lapTime;
        record(false);
    }

    // Writes `value` into a field of the tick counter's descriptor, as a damaged file holds it.
    void setTickField(int irsdk_varHeader::*field, int value)
    {
        tickField = field;
        tickFieldValue = value;
    }

    LapList import()
    {
        EXPECT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("drive.ibt"));
        IbtTest::IbtImage image = w.image();
        if (tickField && v.tick >= 0)
            image.descriptors[v.tick].*tickField = tickFieldValue;
        EXPECT_TRUE(IbtTest::writeFile(path, image.bytes()));
        EXPECT_TRUE(plugin.plugin) << plugin.errorString().toStdString();
        return plugin.plugin ? plugin.import(path) : LapList();
    }

    int lap = 1;
    int state = 4;
    int replaySpeed = 1;
    double pct = 0.05;
    double timer = 0.0;
    double last = -1.0;
    double fuel = 20.0;
    bool onTrack = false;
    bool pitRoad = false;
    double speed = 0.0;
    bool duplicateTicks = false;
    IbtWriter w;
    IbtTest::LoadedPlugin plugin;

private:
    void move(double to, int records, bool pit, double atSpeed)
    {
        onTrack = true;
        pitRoad = pit;
        speed = atSpeed;
        const double from = pct;
        for (int i = 1; i <= records; ++i) {
            pct = from + (to - from) * i / records;
            record();
        }
    }
    void record(bool advanceTimer = true)
    {
        time += 0.25;
        if (advanceTimer)
            timer += 0.25;
        fuel -= 0.001;
        ++tick;
        for (int copy = 0; copy < (duplicateTicks ? 2 : 1); ++copy) {
            const int r = w.addRecord();
            if (v.tick >= 0)
                w.setValue(r, v.tick, tick);
            w.setValue(r, v.time, time);
            w.setValue(r, v.state, state);
            w.setValue(r, v.lap, lap);
            w.setValue(r, v.pct, pct);
            w.setValue(r, v.timer, timer);
            w.setValue(r, v.last, last);
            w.setValue(r, v.onTrack, replay ? !onTrack : onTrack);
            w.setValue(r, v.pitRoad, pitRoad);
            w.setValue(r, v.speed, speed);
            w.setValue(r, v.fuel, fuel);
            w.setValue(r, v.throttle, speed > 20 ? 1.0 : 0.3);
            if (v.replaySpeed >= 0)
                w.setValue(r, v.replaySpeed, replaySpeed);
        }
    }

    struct
    {
        int tick = -1, time, state, lap, pct, timer, last, onTrack, pitRoad, speed, fuel, throttle,
            replaySpeed = -1;
    } v;
    bool replay;
    int irsdk_varHeader::*tickField = nullptr;
    int tickFieldValue = 0;
    double time = 500.0;
    qint64 tick = 9000;
    QTemporaryDir dir;
};

// The out lap from the pit stall, three flying laps and back into the stall.
void practice(Drive &d)
{
    d.stall(4);
    d.pitLane(0.10, 8);
    d.drive(0.99, 240);
    d.cross(-1.0); // after an out lap the last-lap time reads -1
    d.drive(0.99, 240);
    d.cross(64.004f);
    d.drive(0.99, 240);
    d.cross(63.5);
    d.drive(0.99, 240);
    d.cross(62.25);
    d.drive(0.90, 200);
    d.pitLane(0.99, 10);
    d.cross(80.0, 0, true, 0.01); // the line in the pit lane
    d.pitLane(0.04, 4);
    d.stall(12);
}

QString timeText(const QSharedPointer<Lap> &lap)
{
    return lap->lapTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

struct Expected
{
    LapType type;
    const char *time;
    bool completed;
    int lapInSession, lapInStint, stint;
};

void expectLaps(const LapList &laps, const QVector<Expected> &expected)
{
    ASSERT_EQ(laps.size(), expected.size());
    for (int i = 0; i < laps.size(); ++i) {
        SCOPED_TRACE(i);
        const Lap &lap = *laps[i];
        EXPECT_EQ(lap.lapType(), expected[i].type);
        EXPECT_EQ(timeText(laps[i]), QLatin1String(expected[i].time));
        EXPECT_EQ(lap.isCompleted(), expected[i].completed);
        EXPECT_EQ(lap.lapInSession(), expected[i].lapInSession);
        EXPECT_EQ(lap.lapInStint(), expected[i].lapInStint);
        EXPECT_EQ(lap.stintInSession(), expected[i].stint);
    }
}

const LapType Out = LapType::OutLap;
const LapType Flying = LapType::FlyingLap;
const LapType None = LapType::Undefined;

TEST(LapImport, PracticeSessionFromStallToStall)
{
    Drive d;
    practice(d);
    const LapList laps = d.import();
    expectLaps(laps,
        { { Out, "00:59:59.000", true, 1, 0, 1 }, { Flying, "00:01:04.003", true, 2, 1, 1 },
            { Flying, "00:01:03.500", true, 3, 2, 1 }, { Flying, "00:01:02.250", true, 4, 3, 1 },
            // the in-lap ends in the stall with the file: not completed, no type
            { None, "00:59:59.000", false, 6, 4, 1 } });
    ASSERT_EQ(laps.size(), 5);

    QSet<QUuid> lapIds;
    for (const auto &lap : laps) {
        lapIds.insert(lap->lapId());
        EXPECT_EQ(lap->stintId(), laps[0]->stintId());
        EXPECT_EQ(lap->sessionId(), QUuid(QStringLiteral("00000000-0000-0000-0000-000012345678")));
        EXPECT_EQ(lap->source(), QStringLiteral("iRacing"));
        EXPECT_EQ(lap->pluginName(), QStringLiteral("Lapvane iRacing ibt import plugin"));
        EXPECT_EQ(lap->session(), Session::Practice);
        EXPECT_EQ(lap->trackName(), QStringLiteral("Made-up Park"));
        EXPECT_EQ(lap->trackConfig(), QStringLiteral("Club"));
        EXPECT_EQ(lap->driverName(), QStringLiteral("Player One"));
        EXPECT_EQ(lap->carName(), QStringLiteral("Roadster 2000"));
        EXPECT_EQ(lap->carId(), QStringLiteral("1"));
        EXPECT_TRUE(lap->detailedTelemetry());
        EXPECT_FALSE(lap->containsValue(QStringLiteral("maxLapDistPct")));
        EXPECT_EQ(lap->channel(QStringLiteral("lapdistpct"))->unit(), QStringLiteral("pu"));
        EXPECT_EQ(lap->channel(QStringLiteral("throttle"))->unit(), QStringLiteral("pu"));
        EXPECT_TRUE(lap->containsRecordedChannel(QStringLiteral("fuelweight")));
        const auto full = lap->channel(QStringLiteral("fulltelemetry"));
        ASSERT_TRUE(full);
        EXPECT_EQ(full->samples, QVector<double>(lap->size(), 1.0));
    }
    EXPECT_EQ(lapIds.size(), 5);
    EXPECT_FALSE(laps[0]->lapId().isNull());

    // The out lap runs from the pit exit to the line.
    const auto outPct = laps[0]->channel(QStringLiteral("lapdistpct"))->samples;
    EXPECT_NEAR(outPct.first(), 0.10 + 0.89 / 240, 1e-6);
    EXPECT_NEAR(outPct.last(), 0.99, 1e-6);
    // A flying lap begins with the samples past the line before the timer dropped; their
    // stale timer values are repaired to a line through zero.
    const auto pct = laps[1]->channel(QStringLiteral("lapdistpct"))->samples;
    const auto timer = laps[1]->channel(QStringLiteral("lapcurrentlaptime"))->samples;
    EXPECT_NEAR(pct.first(), 0.002, 1e-6);
    EXPECT_EQ(laps[1]->size(), 3 + 240);
    EXPECT_LT(timer.first(), 1.0);
    EXPECT_LT(timer.at(1), timer.at(2));
    EXPECT_LT(timer.at(2), timer.at(3));
    EXPECT_NEAR(timer.last(), 60.0, 0.5);
    EXPECT_EQ(laps[1]->channel(QStringLiteral("speed"))->samples.first(), 40.0); // recorded
}

TEST(LapImport, CrossingsThatCompleteALap)
{
    Drive d;
    d.stall(2);
    d.pitLane(0.10, 4);
    d.drive(0.99, 40);
    d.cross(-1.0, 0); // counter up and timer 0 at the same record
    d.drive(0.99, 40);
    d.cross(70.125, 0);
    d.drive(0.99, 40);
    d.cross(71.5, 5, false); // the counter does not move: the timer's fall completes the lap
    d.drive(0.60, 20); // the file ends mid-lap
    const LapList laps = d.import();
    // The counter moves at the finishing record itself, so a lap counts as the one before.
    expectLaps(laps,
        { { Out, "00:59:59.000", true, 0, 0, 1 }, { Flying, "00:01:10.125", true, 1, 1, 1 },
            { Flying, "00:01:11.500", true, 2, 2, 1 },
            { Flying, "00:59:59.000", false, 3, 3, 1 } });
    ASSERT_EQ(laps.size(), 4);
    // The crossing record with the zero timer goes into no lap.
    EXPECT_NEAR(
        laps[1]->channel(QStringLiteral("lapdistpct"))->samples.first(), 0.002 + 0.988 / 40, 1e-6);
    EXPECT_EQ(laps[1]->size(), 40);
    EXPECT_EQ(laps[2]->size(), 40);
    EXPECT_EQ(laps[3]->size(), 5 + 20); // five records past the line before the timer fell
}

TEST(LapImport, ResetToThePitsAbortsTheLap)
{
    Drive d;
    d.stall(2);
    d.pitLane(0.10, 4);
    d.drive(0.99, 40);
    d.cross(-1.0);
    d.drive(0.40, 30);
    d.lap = 0; // the reset: one record with lap 0 at the start of the lap
    d.pct = 0.0;
    d.speed = 0.0;
    d.drive(0.0, 1);
    d.lap = 2;
    d.pct = 0.05;
    d.stall(8);
    const LapList laps = d.import();
    // The lap's own counter channel tells which lap was aborted.
    expectLaps(laps,
        { { Out, "00:59:59.000", true, 1, 0, 1 }, { Flying, "00:59:59.000", false, 2, 1, 1 } });
    ASSERT_EQ(laps.size(), 2);
    EXPECT_EQ(laps[1]->size(), 3 + 30);
}

TEST(LapImport, PitStopDropsTheInLapAndStartsTheNextOutLapPastTheLine)
{
    Drive d;
    d.stall(2);
    d.pitLane(0.10, 4);
    d.drive(0.99, 40);
    d.cross(-1.0);
    d.drive(0.99, 40);
    d.cross(66.0);
    d.drive(0.90, 30); // the in-lap
    d.pitLane(0.99, 5);
    d.cross(75.0, 0, true, 0.01);
    d.pitLane(0.04, 3);
    d.stall(10);
    d.pitLane(0.10, 4);
    d.drive(0.99, 40); // the out lap of the second stint
    d.cross(-1.0);
    d.drive(0.99, 40);
    d.cross(65.5);
    d.drive(0.3, 10);
    const LapList laps = d.import();
    expectLaps(laps,
        { { Out, "00:59:59.000", true, 1, 0, 1 }, { Flying, "00:01:06.000", true, 2, 1, 1 },
            { Out, "00:59:59.000", true, 4, 0, 2 }, { Flying, "00:01:05.500", true, 5, 1, 2 },
            { Flying, "00:59:59.000", false, 6, 2, 2 } });
    ASSERT_EQ(laps.size(), 5);
    EXPECT_NE(laps[2]->stintId(), laps[1]->stintId());
    EXPECT_EQ(laps[3]->stintId(), laps[2]->stintId());
    // The second out lap begins with the pit-lane samples gathered past the line.
    const auto pct = laps[2]->channel(QStringLiteral("lapdistpct"))->samples;
    EXPECT_NEAR(pct.first(), 0.01, 1e-6);
    EXPECT_EQ(laps[2]->size(), 1 + 3 + 4 + 40);
}

TEST(LapImport, RaceStart)
{
    // Gridded late in the lap: waiting until the start, then an out lap to the line.
    Drive late(description("Race"));
    late.pct = 0.97;
    late.lap = 0;
    for (int state : { 1, 2, 3 }) {
        late.state = state;
        late.stall(0);
        late.onTrack = true;
        late.hold(4);
    }
    late.state = 4;
    late.drive(0.995, 10);
    late.cross(0.0, 0);
    late.drive(0.99, 40);
    late.cross(71.25);
    late.drive(0.5, 20);
    expectLaps(late.import(),
        { { Out, "00:59:59.000", true, 0, 0, 1 }, { Flying, "00:01:11.250", true, 1, 1, 1 },
            { Flying, "00:59:59.000", false, 2, 2, 1 } });

    // Gridded before 0.65: the out lap starts at once and turns flying when the race starts.
    Drive early(description("Race"));
    early.pct = 0.6;
    early.state = 2;
    early.onTrack = true;
    early.hold(4);
    early.state = 4;
    early.drive(0.99, 40);
    early.last = 0.0;
    early.cross(84.5);
    early.drive(0.5, 20);
    expectLaps(early.import(),
        { { Flying, "00:01:24.500", true, 1, 0, 1 }, { Flying, "00:59:59.000", false, 2, 1, 1 } });

    // An out lap in a race keeps its time.
    Drive rolling(description("Race"));
    rolling.stall(2);
    rolling.state = 3;
    rolling.drive(0.99, 40); // the pace lap, 5 until the start
    rolling.state = 4;
    rolling.cross(92.75, 0);
    expectLaps(rolling.import(), { { Out, "00:01:32.750", true, 0, 0, 1 } });
}

TEST(LapImport, ReplayRecording)
{
    Drive d(description("Practice", "replay"), Drive::Replay);
    d.stall(2);
    d.pitLane(0.10, 4);
    d.drive(0.50, 20);
    d.replaySpeed = 4; // fast forward: the lap so far is thrown away
    d.drive(0.60, 8);
    d.replaySpeed = 1;
    d.drive(0.99, 20);
    d.cross(-1.0);
    d.drive(0.99, 40);
    d.cross(66.5);
    d.drive(0.4, 10);
    const LapList laps = d.import();
    expectLaps(laps,
        { { Out, "00:59:59.000", true, 1, 0, 1 }, { Flying, "00:01:06.500", true, 2, 1, 1 },
            { Flying, "00:59:59.000", false, 3, 2, 1 } });
    ASSERT_EQ(laps.size(), 3);
    // The out lap resumes after the fast-forward, away from the line: no lap timer.
    EXPECT_NEAR(laps[0]->channel(QStringLiteral("lapdistpct"))->samples.first(), 0.6195, 1e-6);
    EXPECT_FALSE(laps[0]->containsRecordedChannel(QStringLiteral("lapcurrentlaptime")));
    EXPECT_EQ(
        laps[0]->channel(QStringLiteral("dt"))->samples, QVector<double>(laps[0]->size(), 0.25));
    // The flying lap starts at the line: its timer is rebuilt from the session time.
    const auto timer = laps[1]->channel(QStringLiteral("lapcurrentlaptime"))->samples;
    const auto time = laps[1]->channel(QStringLiteral("sessiontime"))->samples;
    ASSERT_EQ(timer.size(), time.size());
    for (int j = 1; j < timer.size(); ++j)
        EXPECT_NEAR(timer.at(j), time.at(j) - time.first(), 1e-9) << j;
    EXPECT_GT(timer.first(), 0.0); // its zero start repaired
}

TEST(LapImport, RecordingWithoutADecodableTickCounterStillYieldsItsLaps)
{
    Drive with;
    practice(with);
    const LapList reference = with.import();
    ASSERT_EQ(reference.size(), 5);

    const struct
    {
        const char *what;
        int options;
        bool duplicateTicks; // every record twice with the same tick: the copies are passed over
        int irsdk_varHeader::*field; // of the tick counter's descriptor, set to `value`
        int value;
    } cases[] = {
        { "no tick variable", Drive::NoTickVariable, false, nullptr, 0 },
        { "every record twice", Drive::Plain, true, nullptr, 0 },
        // A tick counter the decoder skips is no tick counter.
        { "tick variable of type 7", Drive::Plain, false, &irsdk_varHeader::type, 7 },
        { "tick variable of count 0", Drive::Plain, false, &irsdk_varHeader::count, 0 },
        { "tick variable before the record", Drive::Plain, false, &irsdk_varHeader::offset, -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Drive d(description(), c.options);
        d.duplicateTicks = c.duplicateTicks;
        if (c.field)
            d.setTickField(c.field, c.value);
        practice(d);
        const LapList laps = d.import();
        IbtTest::expectSameLaps(laps, reference);
    }
}

TEST(LapImport, SessionTextsOfRealRecordings)
{
    const struct
    {
        const char *text;
        Session session;
    } cases[] = {
        { "Offline Testing", Session::OfflineTesting },
        { "Lone Qualify", Session::Qualify },
        { "Race", Session::Race },
        { "race", Session::Undefined },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Drive d(description(c.text));
        d.stall(2);
        d.pitLane(0.10, 4);
        d.drive(0.5, 10);
        const LapList laps = d.import();
        ASSERT_FALSE(laps.isEmpty());
        for (const auto &lap : laps) {
            EXPECT_EQ(lap->session(), c.session);
            EXPECT_EQ(lap->DynamicData::value(QStringLiteral("Session name")).toString(),
                QLatin1String(c.text));
        }
    }
}

} // namespace
