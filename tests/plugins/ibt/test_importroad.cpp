// The import road through the plug-in loaded in this process: messages, failures, results.
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using IbtTest::IbtImage;
using IbtTest::IbtWriter;
using IbtTest::kDescriptorError;
using IbtTest::kHeaderError;
using IbtTest::kSessionError;
using IbtTest::kSubHeaderError;
using IbtTest::prefixed;
using Lapvane::SDK::LapType;

namespace {

// A small well-formed recording: the player's car on track for `records` ticks of one lap.
IbtWriter drivingWriter(int records, const QByteArray &session = IbtTest::sessionDescription())
{
    // Record i is i sixtieths of a second into the recording. With 120 records the last one has i
    // = 119: tick 219, time about 11.98 s and LapDistPct 0.219. Lap stays 1 throughout, so the
    // data contains no lap change.
    IbtWriter w;
    const int tick = w.addVariable("SessionTick", int(IbtVarType::Int));
    const int time = w.addVariable("SessionTime", int(IbtVarType::Double), 1, "s");
    const int onTrack = w.addVariable("IsOnTrack", int(IbtVarType::Bool));
    const int lap = w.addVariable("Lap", int(IbtVarType::Int));
    const int pct = w.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
    const int lapTime = w.addVariable("LapCurrentLapTime", int(IbtVarType::Float), 1, "s");
    const int speed = w.addVariable("Speed", int(IbtVarType::Float), 1, "m/s");
    w.setSessionInfo(session);
    for (int i = 0; i < records; ++i) {
        const int r = w.addRecord();
        w.setValue(r, tick, 100 + i);
        w.setValue(r, time, 10.0 + i / 60.0);
        w.setValue(r, onTrack, 1);
        w.setValue(r, lap, 1);
        // A fraction of the lap in spite of the "%" unit: 0.1 is a tenth of the way round. The
        // recording therefore starts in mid-lap, which fits the lap time starting at 5 s.
        w.setValue(r, pct, 0.1 + 0.001 * i);
        w.setValue(r, lapTime, 5.0 + i / 60.0);
        w.setValue(r, speed, 40.0);
    }
    return w;
}

// Tests write a recording, import it through the loaded plug-in and then compare the collected
// messages and the returned laps. An import that ends either way leaves three messages: the file,
// the format, and then an error at level -2 or a closing line at level 0. The checks index that
// list from the start, so it must hold the messages of one import only. LoadedPlugin::import is
// called repeatedly without clearing, and the checks rely on it beginning with an empty list.
class ImportRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // plug-in pointer without checking it.
        ASSERT_TRUE(plugin.plugin) << plugin.errorString().toStdString();
    }

    QString write(const QByteArray &bytes, const char *name = "recording.ibt")
    {
        // With the default name, repeated calls in one test write to the same path.
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(IbtTest::writeFile(path, bytes));
        return path;
    }

    // Every message carries the plug-in's prefix; returns the texts without it.
    QStringList texts() const
    {
        QStringList out;
        for (const IbtTest::Message &m : plugin.messages) {
            // prefixed() of an empty string is the bare prefix, which gives both the text to look
            // for and the length to cut off.
            EXPECT_TRUE(m.text.startsWith(prefixed(QString()))) << m.text.toStdString();
            out << m.text.mid(prefixed(QString()).size());
        }
        return out;
    }

    void expectOpening(const QString &path, const QString &format)
    {
        // Guards the two index accesses below when the import stopped early.
        ASSERT_GE(plugin.messages.size(), 2);
        EXPECT_EQ(plugin.messages[0].text, prefixed("Importing file " + path + " ..."));
        EXPECT_EQ(plugin.messages[0].level, 0);
        EXPECT_EQ(plugin.messages[1].text, prefixed("Using format " + format));
        EXPECT_EQ(plugin.messages[1].level, 0);
    }

    // The road ended with exactly one error message after the two opening ones.
    void expectFailure(const QString &path, const QString &error)
    {
        expectOpening(path, IbtTest::ibtFormat());
        // A fatal failure in expectOpening returns from that helper alone, so the size is checked
        // again before messages[2] is read.
        ASSERT_EQ(plugin.messages.size(), 3) << texts().join(" | ").toStdString();
        EXPECT_EQ(plugin.messages[2].text, prefixed(error));
        EXPECT_EQ(plugin.messages[2].level, -2);
    }

    // The road ended normally: the opening messages and the closing one, no error.
    void expectClosing(const QString &path, int laps)
    {
        expectOpening(path, IbtTest::ibtFormat());
        ASSERT_EQ(plugin.messages.size(), 3) << texts().join(" | ").toStdString();
        // The duration varies from run to run and is matched as digits. The end anchor makes the
        // lap count exact: an expected 1 does not match 12.
        const QRegularExpression closing(QRegularExpression::escape(prefixed("Done in "))
            + "\\d+ ms; Laps readed " + QString::number(laps) + "$");
        EXPECT_TRUE(closing.match(plugin.messages[2].text).hasMatch())
            << plugin.messages[2].text.toStdString();
        EXPECT_EQ(plugin.messages[2].level, 0);
    }

    QTemporaryDir dir;
    // The laps returned by an import are locals of the test bodies, so they are released before
    // this member is destroyed.
    IbtTest::LoadedPlugin plugin;
};

TEST_F(ImportRoad, FormatIsComparedExactly)
{
    const QString missing = dir.filePath("missing.ibt");
    // A lower-case letter, an upper-case extension, a trailing space and a null string are each
    // refused. The null string is passed by address, so it counts as a given format, unlike a null
    // pointer, which selects the default. The file doesn't exist, which shows that the format is
    // checked first.
    for (const QString &format : { QStringLiteral("iracing binary telemetry (*.ibt)"),
             QStringLiteral("iRacing binary telemetry (*.IBT)"),
             QStringLiteral("iRacing binary telemetry (*.ibt) "), QString() }) {
        SCOPED_TRACE(format.toStdString());
        EXPECT_TRUE(plugin.import(missing, &format).isEmpty());
        expectOpening(missing, format);
        ASSERT_EQ(texts(),
            (QStringList { "Importing file " + missing + " ...", "Using format " + format,
                "Unknown format" }));
        EXPECT_EQ(plugin.messages[2].level, -2);
    }
}

TEST_F(ImportRoad, MissingFile)
{
    const QString missing = dir.filePath("no such file.ibt");
    EXPECT_TRUE(plugin.import(missing).isEmpty());
    expectFailure(missing, "Can't open file " + missing);
}

TEST_F(ImportRoad, DirectoryInsteadOfFile)
{
    // Only the error level is checked here, not the wording of the message.
    EXPECT_TRUE(plugin.import(dir.path()).isEmpty());
    ASSERT_EQ(plugin.messages.size(), 3);
    EXPECT_EQ(plugin.messages[2].level, -2);
}

TEST_F(ImportRoad, NoRecordsEndsNormallyWithZeroLaps)
{
    // A file with complete headers and no records is a normal import, not a failure.
    const QString path = write(drivingWriter(0).bytes());
    EXPECT_TRUE(plugin.import(path).isEmpty());
    expectClosing(path, 0);
}

TEST_F(ImportRoad, LapsCarrySourceAndPluginName)
{
    const QString path = write(drivingWriter(120).bytes());
    const auto laps = plugin.import(path, nullptr);
    // Ties the number in the closing message to the list actually returned.
    expectClosing(path, laps.size());
    ASSERT_FALSE(laps.isEmpty());
    for (const auto &lap : laps) {
        EXPECT_EQ(lap->source(), QStringLiteral("iRacing"));
        EXPECT_EQ(lap->pluginName(), QStringLiteral("Lapvane iRacing ibt import plugin"));
        EXPECT_FALSE(lap->isEmpty());
    }
    // The file ends inside the lap: it comes last, not completed.
    EXPECT_FALSE(laps.last()->isCompleted());
}

TEST_F(ImportRoad, NoPlayerCarGivesNoLaps)
{
    QByteArray session = IbtTest::sessionDescription();
    // The line must match the session description to the letter, with its leading space and
    // newline. Otherwise replace() changes nothing and the recording keeps its player car.
    session.replace(" DriverCarIdx: 0\n", "");
    const QString path = write(drivingWriter(120, session).bytes());
    EXPECT_TRUE(plugin.import(path).isEmpty());
    expectClosing(path, 0);
}

// One row of the table in CorruptHeaders. The edit is applied first and the cut afterwards, so a
// row could use both.
struct CorruptCase
{
    const char *what;
    // Changes the well-formed image; `size` is the size of the file it would give.
    std::function<void(IbtImage &, qint64 size)> edit;
    QString error; // empty: the import ends normally with 0 laps
    // The default is -1 because 0 is a real cut: it produces the empty file.
    int keepBytes = -1; // when >= 0, the file is cut to this many bytes
};

TEST_F(ImportRoad, CorruptHeaders)
{
    const auto none = [](IbtImage &, qint64) {};
    // The header takes 112 bytes and the sub-header 32. So 111 bytes fall one short of the header,
    // 130 end inside the sub-header, and 144 hold both and nothing more. That last row loses the
    // descriptors as well but expects the session error, which fixes the order of the checks:
    // session description before descriptors. Bad bufLen or bufOffset values are no error at all;
    // the import closes normally.
    const CorruptCase cases[] = {
        { "empty file", none, kHeaderError, 0 },
        { "100 bytes", none, kHeaderError, 100 },
        { "111 bytes", none, kHeaderError, 111 },
        { "130 bytes", none, kSubHeaderError, 130 },
        { "header and sub-header only", none, kSessionError, 144 },
        { "sessionInfoLen 0", [](IbtImage &i, qint64) { i.header.sessionInfoLen = 0; },
            kSessionError },
        { "sessionInfoLen -1", [](IbtImage &i, qint64) { i.header.sessionInfoLen = -1; },
            kSessionError },
        { "sessionInfoLen INT_MAX", [](IbtImage &i, qint64) { i.header.sessionInfoLen = INT_MAX; },
            kSessionError },
        { "sessionInfoOffset -1", [](IbtImage &i, qint64) { i.header.sessionInfoOffset = -1; },
            kSessionError },
        { "sessionInfoOffset INT_MIN",
            [](IbtImage &i, qint64) { i.header.sessionInfoOffset = INT_MIN; }, kSessionError },
        { "sessionInfoOffset past the end",
            [](IbtImage &i, qint64 size) { i.header.sessionInfoOffset = int(size) + 1; },
            kSessionError },
        { "session description one byte past the end",
            [](IbtImage &i, qint64 size) {
                // Puts the end of the block at size + 1. With a file of 1000 bytes and a length of
                // 200 the offset is 801, and 801 + 200 = 1001.
                i.header.sessionInfoOffset = int(size) - i.header.sessionInfoLen + 1;
            },
            kSessionError },
        { "numVars -1", [](IbtImage &i, qint64) { i.header.numVars = -1; }, kDescriptorError },
        { "numVars INT_MAX", [](IbtImage &i, qint64) { i.header.numVars = INT_MAX; },
            kDescriptorError },
        { "numVars beyond the file", [](IbtImage &i, qint64) { i.header.numVars += 400; },
            kDescriptorError },
        { "varHeaderOffset -144", [](IbtImage &i, qint64) { i.header.varHeaderOffset = -144; },
            kDescriptorError },
        { "varHeaderOffset past the end",
            [](IbtImage &i, qint64 size) { i.header.varHeaderOffset = int(size) + 1; },
            kDescriptorError },
        { "descriptors one byte past the end",
            [](IbtImage &i, qint64 size) {
                // A descriptor takes 144 bytes, so the seven of drivingWriter need 1008. Starting
                // 1007 bytes before the end, the last one runs a single byte over.
                i.header.varHeaderOffset = int(size) - 144 * i.header.numVars + 1;
            },
            kDescriptorError },
        { "numVars 0 at the end of the file",
            [](IbtImage &i, qint64 size) {
                // Zero descriptors at the very end of the file form an empty block that still lies
                // within it, so this is accepted, while an offset one byte further on is refused.
                i.header.numVars = 0;
                i.header.varHeaderOffset = int(size);
            },
            QString() },
        { "bufLen 0", [](IbtImage &i, qint64) { i.header.bufLen = 0; }, QString() },
        { "bufLen -1", [](IbtImage &i, qint64) { i.header.bufLen = -1; }, QString() },
        { "bufLen INT_MAX", [](IbtImage &i, qint64) { i.header.bufLen = INT_MAX; }, QString() },
        { "bufOffset -1", [](IbtImage &i, qint64) { i.header.varBuf[0].bufOffset = -1; },
            QString() },
        { "bufOffset INT_MAX", [](IbtImage &i, qint64) { i.header.varBuf[0].bufOffset = INT_MAX; },
            QString() },
        { "descriptors reaching outside the record",
            [](IbtImage &i, qint64) {
                // Adding a value's 4 bytes to this offset, or multiplying this count by 4, exceeds
                // a 32-bit int. Bounds checks on descriptors have to cope with both, and the
                // import must still end normally.
                for (irsdk_varHeader &d : i.descriptors) {
                    d.offset = INT_MAX - 2;
                    d.count = INT_MAX;
                }
            },
            QString() },
        { "descriptors of unknown types",
            [](IbtImage &i, qint64) {
                for (irsdk_varHeader &d : i.descriptors)
                    d.type = 77;
            },
            QString() },
    };
    for (const CorruptCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no edit carries over to the next.
        IbtImage image = drivingWriter(30).image();
        // The size is that of the intact file, which the rows use to place offsets at or just past
        // its end.
        c.edit(image, image.bytes().size());
        QByteArray bytes = image.bytes();
        // Cuts the finished bytes and leaves the header values as they were, so they still
        // describe the full file.
        if (c.keepBytes >= 0)
            bytes.truncate(c.keepBytes);
        const QString path = write(bytes);
        const auto laps = plugin.import(path);
        if (c.error.isEmpty()) {
            expectClosing(path, laps.size());
        } else {
            EXPECT_TRUE(laps.isEmpty());
            expectFailure(path, c.error);
        }
    }
}

TEST_F(ImportRoad, NotAnIbtFile)
{
    if (!IbtTest::realDataPresent())
        GTEST_SKIP() << "no shared test data at " LAPVANE_SHARED_DATA;
    const QString path = IbtTest::realFile("not-an-ibt.ibt");
    EXPECT_TRUE(plugin.import(path).isEmpty());
    // The session error means that this file gets past the header and sub-header steps; its
    // content is first refused at the session description.
    expectFailure(path, kSessionError);
}

TEST_F(ImportRoad, OptionsAreNotRead)
{
    const QString path = write(drivingWriter(120).bytes());
    const auto reference = plugin.import(path);
    // The next import calls the plug-in object directly and not through the LoadedPlugin helper,
    // so the messages of the reference import are removed here. Otherwise expectClosing would find
    // six instead of three.
    plugin.messages.clear();
    // The "format" entry contradicts the format argument, so an import that took notice of it
    // would not give the same laps.
    const QMap<QString, QVariant> options { { "format", "csv" }, { "player", 3 } };
    const auto laps = plugin.plugin->import(path, IbtTest::ibtFormat(), options);
    // The recording's one lap with all its records: an out lap the file's end leaves open.
    ASSERT_EQ(laps.size(), 1);
    // One sample per record: none of the 120 is dropped at the start or the end.
    EXPECT_EQ(laps[0]->size(), 120);
    EXPECT_EQ(laps[0]->lapType(), LapType::OutLap);
    EXPECT_FALSE(laps[0]->isCompleted());
    IbtTest::expectSameLaps(laps, reference);
    expectClosing(path, 1);
}

} // namespace
