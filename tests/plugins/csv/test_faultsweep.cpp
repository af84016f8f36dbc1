// Fault sweeps of the CSV import: every cut of an export and of its side file. Each import must
// end with its closing message counting the laps it returns, and never crash or read outside a
// buffer (the sanitizer build runs these too). A file read to its end sends no error; a file
// whose reading stops early says so.
#include "csv/moteccsvwriter.h"
#include "plugins/csv/textlogreader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using LapList = QVector<QSharedPointer<Lapvane::SDK::Lap>>;

namespace {

struct Outcome
{
    LapList laps;
    QStringList messages;
    QVector<int> levels;
};

Outcome importFile(const QString &path)
{
    Outcome out;
    TextLogReader reader(nullptr);
    QObject::connect(&reader, &TextLogReader::message, [&out](const QString &text, int level) {
        out.messages.append(text);
        out.levels.append(level);
    });
    out.laps = reader.importLaps(path);
    return out;
}

void expectClosingMessage(const Outcome &out)
{
    ASSERT_FALSE(out.messages.isEmpty());
    EXPECT_EQ(out.messages.last(), QStringLiteral("Done; Laps readed %1").arg(out.laps.size()));
    EXPECT_EQ(out.levels.last(), 0);
}

void expectReadToTheEnd(const Outcome &out)
{
    expectClosingMessage(out);
    EXPECT_EQ(out.levels.count(0), out.levels.size()) << out.messages.join('\n').toStdString();
}

class CsvFaultSweep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        csvPath = dir.filePath(QStringLiteral("cut.csv"));
        ldxPath = dir.filePath(QStringLiteral("cut.ldx"));
    }

    QTemporaryDir dir;
    QString csvPath;
    QString ldxPath;
};

// Every length of a three-lap export, quoted with CRLF and plain with LF. A cut just after a
// data row's line end keeps that row and all before it, so the laps are those the rows span.
TEST_F(CsvFaultSweep, EveryCutOfAnExport)
{
    CsvTest::SessionPlan plan;
    plan.laps = 3;
    plan.rowsPerLap = 8;
    for (const CsvTest::CsvStyle style :
        { CsvTest::CsvStyle {}, CsvTest::CsvStyle { false, false } }) {
        const QByteArray bytes = CsvTest::sessionBytes(plan, style);
        const QByteArray lineEnd = style.crlf ? "\r\n" : "\n";
        // Data rows begin after the unit row and the two empty lines that follow it.
        const int unitRow = bytes.indexOf(style.quoted ? "\"s\",\"\",\"%\"" : "s,,%");
        ASSERT_GT(unitRow, 0);
        int dataStart = unitRow;
        for (int k = 0; k < 3; ++k)
            dataStart = bytes.indexOf(lineEnd, dataStart) + lineEnd.size();

        for (int length = 0; length <= bytes.size(); ++length) {
            SCOPED_TRACE(testing::Message() << (style.quoted ? "quoted" : "plain") << ", cut at "
                                            << length << " of " << bytes.size());
            ASSERT_TRUE(CsvTest::writeFile(csvPath, bytes.left(length)));
            const Outcome out = importFile(csvPath);
            expectReadToTheEnd(out);
            if (length > dataStart
                && bytes.mid(length - lineEnd.size(), lineEnd.size()) == lineEnd) {
                const int rows = bytes.mid(dataStart, length - dataStart).count(lineEnd);
                EXPECT_EQ(out.laps.size(), (rows - 1) / plan.rowsPerLap + 1);
            }
            if (HasFailure())
                return;
        }
    }
}

// Every length of a side file naming the session: until the element is whole the session stays
// undetermined; once it is, every lap has it.
TEST_F(CsvFaultSweep, EveryCutOfTheSideFile)
{
    CsvTest::SessionPlan plan;
    plan.laps = 2;
    plan.rowsPerLap = 8;
    ASSERT_TRUE(CsvTest::writeFile(csvPath, CsvTest::sessionBytes(plan)));
    const QByteArray ldx = CsvTest::ldxDetails({ { QStringLiteral("Venue"), QStringLiteral("X") },
        { QStringLiteral("Session"), QStringLiteral("Race") } });
    const int element = ldx.indexOf("<String Id=\"Session\"");
    const int valueEnd = ldx.indexOf("Race\"", element) + 4; // before the closing quote
    const int elementEnd = ldx.indexOf("/>", element) + 2;
    ASSERT_GT(element, 0);

    for (int length = 0; length <= ldx.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "side file cut at " << length << " of " << ldx.size());
        ASSERT_TRUE(CsvTest::writeFile(ldxPath, ldx.left(length)));
        const Outcome out = importFile(csvPath);
        expectReadToTheEnd(out);
        ASSERT_EQ(out.laps.size(), 2);
        const Lapvane::SDK::Session session = out.laps.first()->session();
        if (length < valueEnd) {
            EXPECT_EQ(session, Lapvane::SDK::Session::Undefined);
        } else if (length >= elementEnd) {
            EXPECT_EQ(session, Lapvane::SDK::Session::Race);
        }
        for (const auto &lap : out.laps)
            EXPECT_EQ(lap->session(), session);
        if (HasFailure())
            return;
    }
}

// A name row of many columns over many short rows: every row visits every column and gives the
// lap a sample in every channel, so reading every row would cost columns x rows, the square of
// the file's size: memory past any machine with a name per column, and many minutes (past the
// test's time-out) when all the columns share one name. Bounded by the file's size, the work and
// the samples kept stay linear in it. The rows left unread are reported, one error before the
// closing message, naming the line of the first row whose samples are missing.
TEST_F(CsvFaultSweep, WideNamesOverShortRowsStayLinear)
{
    struct Case
    {
        const char *what;
        bool shared;
        int columns;
        int rows;
        int fields; // in each short row
    };
    const Case cases[] = {
        { "a name per column", false, 8000, 8000, 1 },
        { "one name for all columns", true, 100000, 4000000, 1 },
        { "3000 names over rows of 10 fields", false, 3000, 5000, 10 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        QStringList units;
        QStringList first;
        for (int k = 0; k < c.columns; ++k) {
            names << (c.shared ? QStringLiteral("C") : QStringLiteral("C%1").arg(k));
            units << QStringLiteral("u");
            first << QStringLiteral("1");
        }
        // Lines 1-6: header, two empty lines, names, units, the skipped line; data from line 7.
        const int firstDataLine = 7;
        QByteArray bytes = "Venue,Test Circuit\n\n\n" + names.join(',').toUtf8() + "\n"
            + units.join(',').toUtf8() + "\n\n" + first.join(',').toUtf8() + "\n";
        bytes += (QByteArray("1,").repeated(c.fields - 1) + "1\n").repeated(c.rows);
        ASSERT_TRUE(CsvTest::writeFile(csvPath, bytes));

        const Outcome out = importFile(csvPath);
        expectClosingMessage(out);
        qint64 cells = 0;
        qint64 rowsRead = 0;
        for (const auto &lap : out.laps) {
            cells += qint64(lap->size()) * lap->recordedChannels.size();
            rowsRead += lap->size();
        }
        EXPECT_GT(cells, 0);
        EXPECT_LE(cells, 2 * bytes.size() + (qint64(1) << 24) + 2 * c.columns);

        ASSERT_GE(out.messages.size(), 2);
        const int stop = out.messages.size() - 2;
        EXPECT_EQ(out.levels.at(stop), -2);
        EXPECT_EQ(out.messages.at(stop).toStdString(),
            QStringLiteral("Reading stopped at line %1: the rows are too short for the name row")
                .arg(firstDataLine + rowsRead)
                .toStdString());
        EXPECT_LT(rowsRead, c.rows + 1);
        EXPECT_EQ(out.levels.count(-2), 1);
    }
}

} // namespace
