// Finishing a car's lap: type, time, identifiers, counters and flags, and the lap queries.
#include "ibttestsupport.h"
#include "plugins/ibt/irtelemetryreader.h"

#include "sdk/validity.h"

#include <gtest/gtest.h>

#include <limits>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::LapType;
using Lapvane::SDK::Sample;
using Lapvane::SDK::Session;

namespace {

Sample sampleOf(std::initializer_list<std::pair<const char *, double>> values)
{
    Sample s;
    for (const auto &v : values)
        s.setValue(QLatin1String(v.first), QVariant(v.second), QString());
    return s;
}

// A reader whose player's car (index 0) holds a lap of two samples.
struct Fixture
{
    // The samples go straight into the lap and no tick runs, so a test writes the prev and cur
    // values it needs and calls processLap itself. The lap must not be empty, because processLap
    // leaves a lap without channels alone.
    Fixture()
    {
        reader.setDiskLoading(true);
        reader.setYaml(IbtTest::sessionDescription("0").constData());
        reader.updateCarList();
        car().lap->addSample(sampleOf({ { "lapdistpct", 0.1 }, { "lap", 3 } }));
        car().lap->addSample(sampleOf({ { "lapdistpct", 0.2 }, { "lap", 3 } }));
    }
    RecorderCar &car() { return reader.cars[0]; }
    // processLap does not replace the car's lap, so after the call this is still the lap that was
    // finished.
    Lapvane::SDK::Lap &lap() { return *reader.cars[0].lap; }

    iRTelemetryReader reader;
};

// One call of processLap: the time last read, whether the lap was completed, the car's status
// before the tick and the session type, then the expected time as text and the expected type.
struct TimeCase
{
    const char *what;
    float lastLapTime;
    bool completed;
    CarStatus prevStatus;
    Session session;
    const char *lapTime;
    LapType lapType;
};

TEST(LapFinishing, LapTypeAndLapTime)
{
    // Converting NaN or infinity to an integer is undefined in C++, so neither may reach the step
    // to milliseconds; both rows expect the placeholder time.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Session P = Session::Practice;
    // A time counts if the lap is completed, the value is finite and above 1e-5, and its
    // milliseconds fit an int: 3.0e6 s would be 3,000,000,000 ms, past 2,147,483,647. An out lap
    // gets its time in a race only. The nearest float to 64.004 is about 64.003998, so cutting off
    // the fraction leaves 64003 ms; likewise 2e-5 s is a valid time of 0 ms.
    const TimeCase cases[] = {
        { "flying lap", 83.456f, true, CarStatus::FlyingLap, P, "00:01:23.456",
            LapType::FlyingLap },
        { "truncated, not rounded", 64.004f, true, CarStatus::FlyingLap, P, "00:01:04.003",
            LapType::FlyingLap },
        { "no time yet", -1.0f, true, CarStatus::FlyingLap, P, "00:59:59.000", LapType::FlyingLap },
        { "float 1e-5 is no time", 1e-5f, true, CarStatus::FlyingLap, P, "00:59:59.000",
            LapType::FlyingLap },
        { "float 2e-5 is a time", 2e-5f, true, CarStatus::FlyingLap, P, "00:00:00.000",
            LapType::FlyingLap },
        { "out lap in a race", 95.3f, true, CarStatus::OutLap, Session::Race, "00:01:35.300",
            LapType::OutLap },
        { "out lap in practice", 95.3f, true, CarStatus::OutLap, P, "00:59:59.000",
            LapType::OutLap },
        { "out lap, session unknown", 95.3f, true, CarStatus::OutLap, Session::Undefined,
            "00:59:59.000", LapType::OutLap },
        { "not completed", 83.456f, false, CarStatus::FlyingLap, P, "00:59:59.000",
            LapType::FlyingLap },
        { "from the pit lane the type stays", 83.456f, true, CarStatus::InPitlane, P,
            "00:01:23.456", LapType::Undefined },
        { "not a number", nan, true, CarStatus::FlyingLap, P, "00:59:59.000", LapType::FlyingLap },
        { "infinite", inf, true, CarStatus::FlyingLap, P, "00:59:59.000", LapType::FlyingLap },
        { "milliseconds beyond int", 3.0e6f, true, CarStatus::FlyingLap, P, "00:59:59.000",
            LapType::FlyingLap },
    };
    for (const TimeCase &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // The lap's type follows from the status before the tick, because by the finishing tick
        // the car may already be in another state.
        f.car().prev.status = c.prevStatus;
        f.car().cur.sessionType = c.session;
        f.car().cur.lastLapTime = c.lastLapTime;
        f.reader.processLap(0, c.completed);
        EXPECT_EQ(
            f.lap().lapTime().toString(QStringLiteral("hh:mm:ss.zzz")), QLatin1String(c.lapTime));
        EXPECT_EQ(f.lap().lapType(), c.lapType);
        EXPECT_EQ(f.lap().isCompleted(), c.completed);
        // A missing time is remembered by the car until a new one is read.
        const bool missing = QLatin1String(c.lapTime) == QLatin1String("00:59:59.000");
        // 3599 s is 59:59, the placeholder itself. The NaN row has to take this branch, since NaN
        // does not compare equal even to itself.
        if (missing)
            EXPECT_EQ(f.car().cur.lastLapTime, 3599.0f);
        else
            EXPECT_EQ(f.car().cur.lastLapTime, c.lastLapTime);
    }
}

struct CounterCase
{
    const char *what;
    bool completed;
    int prevLap, curLap, prevLapInStint, curLapInStint;
    // Written over the first sample of the lap channel, which is where the lap number is looked up
    // after the counter was reset.
    double firstLapSample;
    int lapInSession, lapInStint, carLapAfter;
};

TEST(LapFinishing, Counters)
{
    const double invalid = Lapvane::SDK::InvalidValue;
    // A completed lap is numbered one below the previous counter but not below 0: 5 gives 4, while
    // 0 and -1 give 0. An unfinished lap keeps the counter, 7 or -1. If the counter fell to 0 in
    // mid-stint, the number comes from the first lap sample, 12, and the car's own counter is put
    // back to 12. This is not done on the first lap of a stint or when the sample does not fit an
    // int.
    const CounterCase cases[] = {
        { "completed", true, 5, 6, 2, 2, 3, 4, 2, 6 },
        { "completed from lap 0", true, 0, 1, 0, 0, 3, 0, 0, 1 },
        { "completed without lap number", true, -1, 1, 0, 0, 3, 0, 0, 1 },
        { "end of file", false, 7, 7, 3, 3, 3, 7, 3, 7 },
        { "lap counter reset mid-stint", false, 12, 0, 2, 2, 12, 12, 2, 12 },
        { "reset on the first lap of a stint", false, 12, 0, 0, 0, 12, 0, 0, 0 },
        { "first lap sample out of int range", false, 12, 0, 2, 2, invalid, 0, 2, 0 },
        { "no lap counter", false, -1, -1, 1, 1, 3, -1, 1, -1 },
    };
    for (const CounterCase &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.lap().channel(QStringLiteral("lap"))->setSample(0, c.firstLapSample);
        RecorderCar &car = f.car();
        car.prev.lapNumber = c.prevLap;
        car.cur.lapNumber = c.curLap;
        car.prev.lapInStint = c.prevLapInStint;
        car.cur.lapInStint = c.curLapInStint;
        // Previous and current stint differ, so the 4 expected below shows that the lap belongs to
        // the stint before the tick.
        car.prev.stintInSession = 4;
        car.cur.stintInSession = 5;
        f.reader.processLap(0, c.completed);
        EXPECT_EQ(f.lap().lapInSession(), c.lapInSession);
        EXPECT_EQ(f.lap().lapInStint(), c.lapInStint);
        EXPECT_EQ(f.lap().stintInSession(), 4);
        EXPECT_EQ(car.cur.lapNumber, c.carLapAfter);
    }
}

TEST(LapFinishing, HeaderFieldsAndReadiness)
{
    Fixture f;
    RecorderCar &car = f.car();
    // Here too prev and cur get different ids: the finished lap has to carry the previous one, as
    // cur may already describe the next lap.
    car.prev.lapId = QUuid::createUuid();
    car.prev.stintId = QUuid::createUuid();
    car.cur.lapId = QUuid::createUuid();
    // A working value of the cutter for finding the wrap; it is taken off the lap when the lap is
    // finished.
    f.lap().setValue(QStringLiteral("maxLapDistPct"), QVariant(0.2f), QString());
    EXPECT_FALSE(f.reader.isMyLapReady());

    f.reader.processLap(0, true);
    EXPECT_EQ(f.lap().lapId(), car.prev.lapId);
    EXPECT_EQ(f.lap().stintId(), car.prev.stintId);
    EXPECT_TRUE(f.lap().detailedTelemetry());
    EXPECT_TRUE(f.lap().dateTime().isValid());
    EXPECT_FALSE(f.lap().containsValue(QStringLiteral("maxLapDistPct")));
    EXPECT_EQ(f.lap().carId(), QStringLiteral("0"));
    EXPECT_EQ(f.lap().trackName(), QStringLiteral("Test Circuit"));
    EXPECT_TRUE(f.reader.isLapReady(0));
    EXPECT_TRUE(f.reader.isMyLapReady());
    EXPECT_EQ(f.reader.myLap(), car.lap); // the same lap, not a copy
    EXPECT_EQ(f.reader.lap(0), car.lap);
}

TEST(LapFinishing, ALapWithoutChannelsIsLeftAlone)
{
    iRTelemetryReader reader;
    reader.setYaml(IbtTest::sessionDescription("0").constData());
    reader.updateCarList();
    RecorderCar &car = reader.cars[0];
    // With a recorded lap, -1 would be replaced by 3599 and the status would give a flying lap.
    // Both staying unchanged shows that processLap returns before it touches the car or the lap.
    car.cur.lastLapTime = -1.0f;
    car.prev.status = CarStatus::FlyingLap;
    reader.processLap(0, true);
    EXPECT_FALSE(reader.isMyLapReady());
    EXPECT_EQ(car.lap->lapType(), LapType::Undefined);
    EXPECT_EQ(car.cur.lastLapTime, -1.0f);
    EXPECT_TRUE(car.lap->carId().isEmpty());
}

TEST(LapFinishing, ReplayDropsTheRecordedLapTimer)
{
    for (int mode : { 1, 0 }) {
        SCOPED_TRACE(mode);
        Fixture f;
        f.reader.replayMode = mode;
        // Adds the timer channel, which the fixture's two samples lack. Replay mode removes it on
        // finishing; otherwise it stays.
        f.lap().addSample(sampleOf({ { "lapdistpct", 0.3 }, { "lapcurrentlaptime", 5.0 } }));
        f.reader.processLap(0, true);
        // The lap does not start at the line, so a replay gets no rebuilt timer either.
        EXPECT_EQ(f.lap().containsRecordedChannel(QStringLiteral("lapcurrentlaptime")), mode == 0);
    }
}

TEST(LapFinishing, NoPlayerCar)
{
    iRTelemetryReader reader;
    // Car 0 has a lap with samples, so it is the lack of a player's car, not an empty lap, that
    // makes processMyLap do nothing and myLap return null.
    reader.cars[0].lap->addSample(sampleOf({ { "lapdistpct", 0.1 } }));
    EXPECT_FALSE(reader.isMyLapReady());
    EXPECT_TRUE(reader.myLap().isNull());
    reader.processMyLap(true);
    reader.processMyLap(false);
    EXPECT_FALSE(reader.isLapReady(0));
    EXPECT_TRUE(reader.cars[0].lap->carId().isEmpty());
}

} // namespace
