// The reader's construction, replay mode, car list and tick start.
#include "ibttestsupport.h"
#include "plugins/ibt/irtelemetryreader.h"

#include <gtest/gtest.h>

using Lapvane::SDK::CarStatus;

namespace {

// -1 stands for "not known yet" in both the player's index and the replay mode. Each car owns two
// different laps, because the start of a tick moves the next lap into the place of a finished one.
TEST(TelemetryReader, StartsEmpty)
{
    iRTelemetryReader reader;
    EXPECT_EQ(reader.cars.size(), 64);
    EXPECT_EQ(reader.myCarIdx(), -1);
    EXPECT_EQ(reader.replayMode, -1);
    EXPECT_FALSE(reader.diskLoading);
    EXPECT_EQ(reader.curSessionId, 0u);
    EXPECT_EQ(reader.prevSessionId, 0u);
    EXPECT_TRUE(reader.varNames.isEmpty());
    EXPECT_FALSE(reader.hasParent());
    EXPECT_TRUE(reader.subTreesKeys().isEmpty());
    for (const RecorderCar &car : reader.cars) {
        EXPECT_FALSE(car.diskLoading);
        ASSERT_TRUE(car.lap && car.nextLap);
        EXPECT_NE(car.lap, car.nextLap);
    }
}

// 1 means replay, 0 a weekend section with anything else, and -1 that no such section has been
// read. The comparison is exact, so "Replay" and a text with a trailing carriage return both give
// 0, and a SimMode outside WeekendInfo does not count.
TEST(TelemetryReader, ReplayModeFromTheFirstWeekendInfo)
{
    struct Case
    {
        const char *text;
        int mode;
    };
    const Case cases[] = {
        { "---\nWeekendInfo:\n SimMode: replay\n...\n", 1 },
        { "---\nWeekendInfo:\n SimMode: Replay\n...\n", 0 },
        { "---\nWeekendInfo:\n SimMode: replay\r\n...\n", 0 },
        { "---\nWeekendInfo:\n SimMode: full\n...\n", 0 },
        { "---\nWeekendInfo:\n TrackName: x\n...\n", 0 },
        { "---\nDriverInfo:\n DriverCarIdx: 0\n...\n", -1 },
        { "---\nSimMode: replay\n...\n", -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        iRTelemetryReader reader;
        reader.setYaml(c.text);
        EXPECT_EQ(reader.replayMode, c.mode);
    }

    iRTelemetryReader reader;
    reader.setYaml("---\nDriverInfo:\n DriverCarIdx: 0\n...\n");
    reader.setYaml("---\nWeekendInfo:\n SimMode: replay\n...\n");
    EXPECT_EQ(reader.replayMode, 1); // settled by the first text that has the section
    reader.setYaml("---\nWeekendInfo:\n SimMode: full\n...\n");
    EXPECT_EQ(reader.replayMode, 1);
}

TEST(TelemetryReader, CarListFromDriverInfo)
{
    iRTelemetryReader reader;
    reader.setYaml(IbtTest::sessionDescription("5").constData());
    reader.updateCarList();
    ASSERT_EQ(reader.myCarIdx(), 5);
    // Each of the 64 slots gets its index as car id, with or without a driver entry. Only the
    // player's car has detailed telemetry, and the reader and the sample must agree on that.
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reader.sample(i).carId(), QString::number(i));
        EXPECT_EQ(reader.detailedTelemetry(i), i == 5);
        EXPECT_EQ(reader.sample(i).detailedTelemetry(), i == 5);
    }
    EXPECT_EQ(reader.driverName(0), QStringLiteral("Driver A"));
    EXPECT_EQ(reader.teamName(0), QStringLiteral("Team A"));
    EXPECT_EQ(reader.carName(0), QStringLiteral("Car X"));
    EXPECT_EQ(reader.className(0), QStringLiteral("Class X"));
    EXPECT_EQ(reader.driverName(5), QStringLiteral("Driver B"));
    EXPECT_TRUE(reader.teamName(5).isEmpty()); // missing keys give empty texts
    EXPECT_TRUE(reader.carName(5).isEmpty());
    EXPECT_TRUE(reader.driverName(1).isEmpty()); // no entry: names stay as they were
}

// The index must be a plain decimal integer from 0 to 63; 64 is one past the last slot. Any other
// text leaves the player unknown, but the rest of the car list is still filled in.
TEST(TelemetryReader, UnusablePlayerIndex)
{
    const char *const indices[] = { "abc", "64", "-3", "", "0x1", "1.0" };
    for (const char *idx : indices) {
        SCOPED_TRACE(idx);
        iRTelemetryReader reader;
        reader.setYaml(IbtTest::sessionDescription(idx).constData());
        reader.updateCarList();
        EXPECT_EQ(reader.myCarIdx(), -1);
        for (int i = 0; i < 64; ++i)
            EXPECT_FALSE(reader.detailedTelemetry(i));
        EXPECT_EQ(reader.driverName(0), QStringLiteral("Driver A"));
        EXPECT_EQ(reader.sample(63).carId(), QStringLiteral("63"));
    }
}

// The player's index is taken even without a Drivers section, but car ids and telemetry flags are
// set only when that section exists.
TEST(TelemetryReader, CarListWithoutDrivers)
{
    iRTelemetryReader reader;
    reader.setYaml("---\nDriverInfo:\n DriverCarIdx: 2\n...\n");
    reader.updateCarList();
    EXPECT_EQ(reader.myCarIdx(), 2);
    EXPECT_TRUE(reader.sample(2).carId().isEmpty());
    EXPECT_FALSE(reader.detailedTelemetry(2));
    EXPECT_TRUE(reader.sample(2).detailedTelemetry()); // untouched CarInfo default

    iRTelemetryReader none;
    none.setYaml("---\nWeekendInfo:\n SimMode: full\n...\n");
    none.updateCarList();
    EXPECT_EQ(none.myCarIdx(), -1);
}

// The flag is copied into the cars that exist at the time of the call. Slots created by a later
// resize() start without it, so the flag has to be set after resizing.
TEST(TelemetryReader, DiskLoadingReachesEveryCar)
{
    iRTelemetryReader reader;
    reader.setDiskLoading(true);
    EXPECT_TRUE(reader.diskLoading);
    for (const RecorderCar &car : reader.cars)
        EXPECT_TRUE(car.diskLoading);
    reader.resize(3);
    ASSERT_EQ(reader.cars.size(), 3);
    EXPECT_FALSE(reader.cars.at(0).diskLoading); // fresh slots
    reader.setDiskLoading(false);
    EXPECT_FALSE(reader.diskLoading);
}

TEST(TelemetryReader, PrepareTickRotatesEveryCar)
{
    iRTelemetryReader reader;
    reader.setYaml(IbtTest::sessionDescription("0").constData());
    reader.updateCarList();
    // A reference into the car container, so the container must not be resized while it is in use.
    RecorderCar &car = reader.cars[0];
    car.cur.lapNumber = 7;
    car.cur.status = CarStatus::OnTrack;
    car.sample.setValue("speed", 1.0, "m/s");
    // Keeps its own hold on the next lap, so that its identity can be compared after the rotation.
    const QSharedPointer<Lapvane::SDK::Lap> next = car.nextLap;
    car.lapReady = true;
    // A second car, not the player's, shows that the rotation covers the other slots as well.
    reader.cars[9].cur.lapNumber = 3;
    reader.curSessionId = 42;

    reader.prepareTick();
    EXPECT_EQ(car.prev.lapNumber, 7);
    EXPECT_EQ(car.prev.status, CarStatus::OnTrack);
    // The current state is copied to the previous one and not reset, so a value that gets no
    // update carries on into the new tick.
    EXPECT_EQ(car.cur.lapNumber, 7);
    EXPECT_TRUE(car.sample.isEmpty());
    EXPECT_EQ(car.sample.carId(), QStringLiteral("0")); // car information stays
    EXPECT_EQ(car.lap, next); // the finished lap was replaced by the next one
    EXPECT_FALSE(car.lapReady);
    EXPECT_EQ(reader.cars[9].prev.lapNumber, 3);
    EXPECT_EQ(reader.prevSessionId, 42u);
}

TEST(TelemetryReader, InitializeAndWorldTest)
{
    iRTelemetryReader reader;
    reader.setYaml(IbtTest::sessionDescription("0", "replay").constData());
    reader.updateCarList();
    reader.setDiskLoading(true);
    // Values other than the defaults are set first, so that the checks after initialize() show a
    // real reset.
    reader.curSessionId = reader.prevSessionId = 9;
    // A car slightly behind the line still counts as in the world; the limit is -0.2, and -0.19
    // lies above it.
    reader.cars[1].cur.lapDistPct = -0.19f;
    EXPECT_TRUE(reader.isCarInWorld(1));
    reader.cars[1].cur.lapDistPct = -0.2f; // -0.2f widened is below -0.2
    EXPECT_FALSE(reader.isCarInWorld(1));
    EXPECT_FALSE(reader.isCarInWorld(2)); // fresh cars hold -1

    reader.initialize();
    EXPECT_EQ(reader.myCarIdx(), -1);
    EXPECT_EQ(reader.replayMode, -1);
    EXPECT_FALSE(reader.diskLoading);
    EXPECT_EQ(reader.curSessionId, 0u);
    EXPECT_EQ(reader.prevSessionId, 0u);
    EXPECT_EQ(reader.cars.size(), 64);
    EXPECT_TRUE(reader.driverName(0).isEmpty());
    // The parsed description survives initialize(), although the driver name taken from it is gone
    // from the car slot.
    EXPECT_EQ(reader.pathValue("DriverInfo/Drivers/0/UserName"), QStringLiteral("Driver A"));
    EXPECT_EQ(reader.status(0), CarStatus::Undefined);
}

} // namespace
