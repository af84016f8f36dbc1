// Fault sweeps of the IBT import: every cut of a real recording and edge values in each header
// field and in a few descriptors. Each import must end with the message of the block that does
// not fit, or normally, and never crash or read outside a buffer (the sanitizer build runs
// these too).
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"
#include "plugins/ibt/ibtimport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <unistd.h>

using IbtTest::IbtImage;
using IbtTest::IbtWriter;
using IbtTest::kDescriptorError;
using IbtTest::kHeaderError;
using IbtTest::kSessionError;
using IbtTest::kSubHeaderError;
using LapList = QVector<QSharedPointer<Lapvane::SDK::Lap>>;

namespace {

// Whether [offset, offset + length) lies inside a file of `size` bytes.
bool fits(qint64 offset, qint64 length, qint64 size)
{
    return offset >= 0 && length >= 0 && offset + length <= size;
}

// The error an import of a file of `size` bytes with header `h` must end with, or the empty
// text for a normal end; the blocks are checked in the order they are read.
QString expectedError(const irsdk_header &h, qint64 size)
{
    if (size < qint64(sizeof(irsdk_header)))
        return kHeaderError;
    if (size < qint64(sizeof(irsdk_header) + sizeof(irsdk_diskSubHeader)))
        return kSubHeaderError;
    if (h.sessionInfoLen < 1 || !fits(h.sessionInfoOffset, h.sessionInfoLen, size))
        return kSessionError;
    if (h.numVars < 0 || !fits(h.varHeaderOffset, qint64(h.numVars) * 144, size))
        return kDescriptorError;
    return {};
}

// Whole records the header's record area holds in a file of `size` bytes.
qint64 wholeRecords(const irsdk_header &h, qint64 size)
{
    const qint64 offset = h.varBuf[0].bufOffset;
    if (h.bufLen < 1 || offset < 0 || offset > size)
        return 0;
    return (size - offset) / h.bufLen;
}

// Records past the file's size plus this many variable decodes are left unread.
const qint64 kDecodeMargin = qint64(1) << 24;

struct Outcome
{
    LapList laps;
    QVector<IbtTest::Message> messages;
};

Outcome importFile(const QString &path)
{
    Outcome out;
    out.laps = IbtImport::importFile(
        path, IbtImport::formatName(), [&out](const QString &text, int level) {
            out.messages.append({ text, level });
        });
    return out;
}

// The import ended as `error` says: with that error as its last message and no laps, or
// normally with the closing message counting the laps returned, none of them empty.
void expectEnd(const Outcome &out, const QString &error)
{
    ASSERT_FALSE(out.messages.isEmpty());
    const IbtTest::Message &last = out.messages.last();
    if (!error.isEmpty()) {
        EXPECT_EQ(last.text, error);
        EXPECT_EQ(last.level, -2);
        EXPECT_TRUE(out.laps.isEmpty());
        return;
    }
    EXPECT_EQ(last.level, 0) << last.text.toStdString();
    EXPECT_TRUE(last.text.startsWith(QLatin1String("Done in "))) << last.text.toStdString();
    EXPECT_TRUE(last.text.endsWith(QStringLiteral(" ms; Laps readed %1").arg(out.laps.size())))
        << last.text.toStdString();
    for (const auto &lap : out.laps)
        EXPECT_FALSE(lap->isEmpty());
}

// The import was stopped by the decode bound at record `stoppedAt`, or not at all for -1: the
// error is sent once, right before the closing message.
void expectStop(const Outcome &out, qint64 stoppedAt)
{
    const QString prefix = QStringLiteral("IBT import error:  Reading stopped at record ");
    int stops = 0;
    for (const IbtTest::Message &m : out.messages)
        stops += m.text.startsWith(prefix) ? 1 : 0;
    if (stoppedAt < 0) {
        EXPECT_EQ(stops, 0);
        return;
    }
    EXPECT_EQ(stops, 1);
    ASSERT_GE(out.messages.size(), 2);
    const IbtTest::Message &stop = out.messages.at(out.messages.size() - 2);
    EXPECT_EQ(stop.text.toStdString(),
        (prefix + QString::number(stoppedAt)
            + QStringLiteral(": more variables than bytes in a record"))
            .toStdString());
    EXPECT_EQ(stop.level, -2);
}

irsdk_header headerOf(const QByteArray &bytes)
{
    irsdk_header h {};
    std::memcpy(&h, bytes.constData(), std::min<size_t>(sizeof h, size_t(bytes.size())));
    return h;
}

// Every cut of the short real recording: each length up to 64 KiB and 2,000 evenly spaced longer
// ones up to the whole file, spread over shards so ctest can run them side by side. One copy
// of the file per shard is cut shorter step by step, from the longest length down.
class IbtPrefixSweep : public ::testing::TestWithParam<int>
{
protected:
    static constexpr int kShards = 16;
    static constexpr qint64 kDenseLimit = 64 * 1024;
    static constexpr int kSparseCuts = 2000;
};

TEST_P(IbtPrefixSweep, EndsWithTheCutBlocksMessageOrNormally)
{
    const QString source = IbtTest::realFile("short-test-session.ibt");
    if (!QFile::exists(source))
        GTEST_SKIP() << "the shared data folder is absent";
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const qint64 size = bytes.size();
    ASSERT_GT(size, kDenseLimit);
    const irsdk_header header = headerOf(bytes);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cut.ibt"));
    ASSERT_TRUE(IbtTest::writeFile(path, bytes));
    const QByteArray local = path.toLocal8Bit();

    QVector<qint64> lengths;
    for (int k = kSparseCuts; k >= 1; --k) {
        if (k % kShards == GetParam())
            lengths.append(kDenseLimit + (size - kDenseLimit) * k / kSparseCuts);
    }
    for (qint64 length = kDenseLimit; length >= 0; --length) {
        if (length % kShards == GetParam())
            lengths.append(length);
    }
    for (const qint64 length : lengths) {
        SCOPED_TRACE(testing::Message() << "cut at " << length << " of " << size << " bytes");
        ASSERT_EQ(::truncate(local.constData(), off_t(length)), 0);
        const Outcome out = importFile(path);
        expectEnd(out, expectedError(header, length));
        if (wholeRecords(header, length) == 0) {
            EXPECT_TRUE(out.laps.isEmpty());
        }
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, IbtPrefixSweep, ::testing::Range(0, 16));

// A small synthetic recording with two laps: the player leaves the pit road and crosses the
// line twice. Its first, an array, a double and its last variable play no part in the lap
// cutting, so edits to their descriptors must leave the laps as they are.
struct Recording
{
    IbtWriter writer;
    int first = -1;
    int array = -1;
    int dbl = -1;
    int last = -1;

    Recording()
    {
        first = writer.addVariable("Throttle", int(IbtVarType::Float), 1, "%");
        const int lap = writer.addVariable("Lap", int(IbtVarType::Int));
        const int pct = writer.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
        const int current = writer.addVariable("LapCurrentLapTime", int(IbtVarType::Float), 1, "s");
        const int lastTime = writer.addVariable("LapLastLapTime", int(IbtVarType::Float), 1, "s");
        const int speed = writer.addVariable("Speed", int(IbtVarType::Float), 1, "m/s");
        const int onTrack = writer.addVariable("IsOnTrack", int(IbtVarType::Bool));
        const int pitRoad = writer.addVariable("OnPitRoad", int(IbtVarType::Bool));
        array = writer.addVariable("CarIdxRPM", int(IbtVarType::Float), 4, "revs/min");
        dbl = writer.addVariable("Odometer", int(IbtVarType::Double), 1, "m");
        last = writer.addVariable("Brake", int(IbtVarType::Float), 1, "%");
        const int perLap = 10;
        for (int r = 0; r < 2 * perLap + 4; ++r) {
            const int rec = writer.addRecord();
            const double fraction = double(r % perLap) / perLap;
            writer.setValue(rec, first, 0.5);
            writer.setValue(rec, lap, r / perLap + 1);
            writer.setValue(rec, pct, fraction);
            writer.setValue(rec, current, fraction * 60.0);
            writer.setValue(rec, lastTime, r >= perLap ? 60.0 : -1.0);
            writer.setValue(rec, speed, 40.0);
            writer.setValue(rec, onTrack, 1);
            writer.setValue(rec, pitRoad, r < 2 ? 1 : 0);
            for (int c = 0; c < 4; ++c)
                writer.setValue(rec, array, 5000 + c, c);
            writer.setValue(rec, dbl, r * 10.0);
            writer.setValue(rec, last, 0.1);
        }
        writer.setSessionInfo(IbtTest::sessionDescription());
    }
};

class IbtCorruptFields : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    Outcome importImage(const IbtImage &image)
    {
        const QString path = dir.filePath(QStringLiteral("corrupt.ibt"));
        EXPECT_TRUE(IbtTest::writeFile(path, image.bytes()));
        return importFile(path);
    }

    QTemporaryDir dir;
    Recording recording;
};

TEST_F(IbtCorruptFields, HeaderFieldsAtEdgeValues)
{
    const IbtImage base = recording.writer.image();
    const qint64 size = base.bytes().size();
    ASSERT_LT(size, qint64(INT_MAX));
    struct Field
    {
        const char *name;
        int irsdk_header::*member;
    };
    const Field fields[] = {
        { "sessionInfoLen", &irsdk_header::sessionInfoLen },
        { "sessionInfoOffset", &irsdk_header::sessionInfoOffset },
        { "numVars", &irsdk_header::numVars },
        { "varHeaderOffset", &irsdk_header::varHeaderOffset },
        { "bufLen", &irsdk_header::bufLen },
        { "varBuf[0].bufOffset", nullptr },
    };
    const int values[] = { 0, -1, INT_MAX, INT_MIN, int(size), int(size) + 1, int(size) - 1 };

    for (const Field &field : fields) {
        for (const int value : values) {
            SCOPED_TRACE(testing::Message() << field.name << " = " << value);
            IbtImage image = base;
            int &target
                = field.member ? image.header.*field.member : image.header.varBuf[0].bufOffset;
            target = value;
            const Outcome out = importImage(image);
            expectEnd(out, expectedError(image.header, size));
            if (wholeRecords(image.header, size) == 0) {
                EXPECT_TRUE(out.laps.isEmpty());
            }
        }
    }
}

TEST_F(IbtCorruptFields, DescriptorFieldsAtEdgeValues)
{
    const IbtImage base = recording.writer.image();
    const Outcome intact = importImage(base);
    expectEnd(intact, {});
    ASSERT_FALSE(intact.laps.isEmpty());
    const int bufLen = base.header.bufLen;

    struct Variable
    {
        const char *what;
        int index;
        const char *channel;
        int width;
    };
    const Variable variables[] = {
        { "the first", recording.first, "throttle", 4 },
        { "an array", recording.array, "caridxrpm", 4 },
        { "a double", recording.dbl, "odometer", 8 },
        { "the last", recording.last, "brake", 4 },
    };
    struct Edit
    {
        const char *what;
        int irsdk_varHeader::*member;
        int value;
    };
    const Edit edits[] = {
        { "type -1", &irsdk_varHeader::type, -1 },
        { "type 6", &irsdk_varHeader::type, 6 },
        { "type INT_MAX", &irsdk_varHeader::type, INT_MAX },
        { "type INT_MIN", &irsdk_varHeader::type, INT_MIN },
        { "offset -1", &irsdk_varHeader::offset, -1 },
        { "offset INT_MIN", &irsdk_varHeader::offset, INT_MIN },
        { "offset INT_MAX", &irsdk_varHeader::offset, INT_MAX },
        { "offset bufLen", &irsdk_varHeader::offset, bufLen },
        { "count 0", &irsdk_varHeader::count, 0 },
        { "count -1", &irsdk_varHeader::count, -1 },
        { "count INT_MIN", &irsdk_varHeader::count, INT_MIN },
        { "count INT_MAX", &irsdk_varHeader::count, INT_MAX },
        { "count bufLen", &irsdk_varHeader::count, bufLen },
    };

    for (const Variable &variable : variables) {
        ASSERT_TRUE(intact.laps.first()->recordedChannels.contains(QLatin1String(variable.channel)))
            << variable.channel;
        for (const Edit &edit : edits) {
            SCOPED_TRACE(testing::Message() << variable.what << " variable, " << edit.what);
            IbtImage image = base;
            image.descriptors[variable.index].*edit.member = edit.value;
            const Outcome out = importImage(image);
            expectEnd(out, {});
            // The broken variable gives no channel; as many laps are cut as from the intact file.
            EXPECT_EQ(out.laps.size(), intact.laps.size());
            for (const auto &lap : out.laps)
                EXPECT_FALSE(lap->recordedChannels.contains(QLatin1String(variable.channel)));
        }
        SCOPED_TRACE(testing::Message() << variable.what
                                        << " variable, last element one byte "
                                           "past the record");
        IbtImage image = base;
        irsdk_varHeader &d = image.descriptors[variable.index];
        d.offset = bufLen - d.count * variable.width + 1;
        const Outcome out = importImage(image);
        expectEnd(out, {});
        EXPECT_EQ(out.laps.size(), intact.laps.size());
        for (const auto &lap : out.laps)
            EXPECT_FALSE(lap->recordedChannels.contains(QLatin1String(variable.channel)));
    }
}

// A description that nests one level deeper with every line (list entries without pairs, as a
// corrupt file may hold) builds a tree half a million levels deep; tearing it down must not run
// out of stack.
TEST(IbtDeepSessionDescription, ImportsWithoutExhaustingTheStack)
{
    IbtWriter writer;
    const int speed = writer.addVariable("Speed", int(IbtVarType::Float), 1, "m/s");
    writer.setValue(writer.addRecord(), speed, 40.0);
    writer.setSessionInfo("---\nDriverInfo:\n DriverCarIdx: 0\n Drivers:\n"
        + QByteArray(" -\n").repeated(500000) + "...\n");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("deep.ibt"));
    ASSERT_TRUE(IbtTest::writeFile(path, writer.bytes()));
    expectEnd(importFile(path), {});
}

// Variables that all overlap in a four-byte record: each record decodes every variable, so
// reading every record would cost variables x records, the square of the file's size (minutes
// for this file of 1.5 MB). The import must stay well within a linear amount of work.
TEST(IbtOverlappingVariables, WorkStaysLinearInTheFileSize)
{
    const int variables = 2000;
    const int records = 300000;
    IbtWriter writer;
    writer.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
    writer.addVariable("IsOnTrack", int(IbtVarType::Bool));
    for (int v = 2; v < variables; ++v)
        writer.addVariable(QStringLiteral("V%1").arg(v), int(IbtVarType::Char));
    writer.setSessionInfo("---\nDriverInfo:\n DriverCarIdx: 0\n...\n");
    IbtImage image = writer.image();
    for (irsdk_varHeader &d : image.descriptors)
        d.offset = 0;
    image.descriptors[1].offset = 3; // the last byte of the fraction 0.5f: not zero, so on track
    image.header.bufLen = 4;
    image.records = QByteArray("\x00\x00\x00\x3f", 4).repeated(records);
    const QByteArray bytes = image.bytes();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("overlapping.ibt"));
    ASSERT_TRUE(IbtTest::writeFile(path, bytes));
    // Work of records x variables would run for many minutes here, past the test's time-out;
    // bounded by the file's size it ends at once.
    const Outcome out = importFile(path);
    expectEnd(out, {});
    expectStop(out, (bytes.size() + kDecodeMargin) / variables);
}

// Variables that all share one four-byte field: a file that reaches the decode bound is read
// up to it, and a stop that leaves a whole record unread is reported, at the first such record.
TEST(IbtDecodeBound, AStopBeforeAWholeRecordIsReported)
{
    const int variables = 3000;
    const auto image = [](int records, int extraBytes) {
        IbtWriter writer;
        for (int v = 0; v < variables; ++v)
            writer.addVariable(QStringLiteral("V%1").arg(v), int(IbtVarType::Int));
        writer.setSessionInfo("---\nDriverInfo:\n DriverCarIdx: 0\n...\n");
        IbtImage image = writer.image();
        for (irsdk_varHeader &d : image.descriptors)
            d.offset = 0;
        image.header.bufLen = 4;
        image.records = QByteArray(4 * records + extraBytes, '\0');
        return image;
    };
    // The most records a file can hold and still be read to its end: each record adds four
    // bytes to the bound and takes `variables` from it.
    const qint64 fixedSize = image(0, 0).bytes().size();
    const int lastRead = int((fixedSize + kDecodeMargin) / (variables - 4));

    const struct
    {
        const char *what;
        int records;
        int extraBytes;
        bool stops;
    } cases[] = {
        { "12000 records, far past the bound", 12000, 0, true },
        { "the bound falls on the end of the file", lastRead, 0, false },
        { "the bound leaves part of a record", lastRead, 2, false },
        { "the bound leaves one whole record", lastRead + 1, 0, true },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("overlapping.ibt"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = image(c.records, c.extraBytes).bytes();
        const qint64 stopAt = (bytes.size() + kDecodeMargin) / variables;
        ASSERT_EQ(stopAt < c.records, c.stops) << "the row misses the condition it is named for";
        ASSERT_TRUE(IbtTest::writeFile(path, bytes));
        const Outcome out = importFile(path);
        expectEnd(out, {});
        expectStop(out, c.stops ? stopAt : -1);
    }
}

} // namespace
