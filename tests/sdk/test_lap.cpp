/*
 * Checks how Lap turns successive Samples into channels holding one number per sample, and which
 * queries look at channels, named values or header fields. addSample matches the names in a sample
 * with the channels already there and fills a gap on either side with InvalidValue, so index i
 * means the same sample in each channel built this way. Copies of a Lap share their Channel
 * objects through shared pointers, so an append through one copy is visible in the other.
 */
#include "sdk/lap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Lapvane::SDK;

namespace {

// All values of the sample get the same unit; tests that need different units build the Sample by
// hand.
Sample sampleOf(
    std::initializer_list<std::pair<const char *, QVariant>> values, const QString &unit = "u")
{
    Sample sample;
    for (const auto &value : values)
        sample.setValue(value.first, value.second, unit);
    return sample;
}

// The channel must exist, because the pointer is dereferenced unchecked.
QVector<double> samplesOf(Lap &lap, const QString &name)
{
    return lap.channel(name)->samples;
}

// Short name for the filler, to keep the expected vectors readable.
const double X = InvalidValue;

} // namespace

TEST(Validity, Limits)
{
    EXPECT_EQ(InvalidValue, 9.999999562023526e24);
    EXPECT_EQ(ValidValueLimit, 1.0000000138484279e24);
    // Validity is a one-sided test, strictly below the limit. The limit itself fails, 1e24 passes
    // because it lies just under 1.0000000138e24, and negative infinity passes too. NaN must fail,
    // as its comparisons are false.
    const struct
    {
        double value;
        bool valid;
    } cases[]
        = { { 1e24, true }, { -1.0, true }, { -std::numeric_limits<double>::infinity(), true },
              { ValidValueLimit, false }, { InvalidValue, false },
              { std::numeric_limits<double>::infinity(), false }, { std::nan(""), false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(isValidValue(c.value), c.valid);
    }
}

TEST(LapAddSample, FirstSampleCreatesOneChannelPerValue)
{
    Lap lap;
    Sample first;
    first.setValue("speed", QVariant(12.0), "m/s");
    first.setValue("gear", QVariant(3), "");
    lap.addSample(first);
    EXPECT_EQ(lap.getAvailableChannels(), QStringList({ "gear", "speed" }));
    EXPECT_EQ(lap.size(), 1);
    EXPECT_EQ(lap.channel("speed")->unit(), "m/s");
    // The integer 3 is held as 3.0, since channels store doubles whatever the variant type.
    EXPECT_EQ(samplesOf(lap, "gear"), QVector<double>({ 3.0 }));
}

TEST(LapAddSample, EmptySample)
{
    Lap empty;
    // With neither channels nor values there is nothing to extend, so the lap does not count the
    // sample at all.
    empty.addSample(Sample());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), 0);

    Lap lap;
    lap.addSample(sampleOf({ { "a", 1.0 } }));
    // Here a channel exists, so the same empty sample does count and appends a filler.
    lap.addSample(Sample());
    EXPECT_EQ(samplesOf(lap, "a"), QVector<double>({ 1.0, X }));
}

TEST(LapAddSample, MergeFillsGapsWherePresenceChanges)
{
    // "m" first appears in the third sample and sorts between the others; "Z" sorts first.
    Lap lap;
    // Trace for "b": present, missing, present gives 1, X, 3. "m" and "Z" are new in the third
    // sample, so each is created with two fillers for the samples before it and then gets its
    // value.
    lap.addSample(sampleOf({ { "b", 1.0 }, { "x", 10.0 } }));
    lap.addSample(sampleOf({ { "x", 11.0 } }));
    lap.addSample(sampleOf({ { "b", 3.0 }, { "m", 5.0 }, { "x", 12.0 }, { "Z", 7.0 } }));
    EXPECT_EQ(lap.getAvailableChannels(), QStringList({ "Z", "b", "m", "x" }));
    EXPECT_EQ(samplesOf(lap, "b"), QVector<double>({ 1.0, X, 3.0 }));
    EXPECT_EQ(samplesOf(lap, "m"), QVector<double>({ X, X, 5.0 }));
    EXPECT_EQ(samplesOf(lap, "x"), QVector<double>({ 10.0, 11.0, 12.0 }));
    EXPECT_EQ(samplesOf(lap, "Z"), QVector<double>({ X, X, 7.0 }));
    EXPECT_EQ(lap.size(), 3);
}

TEST(LapAddSample, KeepsUnitOfExistingChannelAndTakesTextAsZero)
{
    Lap lap;
    lap.addSample(sampleOf({ { "speed", 1.0 } }, "m/s"));
    Sample later;
    later.setValue("speed", QVariant(2.0), "km/h");
    later.setValue("text", QVariant(QStringLiteral("fast")), "");
    later.setValue("none", QVariant(), "");
    lap.addSample(later);
    EXPECT_EQ(lap.channel("speed")->unit(), "m/s");
    // The first X means the name was absent. The 0.0 means it was present but had no numeric
    // reading, and unlike the filler it passes as a valid value.
    EXPECT_EQ(samplesOf(lap, "text"), QVector<double>({ X, 0.0 }));
    EXPECT_EQ(samplesOf(lap, "none"), QVector<double>({ X, 0.0 }));
}

// Every kind of variant enters its channel as QVariant::toDouble() gives it, on the first
// sample (a new channel) and on a later one (an append).
TEST(LapAddSample, EachVariantKindEntersAsItsDouble)
{
    // Rows chosen so that a detour through another type would show: 0.1f differs from 0.1 as a
    // double, while 1 << 40 (1099511627776) and 4000000000 do not fit into a 32-bit int.
    const struct
    {
        const char *what;
        QVariant value;
        double expected;
    } cases[] = {
        { "double", QVariant(0.1), 0.1 },
        { "float keeps single precision", QVariant(0.1f), double(0.1f) },
        { "int", QVariant(-7), -7.0 },
        { "bool true", QVariant(true), 1.0 },
        { "bool false", QVariant(false), 0.0 },
        { "long long", QVariant(qlonglong(1) << 40), 1099511627776.0 },
        { "unsigned", QVariant(4000000000u), 4e9 },
        { "numeric text", QVariant(QStringLiteral(" 12.5 ")), 12.5 },
        { "other text", QVariant(QStringLiteral("fast")), 0.0 },
        { "invalid", QVariant(), 0.0 },
        { "null double", QVariant(QVariant::Double), 0.0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Confirms Qt's own conversion first, so a failure further down points at the lap and not
        // at the expected number.
        ASSERT_EQ(c.value.toDouble(), c.expected);
        Lap lap;
        lap.addSample(sampleOf({ { "v", c.value } }));
        lap.addSample(sampleOf({ { "v", c.value } }));
        EXPECT_EQ(samplesOf(lap, "v"), QVector<double>({ c.expected, c.expected }));
    }
}

// The copy has its own table of channels but points to the same Channel objects. Appending 2.0 to
// "a" through the copy therefore shows in the original, while the new channel "b" is entered only
// in the copy's table.
TEST(LapAddSample, CopiesShareChannelsButNotNewOnes)
{
    Lap lap;
    lap.addSample(sampleOf({ { "a", 1.0 } }));
    Lap copy = lap;
    copy.addSample(sampleOf({ { "a", 2.0 }, { "b", 5.0 } }));
    EXPECT_EQ(samplesOf(lap, "a"), QVector<double>({ 1.0, 2.0 }));
    EXPECT_FALSE(lap.containsRecordedChannel("b"));
    // Compares the shared pointers, so it proves one common object, not merely equal contents.
    EXPECT_EQ(copy.channel("a"), lap.channel("a"));
}

TEST(Lap, SizeUsesTheFirstChannelOnly)
{
    Lap lap;
    auto longer = QSharedPointer<Channel>::create();
    longer->samples = { 1, 2, 3 };
    auto shorter = QSharedPointer<Channel>::create();
    shorter->samples = { 1 };
    lap.addCalculatedChannel(longer, "b");
    lap.addCalculatedChannel(shorter, "c");
    // Only calculated channels exist so far, and "b" sorts first with three samples; the single
    // sample of "c" has no effect.
    EXPECT_EQ(lap.size(), 3);
    EXPECT_FALSE(lap.isEmpty());
    lap.addChannel(shorter, "a");
    lap.addChannel(longer, "z");
    // "a" is now the first recorded channel and has one sample, so the size drops from 3 to 1
    // although "b" and "z" still hold three.
    EXPECT_EQ(lap.size(), 1);
}

TEST(Lap, EmptinessCountsChannelsOnly)
{
    Lap withEmptyChannel;
    // A channel without a single sample is enough to make the lap non-empty, while named values,
    // recorded or calculated, are not.
    withEmptyChannel.addChannel(new Channel, "x");
    EXPECT_FALSE(withEmptyChannel.isEmpty());

    Lap withValues;
    withValues.setValue("Track", QVariant("t"), "");
    withValues.setCalculatedValue("best", QVariant(1.0), "s");
    EXPECT_TRUE(withValues.isEmpty());
}

TEST(Lap, LapTimeValue)
{
    Lap lap;
    // "Lap time" is answered from the header field when no value of that name is stored, so it
    // reads as a null time here. The name is matched with exact case.
    EXPECT_TRUE(lap.value("Lap time").toTime().isNull());
    lap.setLapTime(QTime(0, 1, 4, 3));
    const Value time = lap.value("Lap time");
    EXPECT_EQ(time.userType(), QMetaType::QTime);
    EXPECT_EQ(time.toTime(), QTime(0, 1, 4, 3));
    EXPECT_TRUE(time.unit().isEmpty());
    EXPECT_FALSE(lap.value("lap time").isValid());

    // value() also finds calculated values; the lower-case name is an ordinary one without a link
    // to the header.
    lap.setCalculatedValue("lap time", QVariant(5), "s");
    EXPECT_EQ(lap.value("lap time").toInt(), 5);
    // A stored value takes precedence over the header, so the lookup gives 64.0 rather than the
    // QTime of 1:04.003.
    lap.setValue("Lap time", QVariant(64.0), "s");
    EXPECT_EQ(lap.value("Lap time").toDouble(), 64.0);
}

TEST(Lap, ClearKeepsHeaderFields)
{
    Lap lap;
    const QUuid id = QUuid::createUuid();
    lap.setLapId(id);
    lap.setStintId(id);
    lap.setSessionId(id);
    // Three different numbers, so a mix-up between the counters would be noticed.
    lap.setLapInSession(4);
    lap.setLapInStint(2);
    lap.setStintInSession(1);
    lap.setLapTime(QTime(0, 1, 0));
    lap.setDateTime(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    lap.setTrackName("Track");
    lap.setSession(Session::Race);
    lap.setLapType(LapType::FlyingLap);
    lap.setCompleted(true);
    lap.setPlugin("plugin");
    lap.addSample(sampleOf({ { "a", 1.0 } }));
    lap.addCalculatedChannel(QSharedPointer<Channel>::create(), "c");
    lap.setValue("v", QVariant(1), "");
    lap.setCalculatedValue("cv", QVariant(1), "");
    // Drops channels and values, recorded and calculated alike. Identity, counters, times, names
    // and flags must survive.
    lap.clear();
    EXPECT_TRUE(lap.isEmpty());
    EXPECT_TRUE(lap.valueNameList().isEmpty());
    EXPECT_TRUE(lap.calculatedValuesNames().isEmpty());
    EXPECT_EQ(lap.lapId(), id);
    EXPECT_EQ(lap.stintId(), id);
    EXPECT_EQ(lap.sessionId(), id);
    EXPECT_EQ(lap.lapInSession(), 4);
    EXPECT_EQ(lap.lapInStint(), 2);
    EXPECT_EQ(lap.stintInSession(), 1);
    EXPECT_EQ(lap.lapTime(), QTime(0, 1, 0));
    EXPECT_EQ(lap.trackName(), "Track");
    EXPECT_EQ(lap.session(), Session::Race);
    EXPECT_EQ(lap.lapType(), LapType::FlyingLap);
    EXPECT_TRUE(lap.isCompleted());
    EXPECT_EQ(lap.pluginName(), "plugin");
}

TEST(Lap, AddChannelReplacesAndReleases)
{
    Lap lap;
    // Observes the channel without keeping it alive. The inner scope then releases the local
    // reference, which leaves the lap as the only owner.
    QWeakPointer<Channel> first;
    {
        auto channel = QSharedPointer<Channel>::create();
        first = channel;
        lap.addChannel(channel, "x");
    }
    // Replacing the entry drops the last strong reference, so the weak pointer turns null.
    lap.addChannel(new Channel, "x");
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(lap.getAvailableChannels(), QStringList({ "x" }));
    EXPECT_FALSE(lap.containsCalculatedChannel("x"));
    // containsChannel() accepts the recorded channel, while the lookups for calculated ones must
    // not see it.
    EXPECT_TRUE(lap.containsChannel("x"));
    EXPECT_TRUE(lap.calculatedChannel("x").isNull());
}

TEST(LapHeader, Defaults)
{
    const LapHeader header;
    EXPECT_FALSE(header.dateTime().isValid());
    EXPECT_TRUE(header.lapTime().isNull());
    EXPECT_TRUE(header.lapId().isNull());
    EXPECT_EQ(header.lapInSession(), 0);
    EXPECT_EQ(header.session(), Session::Undefined);
    EXPECT_EQ(header.lapType(), LapType::Undefined);
    EXPECT_FALSE(header.isCompleted());
    // The one flag that starts as true; completed starts as false.
    EXPECT_TRUE(header.detailedTelemetry());
}
