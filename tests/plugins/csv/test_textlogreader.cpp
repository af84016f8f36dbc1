/*
 * Runs TextLogReader over small CSV files in a temporary directory and checks the laps, samples,
 * units and messages it produces. importBytes writes the file, importFile reads it with a new
 * reader, and an Import carries the laps and messages back. The input comes from MotecCsvWriter or
 * is spelled out as bytes in the same layout: header rows, an empty line, channel names, units,
 * one skipped line, data rows. A lap's time and the repair of its timer depend on a following lap,
 * so those cases need at least two. Side files are found by name, so an .ldx written earlier in a
 * test affects later imports under that name.
 */
#include "csv/moteccsvwriter.h"
#include "csvtestsupport.h"
#include "plugins/csv/textlogreader.h"
#include "sdk/validity.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using CsvTest::CsvStyle;
using CsvTest::MotecCsvWriter;
using Lapvane::SDK::Lap;
using Lapvane::SDK::LapType;
using Lapvane::SDK::Session;

namespace {

using LapList = QVector<QSharedPointer<Lap>>;

// The value laps carry when no usable time is known. It differs from a null QTime, which completed
// laps keep when the file has no last-lap-time column at all.
const QTime missingLapTime(0, 59, 59, 0);

struct Import
{
    LapList laps;
    QStringList messages;
};

// Builds a CSV export in memory, line by line.
struct Csv
{
    // The writer is given the buffer's address, so buffer is declared before it and exists first.
    // The buffer is opened in the body, before anything can be written.
    explicit Csv(CsvStyle style = {})
        : writer(&buffer, style)
    {
        buffer.open(QIODevice::WriteOnly);
    }
    QByteArray bytes() const { return buffer.data(); }

    QBuffer buffer;
    MotecCsvWriter writer;
};

class TextLogReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The default name is used again by each call, so a loop over cases replaces the same run.csv,
    // and a run.ldx in the directory applies to all of them.
    Import importBytes(const QByteArray &bytes, const QString &name = QStringLiteral("run.csv"))
    {
        EXPECT_TRUE(CsvTest::writeFile(path(name), bytes));
        return importFile(path(name));
    }

    static Import importFile(const QString &fileName)
    {
        Import result;
        // A new reader per import, so no header value or channel can carry over from the case
        // before.
        TextLogReader reader(nullptr);
        QObject::connect(&reader, &TextLogReader::message, [&](const QString &text, int level) {
            // Messages arrive during importLaps, on this thread. The level check applies to every
            // import made through this helper: an import that reports an error fails here,
            // whatever its test looks at.
            EXPECT_EQ(level, 0);
            result.messages << text;
        });
        result.laps = reader.importLaps(fileName);
        return result;
    }

    // An absent channel gives an empty vector, so a comparison with expected samples fails instead
    // of following a null pointer.
    static QVector<double> samples(const QSharedPointer<Lap> &lap, const char *channel)
    {
        const auto found = lap->channel(QLatin1String(channel));
        return found ? found->samples : QVector<double>();
    }

    QTemporaryDir dir;
};

// Header, channels and four laps: an out lap, then laps whose last data rows carry the lap
// time of the lap before in "Lap Last Lap Time" (-1 after the out lap).
QByteArray realisticExport(CsvStyle style = {})
{
    // The distance falls from 99.5 to 0.3, from 99 to 0.2 and from 99.9 to 0.1, which cuts the
    // twelve rows into laps of 3, 4, 3 and 2. Tests that reuse this export rely on there being
    // four laps.
    Csv csv(style);
    csv.writer.writeHeader("Format", { "MoTeC CSV File" });
    csv.writer.writeHeader("Venue", { "Spa" });
    csv.writer.writeHeader("Vehicle", { "Car A" });
    csv.writer.writeHeader("Driver", { "Jo" });
    // The cells do not contain "360", so every row is kept.
    csv.writer.writeHeader("Sample Rate", { "60.000", "Hz", "", "Duration", "330.1", "s" });
    csv.writer.writeChannels(
        { "Lap Number", "Lap Dist Pct", "Lap Current Lap Time", "Lap Last Lap Time", "Speed" },
        { "", "%", "s", "s", "km/h" });
    // The columns follow the names above. In the third one, the first row of each later lap still
    // shows the previous lap's timer, such as 80.5 before 0.8; those are the samples the reader
    // repairs.
    const QVector<QVector<double>> rows {
        { 0, 0.0, 0.0, -1, 10 },
        { 0, 50, 40, -1, 20 },
        { 0, 99.5, 80, -1, 30 },
        { 1, 0.3, 80.5, -1, 31 },
        { 1, 1.0, 0.8, -1, 32 },
        { 1, 50, 41.7, -1, 33 },
        { 1, 99, 83.0, -1, 34 },
        { 2, 0.2, 83.3, 83.4567, 35 },
        { 2, 60, 50, 83.4567, 36 },
        { 2, 99.9, 83.9, 83.4567, 37 },
        { 3, 0.1, 84.1, 84.0, 38 },
        { 3, 0.5, 0.4, 84.0, 39 },
    };
    for (const auto &row : rows)
        csv.writer.writeRow(row);
    return csv.bytes();
}

} // namespace

TEST_F(TextLogReaderTest, RealisticExport)
{
    // Written before the import, since the reader looks for the side file while it reads run.csv.
    ASSERT_TRUE(
        CsvTest::writeFile(path("run.ldx"), CsvTest::ldxDetails({ { "Session", "Qualify" } })));
    const Import result = importBytes(realisticExport());
    const LapList &laps = result.laps;
    ASSERT_EQ(laps.size(), 4);

    EXPECT_EQ(result.messages,
        QStringList({ "Additional file " + path("run.ldx") + " found. Reading session info",
            "Done; Laps readed 4" }));

    // Each time is read from the lap after: lap 1 gets 83.4567 s from the last row of lap 2, cut
    // to 1:23.456, and lap 2 gets 84.0 s from lap 3. Lap 3 has no lap after it, so it is neither
    // completed nor timed.
    const struct
    {
        int lapInSession;
        LapType type;
        bool completed;
        QTime lapTime;
        int size;
    } expected[] = {
        // The out lap's following lap reports -1: no clock time.
        { 0, LapType::OutLap, true, missingLapTime, 3 },
        { 1, LapType::FlyingLap, true, QTime(0, 1, 23, 456), 4 },
        { 2, LapType::FlyingLap, true, QTime(0, 1, 24, 0), 3 },
        { 3, LapType::FlyingLap, false, missingLapTime, 2 },
    };
    for (int i = 0; i < laps.size(); ++i) {
        SCOPED_TRACE(i);
        Lap &lap = *laps.at(i);
        EXPECT_EQ(lap.trackName(), "Spa");
        EXPECT_EQ(lap.carName(), "Car A");
        EXPECT_EQ(lap.driverName(), "Jo");
        EXPECT_EQ(lap.session(), Session::Qualify);
        EXPECT_EQ(lap.lapInStint(), i);
        EXPECT_EQ(lap.stintInSession(), 1);
        EXPECT_EQ(lap.lapInSession(), expected[i].lapInSession);
        EXPECT_EQ(lap.lapType(), expected[i].type);
        EXPECT_EQ(lap.isCompleted(), expected[i].completed);
        EXPECT_EQ(lap.lapTime(), expected[i].lapTime);
        EXPECT_EQ(lap.size(), expected[i].size);
        // Channel names are in lower case without spaces, and the list is sorted, not in column
        // order.
        EXPECT_EQ(lap.getAvailableChannels(),
            QStringList(
                { "lapcurrentlaptime", "lapdistpct", "laplastlaptime", "lapnumber", "speed" }));
        // A distance given in percent is stored as a fraction, so the unit changes along with the
        // samples.
        EXPECT_EQ(lap.channel("lapdistpct")->unit(), "pu");
        EXPECT_EQ(lap.channel("speed")->unit(), "km/h");
        EXPECT_EQ(lap.channel("lapcurrentlaptime")->unit(), "s");
        EXPECT_FALSE(lap.lapId().isNull());
        // Stint and session ids are shared by all laps of a file, while each lap id is its own.
        EXPECT_EQ(lap.stintId(), laps.first()->stintId());
        EXPECT_EQ(lap.sessionId(), laps.first()->sessionId());
        for (int j = 0; j < i; ++j)
            EXPECT_NE(lap.lapId(), laps.at(j)->lapId());
        EXPECT_TRUE(lap.isEmpty() == false);
        EXPECT_TRUE(lap.values.isEmpty());
        // The reader leaves the source empty; laps that come through the plug-in carry "MoTeC"
        // there.
        EXPECT_TRUE(lap.source().isEmpty());
    }
    EXPECT_FALSE(laps.first()->stintId().isNull());
    EXPECT_FALSE(laps.first()->sessionId().isNull());
    EXPECT_NE(laps.first()->stintId(), laps.first()->sessionId());

    // Doubles are compared exactly, so the expected value is written as the product 99.5 * 0.01; a
    // literal 0.995 might differ in the last bit.
    EXPECT_EQ(samples(laps.at(0), "lapdistpct"), QVector<double>({ 0.0, 0.5, 99.5 * 0.01 }));
    EXPECT_EQ(samples(laps.at(1), "speed"), QVector<double>({ 31, 32, 33, 34 }));

    // Lap 1 starts with the previous lap's timer: the first sample becomes its fraction times
    // the time per fraction of the next sample.
    const QVector<double> timer = samples(laps.at(1), "lapcurrentlaptime");
    ASSERT_EQ(timer.size(), 4);
    // In numbers: 0.003 * 0.8 / 0.01 = 0.24 s in place of 80.5. The expression keeps this order of
    // operations because the comparison is exact and another order could round differently.
    EXPECT_EQ(timer.at(0), (0.3 * 0.01 * 0.8) / (1.0 * 0.01));
    EXPECT_EQ(timer.mid(1), QVector<double>({ 0.8, 41.7, 83.0 }));
    EXPECT_EQ(samples(laps.at(2), "lapcurrentlaptime").at(0), (0.2 * 0.01 * 50) / (60 * 0.01));
    // The last lap is never repaired.
    EXPECT_EQ(samples(laps.at(3), "lapcurrentlaptime"), QVector<double>({ 84.1, 0.4 }));
}

TEST_F(TextLogReaderTest, QuotesAndLineEndsChangeNothing)
{
    const Import reference = importBytes(realisticExport({ true, true }), "a.csv");
    // The three other combinations of quoting and line ends, each compared with the quoted CRLF
    // file.
    for (const CsvStyle style :
        { CsvStyle { false, false }, CsvStyle { true, false }, CsvStyle { false, true } }) {
        SCOPED_TRACE(QString("quoted %1, crlf %2").arg(style.quoted).arg(style.crlf).toStdString());
        const Import other = importBytes(realisticExport(style), "b.csv");
        ASSERT_EQ(other.laps.size(), reference.laps.size());
        for (int i = 0; i < other.laps.size(); ++i) {
            const Lap &a = *reference.laps.at(i);
            const Lap &b = *other.laps.at(i);
            EXPECT_EQ(a.getAvailableChannels(), b.getAvailableChannels());
            for (const QString &name : a.getAvailableChannels()) {
                EXPECT_EQ(a.recordedChannels.value(name)->samples,
                    b.recordedChannels.value(name)->samples);
                EXPECT_EQ(
                    a.recordedChannels.value(name)->unit(), b.recordedChannels.value(name)->unit());
            }
            EXPECT_EQ(a.lapTime(), b.lapTime());
            EXPECT_EQ(a.trackName(), b.trackName());
        }
    }
}

// Lap times from the following lap's last "Lap Last Lap Time" sample.
TEST_F(TextLogReaderTest, LapTimeCases)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The value is cut to whole milliseconds first: 83.4567 s is 83456 ms, and 0.0004 s is 0 ms,
    // which counts as no time. 86400.5 s is 86400500 ms, of which 500 are left after a full day.
    // 3.0e6 s would be 3000000000 ms, above the int limit of 2147483647, so it is treated as
    // missing.
    const struct
    {
        const char *what;
        double last;
        QTime expected;
    } cases[] = {
        { "truncated to milliseconds", 83.4567, QTime(0, 1, 23, 456) },
        { "whole seconds", 84.0, QTime(0, 1, 24, 0) },
        { "just under a millisecond more", 61.0009999, QTime(0, 1, 1, 0) },
        { "zero", 0.0, missingLapTime },
        { "under a millisecond", 0.0004, missingLapTime },
        { "negative, after an out lap", -1.0, missingLapTime },
        { "slightly negative", -0.0004, missingLapTime },
        { "a day and more wraps at midnight", 86400.5, QTime(0, 0, 0, 500) },
        { "beyond an int of milliseconds", 3.0e6, missingLapTime },
        { "invalid marker", Lapvane::SDK::InvalidValue, missingLapTime },
        { "infinity", inf, missingLapTime },
        { "minus infinity", -inf, missingLapTime },
        { "not a number", std::nan(""), missingLapTime },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Csv csv({ false, false });
        csv.writer.writeChannels(
            { "LapDistPct", "LapCurrentLapTime", "LapLastLapTime" }, { "%", "s", "s" });
        // Three rows, then a fall from 90 to 5 percent, which is 0.85 and starts the second lap.
        csv.writer.writeRow({ 10, 50, -1 });
        csv.writer.writeRow({ 20, 2, -1 });
        csv.writer.writeRow({ 90, 9, -1 });
        // The 7 is never used as a time: only the last sample of the following lap counts, and
        // that is c.last in the next row.
        csv.writer.writeRow({ 5, 9.5, 7 });
        csv.writer.writeRow({ 50, 5, c.last });
        const Import result = importBytes("\n" + csv.bytes());
        ASSERT_EQ(result.laps.size(), 2);
        EXPECT_EQ(result.laps.at(0)->lapTime(), c.expected);
        EXPECT_EQ(result.laps.at(1)->lapTime(), missingLapTime);
        // Repaired whatever the time: the timer's first sample still showed the lap before.
        EXPECT_EQ(samples(result.laps.at(0), "lapcurrentlaptime"),
            QVector<double>({ (10 * 0.01 * 2) / (20 * 0.01), 2, 9 }));
        // The last lap is never repaired.
        EXPECT_EQ(samples(result.laps.at(1), "lapcurrentlaptime"), QVector<double>({ 9.5, 5 }));
    }
}

TEST_F(TextLogReaderTest, WithoutLastLapTimeTheLapsKeepANullTimeAndAreNotRepaired)
{
    const Import result = importBytes("\n\nLapDistPct,LapCurrentLapTime\n%,s\n\n"
                                      "10,50\n20,2\n90,9\n5,9.5\n50,5\n");
    ASSERT_EQ(result.laps.size(), 2);
    // Null, not the missing-time marker: with no column to read from, the lap's time is never set,
    // and the stale 50 stays as well.
    EXPECT_TRUE(result.laps.at(0)->lapTime().isNull());
    EXPECT_TRUE(result.laps.at(0)->isCompleted());
    EXPECT_EQ(samples(result.laps.at(0), "lapcurrentlaptime"), QVector<double>({ 50, 2, 9 }));
    // The unfinished last lap gets the marker even without the column.
    EXPECT_EQ(result.laps.at(1)->lapTime(), missingLapTime);
}

// Where a lap is cut: the fraction falls by more than 0.75 from one used row to the next.
TEST_F(TextLogReaderTest, LapCutCases)
{
    // Fractions decide, so 100 to 25 is a fall of exactly 0.75 and stays in one lap, while 80 to 4
    // is 0.76 and cuts. Comparisons with NaN are false, so 99, nan, 0 has no cut on either side of
    // the NaN. "abc" reads as 0, which makes 99 to "abc" a fall of 0.99.
    const struct
    {
        const char *what;
        QByteArray rows;
        QVector<int> sizes;
    } cases[] = {
        { "99.5 then 0.3 cuts, 100 then 25 (exactly 0.75) does not", "100\n25\n99.5\n0.3\n",
            { 3, 1 } },
        { "a fall of 0.76 cuts", "80\n4\n", { 1, 1 } },
        { "small falls do not cut", "50\n40\n0\n", { 3 } },
        { "not a number never cuts", "99\nnan\n0\n", { 3 } },
        { "a field that is no number reads as 0", "99\nabc\n", { 1, 1 } },
        { "the first row starts from 0", "90\n1\n", { 1, 1 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Import result = importBytes("\n\nLap Dist Pct\n%\n\n" + c.rows);
        QVector<int> sizes;
        for (const auto &lap : result.laps)
            sizes << lap->size();
        EXPECT_EQ(sizes, c.sizes);
    }
}

// A "Sample Rate" holding "360" keeps only the 1st, 7th, 13th, ... non-empty data row.
TEST_F(TextLogReaderTest, SampleRateCases)
{
    // The test is for "360" anywhere in the value, so "3600" thins the rows as well. With two such
    // rows the later one decides, the name has to match in case, and a row without a value changes
    // nothing.
    const struct
    {
        const char *header;
        QVector<double> times;
    } cases[] = {
        { "Sample Rate,360 Hz", { 0, 6, 12 } },
        { "Sample Rate,3600", { 0, 6, 12 } },
        { "Sample Rate,\"360.000\",\"Hz\"", { 0, 6, 12 } },
        { "Sample Rate,60", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
        { "Sample Rate,60\nSample Rate,360", { 0, 6, 12 } },
        { "Sample Rate,360\nSample Rate,60", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
        { "sample rate,360", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
        { "Sample Rate", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        QByteArray rows;
        // After row 3 come a line of quotes only and an empty line. Neither may count as a data
        // row: if both did, the seventh row would be 4 instead of 6.
        for (int t = 0; t < 14; ++t)
            rows += QByteArray::number(t) + (t == 3 ? "\n\"\"\n\n" : "\n");
        const Import result = importBytes(QByteArray(c.header) + "\n\nTime\ns\n\n" + rows);
        ASSERT_EQ(result.laps.size(), 1);
        EXPECT_EQ(samples(result.laps.at(0), "time"), c.times);
    }
}

TEST_F(TextLogReaderTest, HeaderRows)
{
    // A later row of the same name replaces the value, so "Spa" wins over "First". Names have to
    // match exactly: "venue" and " Vehicle" are passed over, and "Vehicle" without a value does no
    // harm. Only the first value cell counts.
    const Import result = importBytes("Venue,First,ignored\nVenue,Spa\nVehicle\nDriver,\n"
                                      "venue,Other\n Vehicle,Other\nVehicle,Car A,x,y\n"
                                      "\n\nSpeed\nm/s\n\n1\n");
    ASSERT_EQ(result.laps.size(), 1);
    EXPECT_EQ(result.laps.at(0)->trackName(), "Spa");
    EXPECT_EQ(result.laps.at(0)->carName(), "Car A");
    EXPECT_EQ(result.laps.at(0)->driverName(), "");
}

TEST_F(TextLogReaderTest, ChannelNamesAndColumns)
{
    // Lap-Dist-Pct and "Lap Dist Pct" are one channel; of Speed and speed the later column wins,
    // unless a row is too short to reach it. The line after the units is never data.
    const Import result = importBytes("\n\n\nSpeed,Lap-Dist-Pct,speed,Lap Dist Pct,Gear\n"
                                      "km/h,%,m/s,pu\n"
                                      "1000,1000,1000,1000,1000\n"
                                      "1,5,2,10,3,99\n"
                                      "\n"
                                      "4,5,6\n"
                                      "7,50\n");
    ASSERT_EQ(result.laps.size(), 1);
    const auto &lap = result.laps.at(0);
    EXPECT_EQ(lap->getAvailableChannels(), QStringList({ "gear", "lapdistpct", "speed" }));
    // The first row takes 2 from the later column, not 1, and the second takes 6. The third row
    // has only two fields, so the earlier column's 7 stays.
    EXPECT_EQ(samples(lap, "speed"), QVector<double>({ 2, 6, 7 }));
    // The unit belongs to the later column, even for the row whose value came from the earlier
    // one.
    EXPECT_EQ(lap->channel("speed")->unit(), "m/s");
    // The same fallback by row: 10 from the fourth column, then 5 and 50 from the second. All are
    // scaled by 0.01, also those under a "pu" unit cell.
    EXPECT_EQ(samples(lap, "lapdistpct"), QVector<double>({ 0.1, 0.05, 0.5 }));
    EXPECT_EQ(lap->channel("lapdistpct")->unit(), "pu");
    // Gear has no unit cell; rows without a Gear field leave the invalid marker.
    EXPECT_EQ(lap->channel("gear")->unit(), "");
    // The 99 beyond the last name in the first row is dropped.
    EXPECT_EQ(samples(lap, "gear"),
        QVector<double>({ 3, Lapvane::SDK::InvalidValue, Lapvane::SDK::InvalidValue }));
}

TEST_F(TextLogReaderTest, NoLapDistanceColumnGivesOneLapOfZeroFractions)
{
    const Import result = importBytes("\n\nSpeed\n\n\n1\n2\n3\n");
    ASSERT_EQ(result.laps.size(), 1);
    // The channel exists although the file has no such column. A constant 0 never falls, so no lap
    // is cut.
    EXPECT_EQ(samples(result.laps.at(0), "lapdistpct"), QVector<double>({ 0, 0, 0 }));
    EXPECT_EQ(result.laps.at(0)->channel("lapdistpct")->unit(), "pu");
    EXPECT_EQ(result.laps.at(0)->channel("speed")->unit(), "");
}

// Bad input imports as far as it goes and never ends the reading early.
TEST_F(TextLogReaderTest, BadInputCases)
{
    // The bytes follow a fixed formula, so each run sees the same input. 7919 is odd, so any 256
    // steps in a row produce every byte value once, among them commas, quotes, line ends and NUL.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919 + 13) % 256);
    const QByteArray channels = "\n\nLap Dist Pct,Speed,Gear\n%,m/s\n\n";
    const struct
    {
        const char *what;
        // The case with a NUL passes its length of 13, because QByteArray would otherwise stop at
        // the NUL and lose the rest of the rows.
        QByteArray bytes;
        // -1 here or in samples means the number is not checked; for the garbage cases only the
        // rules after the import hold.
        int laps;
        QStringList channels; // of the first lap
        int samples; // of the first lap
    } cases[] = {
        { "empty file", "", 1, {}, 0 },
        { "header only, no empty line", "Venue,Spa\nVehicle,Car\n", 1, {}, 0 },
        { "no data rows", "Venue,Spa\n" + channels, 1, {}, 0 },
        { "names but no units", "\n\nSpeed", 1, {}, 0 },
        { "only quotes and empty lines", "\"\"\n\n\"\"\n\"\"\"\"\n\n", 1, {}, 0 },
        { "short rows", channels + "10\n20,1\n\n30,2,3\n", 1, { "gear", "lapdistpct", "speed" },
            3 },
        { "long rows", channels + "10,1,2,3,4,5\n20,1,2,,,,,,\n", 1,
            { "gear", "lapdistpct", "speed" }, 2 },
        { "fields that are no numbers", channels + "x,1e999999,--\n,,\n", 1,
            { "gear", "lapdistpct", "speed" }, 2 },
        { "a later row with a lap cut", channels + "99,1,1\nabc\n0,2,2\n", 2,
            { "gear", "lapdistpct", "speed" }, 1 },
        { "binary garbage", garbage, -1, {}, -1 },
        { "garbage after the channels", channels + garbage, -1, {}, -1 },
        { "a NUL inside a row", channels + QByteArray("1,2\0,3\n4,5,6\n", 13), 1,
            { "gear", "lapdistpct", "speed" }, 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Import result = importBytes(c.bytes);
        // Even an empty file gives one lap without channels, so the calls to last() and at(0)
        // below have an element. A file that cannot be opened gives none.
        ASSERT_GE(result.laps.size(), 1);
        EXPECT_EQ(
            result.messages.last(), "Done; Laps readed " + QString::number(result.laps.size()));
        EXPECT_FALSE(result.laps.last()->isCompleted());
        EXPECT_EQ(result.laps.last()->lapTime(), missingLapTime);
        if (c.laps >= 0) {
            EXPECT_EQ(result.laps.size(), c.laps);
        }
        if (c.samples >= 0) {
            EXPECT_EQ(result.laps.at(0)->getAvailableChannels(), c.channels);
            EXPECT_EQ(result.laps.at(0)->size(), c.samples);
        }
        // Every channel must hold one sample per row of the lap, also after short rows; otherwise
        // samples at the same index would belong to different rows.
        for (const auto &lap : result.laps) {
            for (const auto &channel : lap->recordedChannels)
                EXPECT_EQ(channel->samples.size(), lap->size());
        }
    }
}

TEST_F(TextLogReaderTest, ShortRowsLeaveTheInvalidMarker)
{
    const Import result = importBytes("\n\nLap Dist Pct,Speed,Gear\n%,m/s\n\n10\n20,x,3\n");
    ASSERT_EQ(result.laps.size(), 1);
    const auto &lap = result.laps.at(0);
    // A field that is not there gives the marker, while one that is there but is no number gives
    // 0: the row "10" has no Speed, and the next row has "x".
    EXPECT_EQ(samples(lap, "speed"), QVector<double>({ Lapvane::SDK::InvalidValue, 0 }));
    EXPECT_EQ(samples(lap, "gear"), QVector<double>({ Lapvane::SDK::InvalidValue, 3 }));
    EXPECT_EQ(lap->channel("speed")->unit(), "m/s");
}

TEST_F(TextLogReaderTest, FilesThatCannotBeRead)
{
    // A directory at the CSV path exists but cannot be opened (also as root).
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.csv"));
    // This side file matches folder.csv, yet no message mentions it: when the CSV cannot be
    // opened, the closing message is the only one.
    ASSERT_TRUE(
        CsvTest::writeFile(path("folder.ldx"), CsvTest::ldxDetails({ { "Session", "Race" } })));
    for (const QString &name : { path("missing.csv"), path("folder.csv") }) {
        SCOPED_TRACE(name.toStdString());
        const Import result = importFile(name);
        EXPECT_TRUE(result.laps.isEmpty());
        EXPECT_EQ(result.messages, QStringList({ "Done; Laps readed 0" }));
    }
}

TEST_F(TextLogReaderTest, SideFileMessages)
{
    const QByteArray csv = "\n\nSpeed\n\n\n1\n";
    const QString notFound = QStringLiteral("Additional file not found, continuing reading");
    {
        SCOPED_TRACE("no side file");
        // Each block uses a base name of its own, so a side file made for one cannot be found by
        // another.
        const Import result = importBytes(csv, "alone.csv");
        EXPECT_EQ(result.messages, QStringList({ notFound, "Done; Laps readed 1" }));
        EXPECT_EQ(result.laps.at(0)->session(), Session::Undefined);
    }
    {
        SCOPED_TRACE("a directory at the side-file path");
        // A directory with the right name counts as no side file, and the import goes on.
        ASSERT_TRUE(QDir(dir.path()).mkdir("blocked.ldx"));
        const Import result = importBytes(csv, "blocked.csv");
        EXPECT_EQ(result.messages, QStringList({ notFound, "Done; Laps readed 1" }));
    }
    {
        SCOPED_TRACE("the side file of run.1.csv is run.ldx, even when cut off");
        // The base name ends at the first dot, so "run.1.csv" looks for "run.ldx". The text breaks
        // off inside its last element; what was read before that still counts and gives Race.
        ASSERT_TRUE(CsvTest::writeFile(
            path("run.ldx"), "<a><b Id=\"Race\" Value=\"Event\"/><c Id=\"Practice\""));
        const Import result = importBytes(csv, "run.1.csv");
        EXPECT_EQ(result.messages,
            QStringList({ "Additional file " + path("run.ldx") + " found. Reading session info",
                "Done; Laps readed 1" }));
        EXPECT_EQ(result.laps.at(0)->session(), Session::Race);
    }
}

TEST_F(TextLogReaderTest, RealSideFileGivesNoSession)
{
    const QString real = QStringLiteral(LAPVANE_SHARED_DATA "/csv/session-details.ldx");
    // The shared file may be absent, and the test is then skipped instead of failing.
    if (!QFile::exists(real))
        GTEST_SKIP() << "the shared data file " << real.toStdString() << " is absent";
    // Copied under the base name the CSV gets below, as the reader only looks next to the CSV.
    ASSERT_TRUE(QFile::copy(real, path("bristol.ldx")));
    const Import result = importBytes(realisticExport(), "bristol.csv");
    ASSERT_EQ(result.laps.size(), 4);
    for (const auto &lap : result.laps)
        EXPECT_EQ(lap->session(), Session::Undefined);
    // Its named values are not attached to the laps.
    EXPECT_TRUE(result.laps.at(0)->values.isEmpty());
}

// The session type of the side file reaches every lap, in either layout.
TEST_F(TextLogReaderTest, SideFileSessionOnEveryLap)
{
    // When two entries name a session the later one decides, the name has to match in case, and
    // text that is not XML leaves the session undefined without stopping the import.
    const struct
    {
        const char *what;
        QByteArray ldx;
        Session session;
    } cases[] = {
        { "details layout", CsvTest::ldxDetails({ { "Session", "Qualify" } }), Session::Qualify },
        { "event layout", "<LDXFile><M Id=\"Qualify\" Value=\"Event\"/></LDXFile>",
            Session::Qualify },
        { "lower case", CsvTest::ldxDetails({ { "Session", "race" } }), Session::Undefined },
        { "Practice then Race",
            "<LDXFile><M Id=\"Practice\" Value=\"Event\"/><M Id=\"Race\" "
            "Value=\"Event\"/></LDXFile>",
            Session::Race },
        { "not XML", "Session,Race\n", Session::Undefined },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the side file of the previous case; importBytes then writes run.csv beside it.
        ASSERT_TRUE(CsvTest::writeFile(path("run.ldx"), c.ldx));
        const Import result = importBytes(realisticExport());
        ASSERT_EQ(result.laps.size(), 4);
        for (const auto &lap : result.laps)
            EXPECT_EQ(lap->session(), c.session);
    }
}

// Byte-order marks are recognised and dropped, whatever the locale.
TEST_F(TextLogReaderTest, ByteOrderMarks)
{
    // If the mark stayed in the text, the first header name would no longer be "Venue" and the
    // track name would be empty.
    const QString text = QStringLiteral("Venue,Spa\n\nSpeed\nkm/h\n\n12.5\n");
    const struct
    {
        const char *what;
        // For UTF-16 the length is given in bytes, two per code unit. utf16() yields the host's
        // byte order, which agrees with the FF FE mark on a little-endian machine.
        QByteArray bytes;
    } cases[] = {
        { "UTF-8", "\xEF\xBB\xBF" + text.toUtf8() },
        { "UTF-16LE",
            QByteArray("\xFF\xFE", 2)
                + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Import result = importBytes(c.bytes);
        ASSERT_EQ(result.laps.size(), 1);
        EXPECT_EQ(result.laps.at(0)->trackName(), "Spa");
        EXPECT_EQ(samples(result.laps.at(0), "speed"), QVector<double>({ 12.5 }));
    }
}

TEST_F(TextLogReaderTest, NonAsciiTextThroughTheLocaleCodec)
{
    if (QTextCodec::codecForLocale()->name() != "UTF-8")
        GTEST_SKIP() << "needs a UTF-8 locale (LC_ALL=C.UTF-8), have "
                     << QTextCodec::codecForLocale()->name().toStdString();
    Csv csv;
    csv.writer.writeHeader("Venue", { QString::fromUtf8("Nürburgring – Nordschleife") });
    csv.writer.writeHeader("Driver", { QString::fromUtf8("Zoë Ødegård") });
    csv.writer.writeChannels(
        { QString::fromUtf8("Öl Temp"), "Lap Dist Pct" }, { QString::fromUtf8("°C"), "%" });
    csv.writer.writeRow({ 90.5, 10 });
    const Import result = importBytes(csv.bytes());
    ASSERT_EQ(result.laps.size(), 1);
    EXPECT_EQ(result.laps.at(0)->trackName(), QString::fromUtf8("Nürburgring – Nordschleife"));
    EXPECT_EQ(result.laps.at(0)->driverName(), QString::fromUtf8("Zoë Ødegård"));
    // Lower case and the removal of spaces apply to letters outside ASCII as well: "Öl Temp" is
    // found as "öltemp".
    const auto oil = result.laps.at(0)->channel(QString::fromUtf8("öltemp"));
    ASSERT_TRUE(oil);
    EXPECT_EQ(oil->unit(), QString::fromUtf8("°C"));
    EXPECT_EQ(oil->samples, QVector<double>({ 90.5 }));
}

TEST_F(TextLogReaderTest, SyntheticSessionFromTheWriter)
{
    CsvTest::SessionPlan plan;
    plan.laps = 5;
    plan.rowsPerLap = 120;
    const Import result = importBytes(CsvTest::sessionBytes(plan));
    ASSERT_EQ(result.laps.size(), 5);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const auto &lap = result.laps.at(k);
        // 120 samples in each lap means that every cut falls exactly where the plan starts a new
        // lap.
        EXPECT_EQ(lap->size(), 120);
        EXPECT_EQ(lap->lapInSession(), k);
        // int() drops the part below a millisecond, as the reader does; rounding here could be one
        // millisecond off. The fifth lap has no follower and so no time.
        const QTime expected = k == 4
            ? missingLapTime
            : QTime(0, 0).addMSecs(int(CsvTest::sessionLapSeconds(plan, k) * 1000.0));
        EXPECT_EQ(lap->lapTime(), expected);
        // The repaired timer rises through the lap from zero; the last lap keeps the
        // previous lap's time in its first rows.
        const QVector<double> timer = samples(lap, "lapcurrentlaptime");
        if (k < 4) {
            EXPECT_EQ(timer.first(), 0.0);
            EXPECT_TRUE(std::is_sorted(timer.begin(), timer.end()));
        } else {
            // The comparison is exact, so the value must also survive being written as text and
            // read back.
            EXPECT_EQ(timer.first(), CsvTest::sessionLapSeconds(plan, 3));
        }
    }
}

int main(int argc, char **argv)
{
    return runCsvTests(argc, argv);
}
