#include "plugins/common/lapstartrepair.h"

#include <gtest/gtest.h>

using Lapvane::SDK::Channel;
using Lapvane::SDK::Lap;

TEST(LapStartRepair, Cases)
{
    const struct
    {
        const char *what;
        QVector<double> values;
        QVector<double> fractions;
        QVector<double> expected;
    } cases[] = {
        { "previous lap's time and a zero at the start", { 95.0, 95.5, 0.0, 0.5, 1.0 },
            { 0.125, 0.25, 0.375, 0.5, 0.625 }, { 0.125, 0.25, 0.375, 0.5, 1.0 } },
        { "dip in mid-lap", { 1.0, 2.0, 3.0, 2.5, 5.0, 6.0 }, { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6 },
            { 1.0, 1.25, 1.875, 2.5, 5.0, 6.0 } },
        { "zero reference stops the repair", { 5.0, 3.0, 0.0 }, { 0.1, 0.2, 0.3 },
            { 5.0, 3.0, 0.0 } },
        { "negative reference is taken again", { 9.0, 8.0, -1.0, 5.0 }, { 0.25, 0.5, 0.75, 1.0 },
            { 0.25 * -1.0 / 0.75, 0.5 * -1.0 / 0.75, -1.0, 5.0 } },
        { "one sample", { 0.0 }, { 0.5 }, { 0.0 } },
        { "fractions shorter than the channel", { 9.0, 1.0 }, { 0.5 }, { 9.0, 1.0 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVector<double> values = c.values;
        repairLapStart(values, c.fractions);
        EXPECT_EQ(values, c.expected);
    }
}

TEST(LapStartRepair, NamedChannelOfALap)
{
    Lap lap;
    auto timer = QSharedPointer<Channel>::create();
    timer->samples = { 95.0, 0.5, 1.0 };
    lap.addChannel(timer, "lapcurrentlaptime");
    repairLapStart(lap, "lapcurrentlaptime");
    EXPECT_EQ(timer->samples, QVector<double>({ 95.0, 0.5, 1.0 })) << "no lapdistpct: unchanged";

    auto fractions = QSharedPointer<Channel>::create();
    fractions->samples = { 0.1, 0.2, 0.4 };
    lap.addChannel(fractions, "lapdistpct");
    repairLapStart(lap, "lapcurrentlaptime");
    EXPECT_EQ(timer->samples, QVector<double>({ 0.1 * 0.5 / 0.2, 0.5, 1.0 }));
    repairLapStart(lap, "missing");
}
