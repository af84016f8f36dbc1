// A lap's channel capacity: a new lap reserves a sixteenth beyond the previous lap's length, a
// finished lap gives back spare capacity past an eighth of its samples; samples never change.
#include "plugins/ibt/lapcapacity.h"

#include <gtest/gtest.h>

#include <climits>

using Lapvane::SDK::Channel;
using Lapvane::SDK::Lap;
using Lapvane::SDK::Sample;

namespace {

// A lap whose one recorded channel holds the samples 0 .. size-1 in exactly `capacity`.
Lap lapOf(int size, int capacity)
{
    Lap lap;
    lap.addChannel(new Channel, QStringLiteral("speed"));
    QVector<double> &samples = lap.channel(QStringLiteral("speed"))->samples;
    samples.reserve(capacity);
    for (int i = 0; i < size; ++i)
        samples.append(i);
    EXPECT_EQ(samples.capacity(), capacity);
    return lap;
}

void expectSamples(Lap &lap, int size)
{
    const QVector<double> &samples = lap.channel(QStringLiteral("speed"))->samples;
    ASSERT_EQ(samples.size(), size);
    for (int i = 0; i < size; ++i)
        ASSERT_EQ(samples[i], i);
}

int capacity(Lap &lap)
{
    return lap.channel(QStringLiteral("speed"))->samples.capacity();
}

TEST(LapCapacity, ReserveBoundaries)
{
    const struct
    {
        const char *what;
        int capacity;
        int length;
        int reserved;
    } cases[] = {
        { "a negative length", 4, -1, 4 },
        { "no previous lap", 4, 0, 4 },
        { "too short for a spare sample", 4, 15, 15 },
        { "one spare sample", 4, 16, 17 },
        { "still one spare sample", 4, 17, 18 },
        { "the last length with one spare", 4, 31, 32 },
        { "two spare samples", 4, 32, 34 },
        { "one short of the reservation", 3186, 3000, 3187 },
        { "exactly the reservation", 3187, 3000, 3187 },
        { "more than the reservation", 5000, 3000, 5000 },
        // Qt 5 keeps a channel's doubles in at most INT_MAX bytes: these reserve nothing (a
        // length one shorter than the first would take 2 GiB, so it is no row).
        { "the shortest whose reservation a channel cannot hold", 4, 252645133, 4 },
        { "the longest length whose reservation fits an int", 4, 2021161080, 4 },
        { "the shortest whose reservation passes INT_MAX", 4, 2021161081, 4 },
        { "INT_MAX", 4, INT_MAX, 4 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.length);
        Lap lap = lapOf(1, c.capacity);
        reserveChannels(lap, c.length);
        EXPECT_EQ(capacity(lap), c.reserved);
        expectSamples(lap, 1);
    }
}

TEST(LapCapacity, ReleaseBoundaries)
{
    const struct
    {
        const char *what;
        int size;
        int capacity;
        int kept;
    } cases[] = {
        { "an empty channel", 0, 4, 0 },
        { "no spare", 8, 8, 8 },
        { "below eight samples, one spare", 7, 8, 7 },
        { "an eighth spare", 8, 9, 9 },
        { "one past an eighth", 8, 10, 8 },
        { "an eighth of a lap spare", 3000, 3375, 3375 },
        { "one past an eighth of a lap", 3000, 3376, 3000 },
        { "a lap twice its samples long", 3000, 6000, 3000 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Lap lap = lapOf(c.size, c.capacity);
        releaseSpareCapacity(lap);
        EXPECT_EQ(capacity(lap), c.kept);
        expectSamples(lap, c.size);
    }
}

// Another copy's samples stay shared, whatever either function would do to the lap's own.
TEST(LapCapacity, SharedSamplesAreLeftAlone)
{
    Lap lap = lapOf(1, 1);
    const QVector<double> copy = lap.channel(QStringLiteral("speed"))->samples;
    reserveChannels(lap, 3000);
    EXPECT_EQ(capacity(lap), 1);

    Lap finished = lapOf(3000, 6000);
    const QVector<double> held = finished.channel(QStringLiteral("speed"))->samples;
    releaseSpareCapacity(finished);
    EXPECT_EQ(capacity(finished), 6000);
    EXPECT_TRUE(held.isSharedWith(finished.channel(QStringLiteral("speed"))->samples));
    EXPECT_TRUE(copy.isSharedWith(lap.channel(QStringLiteral("speed"))->samples));
}

// As the lap cutter records: a lap as long as the previous one, or a sixteenth longer, fills
// its reservation without a copy, and finishing it gives none of it back.
TEST(LapCapacity, ALapLikeThePreviousOneIsNeverCopied)
{
    Sample sample;
    sample.setValue(QStringLiteral("speed"), QVariant(40.0), QStringLiteral("m/s"));
    for (const int previous : { 16, 17, 3000, 216000 }) {
        for (const int length : { previous, previous + previous / 16 }) {
            SCOPED_TRACE(testing::Message() << previous << " then " << length);
            Lap lap;
            lap.addSample(sample);
            reserveChannels(lap, previous);
            const double *const block = lap.channel(QStringLiteral("speed"))->samples.constData();
            while (lap.size() < length)
                lap.addSample(sample);
            releaseSpareCapacity(lap);
            EXPECT_EQ(lap.channel(QStringLiteral("speed"))->samples.constData(), block);
            EXPECT_EQ(capacity(lap), previous + previous / 16);
        }
    }
}

} // namespace
