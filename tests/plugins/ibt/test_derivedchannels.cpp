// Channels derived when a lap is finished: fuel weight, unit relabelling, the replay's time
// step and lap timer, distance and speed with the spike fix, and the lap-start repairs.
#include "ibttestsupport.h"
#include "plugins/ibt/irtelemetryreader.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>

using Lapvane::SDK::Channel;
using Lapvane::SDK::Lap;
using Lapvane::SDK::Sample;

namespace {

// A reader whose player's car is car 0; `carIdx` names the car whose lap is built.
struct Fixture
{
    explicit Fixture(int replayMode = 0)
    {
        // The description lists cars 0 and 5, the two cars these tests build laps for, and has to
        // be set before the car list is updated from it.
        reader.setYaml(IbtTest::sessionDescription("0").constData());
        reader.updateCarList();
        reader.replayMode = replayMode;
    }
    // Appends one sample per entry; every column must have the same length.
    void addColumns(int carIdx, const QStringList &names, const QVector<QVector<double>> &columns,
        const QString &unit = QString())
    {
        // Turns columns into samples: entry j of each column goes into sample j. The first column
        // sets the count, so the list of columns must not be empty. All columns get the same unit.
        for (int j = 0; j < columns.first().size(); ++j) {
            Sample s;
            for (int c = 0; c < names.size(); ++c)
                s.setValue(names.at(c), QVariant(columns.at(c).at(j)), unit);
            reader.cars[carIdx].lap->addSample(s);
        }
    }
    Lap &lap(int carIdx = 0) { return *reader.cars[carIdx].lap; }
    // A missing channel gives an empty vector, so a comparison with expected samples fails with a
    // readable message instead of dereferencing null.
    QVector<double> samples(const QString &name, int carIdx = 0)
    {
        const auto channel = lap(carIdx).channel(name);
        return channel ? channel->samples : QVector<double>();
    }

    iRTelemetryReader reader;
};

void expectNear(const QVector<double> &actual, const QVector<double> &expected)
{
    // Guards the indexing below. ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual.at(i), expected.at(i), 1e-9) << "at " << i;
}

TEST(DerivedChannels, FuelWeight)
{
    struct Case
    {
        const char *what;
        bool present;
        double density;
        bool expected;
    };
    const Case cases[] = {
        { "density given", true, 0.75, true },
        { "no density", false, 0.0, false },
        { "zero density", true, 0.0, false },
        { "not a number counts as given", true, std::numeric_limits<double>::quiet_NaN(), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.addColumns(0, { QStringLiteral("fuellevel") }, { { 10.0, 9.5 } }, QStringLiteral("l"));
        // The density is a value of the lap, not a channel, and must be there before preprocessLap
        // runs.
        if (c.present)
            f.lap().setValue(QStringLiteral("Kg per fuel litre"), QVariant(c.density), QString());
        f.reader.preprocessLap(0);
        const auto weight = f.lap().channel(QStringLiteral("fuelweight"));
        ASSERT_EQ(!weight.isNull(), c.expected);
        // The density differs from itself just for the not-a-number row, where the existence of
        // the channel is all that is checked.
        if (weight && c.density == c.density) {
            // Litres times density: 10.0 * 0.75 = 7.5 and 9.5 * 0.75 = 7.125.
            EXPECT_EQ(weight->samples, QVector<double>({ 7.5, 7.125 }));
            EXPECT_EQ(weight->unit(), QStringLiteral("kg"));
        }
    }
}

TEST(DerivedChannels, PercentBecomesPerUnit)
{
    // Pairs of the unit before and after. An exact "%" is replaced; a leading space or a longer
    // unit such as "%/s" stays as it is.
    const char *units[][2]
        = { { "%", "pu" }, { "", "" }, { " %", " %" }, { "%/s", "%/s" }, { "Pct", "Pct" } };
    for (const auto &u : units) {
        SCOPED_TRACE(u[0]);
        Fixture f;
        f.addColumns(0, { QStringLiteral("throttle") }, { { 0.25, 0.5 } }, QLatin1String(u[0]));
        f.reader.preprocessLap(0);
        EXPECT_EQ(f.lap().channel(QStringLiteral("throttle"))->unit(), QLatin1String(u[1]));
        // The change is one of label: the samples must not be scaled by 100.
        EXPECT_EQ(f.samples(QStringLiteral("throttle")), QVector<double>({ 0.25, 0.5 }));
    }
}

TEST(DerivedChannels, ReplayTimeStepAndRebuiltLapTimer)
{
    Fixture f(1);
    // The recorded timer is a constant 99, so a timer that was kept instead of rebuilt would show
    // at once.
    f.addColumns(0,
        { QStringLiteral("sessiontime"), QStringLiteral("lapdistpct"),
            QStringLiteral("lapcurrentlaptime") },
        { { 10.0, 10.5, 11.0, 11.5 }, { 0.0078125, 0.015625, 0.0234375, 0.03125 },
            { 99.0, 99.0, 99.0, 99.0 } });
    f.reader.processLap(0, true);
    // Four samples have three differences between them, yet dt needs a value for each sample, so
    // one step is filled in with the same 0.5.
    EXPECT_EQ(f.samples(QStringLiteral("dt")), QVector<double>({ 0.5, 0.5, 0.5, 0.5 }));
    // Rebuilt from the time steps (0, 0.5, 1, 1.5), then its zero start repaired.
    EXPECT_EQ(
        f.samples(QStringLiteral("lapcurrentlaptime")), QVector<double>({ 0.25, 0.5, 1.0, 1.5 }));
    EXPECT_TRUE(f.lap().channel(QStringLiteral("lapcurrentlaptime"))->unit().isEmpty());
    // This lap was given no "Track length", and neither speed nor distance is expected.
    EXPECT_FALSE(f.lap().containsRecordedChannel(QStringLiteral("speed")));
    EXPECT_FALSE(f.lap().containsRecordedChannel(QStringLiteral("lapdist")));
}

TEST(DerivedChannels, ReplayLapAwayFromTheLineGetsNoTimer)
{
    Fixture f(1);
    f.addColumns(0,
        { QStringLiteral("sessiontime"), QStringLiteral("lapdistpct"),
            QStringLiteral("lapcurrentlaptime") },
        { { 10.0, 10.5 }, { 0.5, 0.51 }, { 40.0, 40.5 } });
    f.reader.processLap(0, true);
    EXPECT_EQ(f.samples(QStringLiteral("dt")), QVector<double>({ 0.5, 0.5 }));
    // The lap begins at half the track, so the time since the line cannot be summed from its
    // steps. The recorded 40.0 and 40.5 are dropped too, while dt is still derived.
    EXPECT_FALSE(f.lap().containsRecordedChannel(QStringLiteral("lapcurrentlaptime")));
}

TEST(DerivedChannels, PlayersLapOfARecordingKeepsItsChannels)
{
    Fixture f(0);
    // With the track length present, a missing lapdist below cannot be put down to a missing
    // length. The recorded dt of 7.0 disagrees with the 0.5 between the session times, so a
    // recomputed dt would be noticed.
    f.lap().setValue(QStringLiteral("Track length"), QVariant(1.0), QStringLiteral("km"));
    f.addColumns(0,
        { QStringLiteral("sessiontime"), QStringLiteral("lapdistpct"), QStringLiteral("speed"),
            QStringLiteral("dt") },
        { { 10.0, 10.5 }, { 0.001, 0.002 }, { 30.0, 31.0 }, { 7.0, 7.0 } });
    f.reader.preprocessLap(0);
    EXPECT_EQ(f.samples(QStringLiteral("speed")), QVector<double>({ 30.0, 31.0 }));
    EXPECT_EQ(f.samples(QStringLiteral("dt")), QVector<double>({ 7.0, 7.0 }));
    EXPECT_FALSE(f.lap().containsRecordedChannel(QStringLiteral("lapdist")));
}

TEST(DerivedChannels, SingleSampleLap)
{
    Fixture replay(1);
    replay.addColumns(0, { QStringLiteral("sessiontime"), QStringLiteral("lapdistpct") },
        { { 10.0 }, { 0.001 } });
    replay.reader.preprocessLap(0);
    // One sample has no neighbour to take a difference with; the channels must still appear, with
    // a single zero.
    EXPECT_EQ(replay.samples(QStringLiteral("dt")), QVector<double>({ 0.0 }));
    EXPECT_EQ(replay.samples(QStringLiteral("lapcurrentlaptime")), QVector<double>({ 0.0 }));

    // Car 5 is not the player's, so its speed and dt are derived even outside replay mode.
    Fixture other(0);
    other.lap(5).setValue(QStringLiteral("Track length"), QVariant(1.0), QString());
    other.addColumns(
        5, { QStringLiteral("sessiontime"), QStringLiteral("lapdistpct") }, { { 10.0 }, { 0.5 } });
    other.reader.preprocessLap(5);
    EXPECT_EQ(other.samples(QStringLiteral("speed"), 5), QVector<double>({ 0.0 }));
    EXPECT_EQ(other.samples(QStringLiteral("dt"), 5), QVector<double>({ 0.0 }));
}

// Kept at namespace scope because a Qt message handler is a plain function pointer and cannot
// carry captured state.
QStringList debugLines;
void collectDebug(QtMsgType, const QMessageLogContext &, const QString &text)
{
    debugLines.append(text);
}

TEST(DerivedChannels, OtherCarDistanceSpeedAndSpikeFix)
{
    struct Case
    {
        const char *what;
        QVector<double> steps; // metres per one-second sample
        // One entry longer than steps: a speed is the step to the next sample, and the last sample
        // repeats the speed before it.
        QVector<double> speed;
        int fixes;
    };
    // A speed is replaced when it jumps away from its neighbours and nearly all the way back. In
    // 20, 40, 21 the jumps are +20 and -19, so 40 becomes (20 + 21) / 2 = 20.5. In 20, 40, 30 they
    // are +20 and -10, so 40 stays.
    const Case cases[] = {
        { "spike replaced by the mean", { 20, 20, 40, 20 }, { 20, 20, 20, 20, 20 }, 1 },
        { "dip with a rising jump of 20", { 30, 10, 30 }, { 30, 30, 30, 30 }, 1 },
        { "jumps of 4 stay", { 20, 24, 20 }, { 20, 24, 20, 20 }, 0 },
        { "jumps that do not cancel stay", { 20, 40, 30 }, { 20, 40, 30, 30 }, 0 },
        { "fixed value takes part in the next test", { 20, 40, 21, 20 }, { 20, 20.5, 21, 20, 20 },
            1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(0);
        const int car = 5;
        f.lap(car).setValue(QStringLiteral("Track length"), QVariant(2.0), QStringLiteral("km"));
        QVector<double> time, pct;
        double metres = 100.0;
        for (int j = 0; j <= c.steps.size(); ++j) {
            time.append(10.0 + j);
            // The divisor 2000 is the 2.0 km track length in metres and must change with it. The
            // start at 100 m gives 0.05, which has to come back as a lapdist of 100.
            pct.append(metres / 2000.0);
            if (j < c.steps.size())
                metres += c.steps.at(j);
        }
        f.addColumns(car, { QStringLiteral("sessiontime"), QStringLiteral("lapdistpct") },
            { time, pct }, QStringLiteral("s"));
        debugLines.clear();
        // The handler applies to the whole process, so it is installed around this one call and
        // the previous one is put back before any check can print.
        const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
        f.reader.preprocessLap(car);
        qInstallMessageHandler(previous);

        expectNear(f.samples(QStringLiteral("speed"), car), c.speed);
        EXPECT_EQ(f.lap(car).channel(QStringLiteral("speed"))->unit(), QStringLiteral("m/s"));
        EXPECT_EQ(f.lap(car).channel(QStringLiteral("lapdist"))->unit(), QStringLiteral("m"));
        EXPECT_NEAR(f.samples(QStringLiteral("lapdist"), car).first(), 100.0, 1e-9);
        EXPECT_EQ(f.samples(QStringLiteral("dt"), car), QVector<double>(time.size(), 1.0));
        // A fix logs two lines, one when the peak is found and one with the new value. Any other
        // message logged during the call would break this count.
        EXPECT_EQ(debugLines.size(), 2 * c.fixes);
    }

    // The list is cleared at the start of each case, so these are the lines of the last row, which
    // therefore has to stay last. The numbers are the sample index, the speed before, the peak and
    // the speed after.
    EXPECT_EQ(debugLines.value(0), QStringLiteral("peak detected 1 20 40 21"));
    EXPECT_EQ(debugLines.value(1), QStringLiteral("peak fixed 20.5"));
}

TEST(DerivedChannels, NoYawStep)
{
    Fixture f;
    f.addColumns(0, { QStringLiteral("yaw") }, { { 0.5, 0.6 } }, QStringLiteral("rad"));
    f.reader.processLap(0, true);
    EXPECT_EQ(f.samples(QStringLiteral("yaw")), QVector<double>({ 0.5, 0.6 }));
    // The offset is stored even though the yaw has no jump and its samples stay unchanged.
    EXPECT_TRUE(f.lap().containsValue(QStringLiteral("YawOffset")));
}

TEST(DerivedChannels, FinishingRepairsTheThreeCountingChannels)
{
    Fixture f;
    const QVector<double> pct { 0.125, 0.25, 0.375, 0.5, 0.625 };
    // The first two samples still carry high values and the count restarts with the zero at index
    // 2, so three samples need repair.
    const QVector<double> stale { 95.0, 95.5, 0.0, 0.5, 1.0 };
    // The first sample after the zero is the anchor, 0.5 at fraction 0.5. Earlier ones become 0.5
    // * fraction / 0.5, giving 0.125, 0.25 and 0.375; from the anchor on, the recorded 0.5 and 1.0
    // are kept.
    const QVector<double> repaired { 0.125, 0.25, 0.375, 0.5, 1.0 };
    f.addColumns(0,
        { QStringLiteral("lapdistpct"), QStringLiteral("lapcurrentlaptime"),
            QStringLiteral("energybatterytomgu_klap"), QStringLiteral("energymgu_klapdeploypct"),
            QStringLiteral("throttle") },
        { pct, stale, stale, stale, stale });
    f.reader.processLap(0, true);
    EXPECT_EQ(f.samples(QStringLiteral("lapcurrentlaptime")), repaired);
    EXPECT_EQ(f.samples(QStringLiteral("energybatterytomgu_klap")), repaired);
    EXPECT_EQ(f.samples(QStringLiteral("energymgu_klapdeploypct")), repaired);
    // The same numbers under another name stay untouched, so the repair goes by channel name and
    // not by the shape of the data.
    EXPECT_EQ(f.samples(QStringLiteral("throttle")), stale);

    f.reader.normalizeChannelBeginning(0, QStringLiteral("missing")); // passed over
    // Asking for an absent channel must not create it.
    EXPECT_FALSE(f.lap().containsRecordedChannel(QStringLiteral("missing")));
}

} // namespace
