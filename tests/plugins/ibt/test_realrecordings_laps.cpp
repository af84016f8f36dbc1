// The laps that the real recordings give: two timed laps at the short circuit, and what the
// recordings without a completed lap leave.
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using Lapvane::SDK::Lap;
using Lapvane::SDK::LapType;
using Lapvane::SDK::Session;
using LapList = QVector<QSharedPointer<Lap>>;

namespace {

class RealRecordingLaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!IbtTest::realDataPresent())
            GTEST_SKIP() << "no shared test data at " LAPVANE_SHARED_DATA;
        ASSERT_TRUE(plugin.plugin) << plugin.errorString().toStdString();
    }
    LapList import(const char *name) { return plugin.import(IbtTest::realFile(name)); }

    IbtTest::LoadedPlugin plugin;
};

struct ExpectedLap
{
    LapType type;
    const char *time;
    bool completed;
    int lapInSession, lapInStint, stint, samples;
};

void expectLaps(const LapList &laps, const QVector<ExpectedLap> &expected)
{
    ASSERT_EQ(laps.size(), expected.size());
    QSet<QUuid> lapIds;
    for (int i = 0; i < laps.size(); ++i) {
        SCOPED_TRACE(i);
        const Lap &lap = *laps[i];
        const ExpectedLap &e = expected[i];
        EXPECT_EQ(lap.lapType(), e.type);
        EXPECT_EQ(lap.lapTime().toString(QStringLiteral("hh:mm:ss.zzz")), QLatin1String(e.time));
        EXPECT_EQ(lap.isCompleted(), e.completed);
        EXPECT_EQ(lap.lapInSession(), e.lapInSession);
        EXPECT_EQ(lap.lapInStint(), e.lapInStint);
        EXPECT_EQ(lap.stintInSession(), e.stint);
        EXPECT_EQ(lap.size(), e.samples);
        EXPECT_EQ(lap.source(), QStringLiteral("iRacing"));
        EXPECT_EQ(lap.pluginName(), QStringLiteral("Lapvane iRacing ibt import plugin"));
        EXPECT_FALSE(lap.driverName().isEmpty());
        EXPECT_FALSE(lap.carName().isEmpty());
        EXPECT_EQ(lap.stintId(), laps[0]->stintId());
        lapIds.insert(lap.lapId());
    }
    EXPECT_EQ(lapIds.size(), laps.size());
}

TEST_F(RealRecordingLaps, TsukubaOutLapTwoTimedLapsAndTheLapInProgress)
{
    // The car joins the track just before the line (waiting, then a new stint: the half-empty
    // first record already started one), completes a short out lap at the line, two laps
    // timed by the simulator's own last-lap time at the timer's drop, and stops on the next.
    const LapList laps = import("tsukuba-two-laps.ibt");
    const LapType Out = LapType::OutLap;
    const LapType Flying = LapType::FlyingLap;
    expectLaps(laps,
        { { Out, "00:59:59.000", true, 0, 0, 2, 13 },
            { Flying, "00:00:25.914", true, 1, 1, 2, 1554 },
            { Flying, "00:00:23.979", true, 2, 2, 2, 1438 },
            { Flying, "00:59:59.000", false, 3, 3, 2, 142 } });
    ASSERT_EQ(laps.size(), 4);
    for (const auto &lap : laps) {
        EXPECT_EQ(lap->session(), Session::OfflineTesting); // "Offline Testing"
        EXPECT_EQ(lap->trackName(), QStringLiteral("Tsukuba Circuit 1k Outer"));
        EXPECT_TRUE(lap->sessionId().isNull()); // SessionID 0, SubSessionID 0
        EXPECT_EQ(lap->carId(), QStringLiteral("0"));
    }
    // Each timed lap runs line to line; its repaired timer ends near its time.
    for (int i : { 1, 2 }) {
        SCOPED_TRACE(i);
        const auto pct = laps[i]->channel(QStringLiteral("lapdistpct"))->samples;
        const auto timer = laps[i]->channel(QStringLiteral("lapcurrentlaptime"))->samples;
        EXPECT_LT(pct.first(), 0.01);
        EXPECT_GT(pct.last(), 0.99);
        EXPECT_LT(timer.first(), 0.1);
        EXPECT_NEAR(timer.last(), laps[i]->lapTime().msecsSinceStartOfDay() / 1000.0, 0.1);
        for (int j = 1; j < timer.size(); ++j)
            ASSERT_GE(timer.at(j), timer.at(j - 1)) << j;
    }
}

// Without a tick counter every record is a tick of its own; one the decoder skips is as absent.
// The recording has no repeated ticks, so either way it keeps the laps it has with its counter.
TEST_F(RealRecordingLaps, TsukubaWithoutADecodableTickCounterKeepsItsLaps)
{
    const LapList reference = import("tsukuba-two-laps.ibt");
    ASSERT_EQ(reference.size(), 4);
    QFile in(IbtTest::realFile("tsukuba-two-laps.ibt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    irsdk_header header {};
    ASSERT_GE(original.size(), int(sizeof header));
    std::memcpy(&header, original.constData(), sizeof header);
    int tickAt = -1; // file offset of the SessionTick descriptor
    for (int i = 0; i < header.numVars && tickAt < 0; ++i) {
        const int at = header.varHeaderOffset + i * int(sizeof(irsdk_varHeader));
        if (std::strcmp(original.constData() + at + offsetof(irsdk_varHeader, name), "SessionTick")
            == 0)
            tickAt = at;
    }
    ASSERT_GE(tickAt, 0);

    const struct
    {
        const char *what;
        int fieldOffset; // within the descriptor
        QByteArray bytes;
    } cases[] = {
        { "renamed, so absent", int(offsetof(irsdk_varHeader, name)), "SessionTicX" },
        { "of type 7, which the decoder skips", int(offsetof(irsdk_varHeader, type)),
            QByteArray("\x07\x00\x00\x00", 4) },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tsukuba.ibt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = original;
        bytes.replace(tickAt + c.fieldOffset, c.bytes.size(), c.bytes);
        ASSERT_TRUE(IbtTest::writeFile(path, bytes));
        const LapList laps = plugin.import(path);
        IbtTest::expectSameLaps(laps, reference);
    }
}

TEST_F(RealRecordingLaps, PitExitGivesOneUnfinishedOutLap)
{
    const LapList laps = import("redbullring-pit-exit.ibt");
    expectLaps(laps, { { LapType::OutLap, "00:59:59.000", false, 0, 0, 1, 2651 } });
    ASSERT_EQ(laps.size(), 1);
    EXPECT_EQ(laps[0]->session(), Session::OfflineTesting);
    EXPECT_EQ(laps[0]->trackName(), QStringLiteral("Red Bull Ring"));
    EXPECT_EQ(laps[0]->trackConfig(), QStringLiteral("Grand Prix"));
    EXPECT_EQ(laps[0]->DynamicData::value(QStringLiteral("Preferred fuel unit")).toString(),
        QStringLiteral("volume"));
}

TEST_F(RealRecordingLaps, HostedPracticeResetToThePitsAbortsTheOutLap)
{
    // Out of the pits (the first record counted as a stint of its own), the out lap is
    // aborted by the reset's record with lap 0; back in the pits nothing more is recorded.
    const LapList laps = import("sebring-hosted-practice.ibt");
    expectLaps(laps, { { LapType::OutLap, "00:59:59.000", false, 0, 0, 2, 1872 } });
    ASSERT_EQ(laps.size(), 1);
    EXPECT_EQ(laps[0]->session(), Session::Practice);
    EXPECT_EQ(laps[0]->carId(), QStringLiteral("4"));
    EXPECT_EQ(laps[0]->trackName(), QStringLiteral("Sebring International Raceway"));
    EXPECT_EQ(laps[0]->sessionId(), QUuid(QStringLiteral("00000000-0000-0002-9261-520081394102")));
}

TEST_F(RealRecordingLaps, PitStallOnlyGivesNoLaps)
{
    EXPECT_TRUE(import("short-test-session.ibt").isEmpty());
    ASSERT_FALSE(plugin.messages.isEmpty());
    EXPECT_TRUE(plugin.messages.last().text.endsWith(QStringLiteral(" ms; Laps readed 0")));
}

} // namespace
