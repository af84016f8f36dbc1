// Real recordings: the road runs through without error, and blocks, descriptors, records
// and session descriptions decode to what an independent reading of the bytes gives.
#include "ibttestsupport.h"
#include "plugins/ibt/ibtfilereader.h"
#include "plugins/ibt/irtelemetryreader.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The numbers each file must yield. records counts the successful nextRecord() calls, numVars and
// bufLen are compared with the header, and playerIdx is both the expected DriverCarIdx and the
// index handed to sample() and driverName().
struct Recording
{
    const char *file;
    int records;
    int numVars;
    int bufLen;
    int playerIdx;
};

// Three rows have the player at index 0, so only the Sebring row, with index 4, can show a lookup
// that ignores the index. With an odd bufLen such as 1051, neighbouring records start at offsets
// of different parity, so a multi-byte field cannot be aligned in both.
const Recording kRecordings[] = {
    { "short-test-session.ibt", 390, 276, 1072, 0 },
    { "tsukuba-two-laps.ibt", 3429, 270, 1051, 0 },
    { "sebring-hosted-practice.ibt", 2683, 285, 1099, 4 },
    { "redbullring-pit-exit.ibt", 3371, 267, 1039, 0 },
};

class RealRecordings : public ::testing::Test
{
protected:
    // GTEST_SKIP in SetUp() also keeps the test body from running, so a machine without the
    // recordings reports skipped tests instead of failures to open files.
    void SetUp() override
    {
        if (!IbtTest::realDataPresent())
            GTEST_SKIP() << "no shared test data at " LAPVANE_SHARED_DATA;
    }
};

// The player's UserName read from the raw session text: the Drivers entry whose first
// line names the car index, then its UserName line.
QString rawUserName(const QString &path, int carIdx)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + 16);
    const qint32 offset = qFromLittleEndian<qint32>(bytes.constData() + 20);
    // The pointer overload of fromLatin1 reads up to the first NUL, so zero bytes that may follow
    // the text inside its block never reach the pattern.
    const QString text = QString::fromLatin1(bytes.mid(offset, length).constData());
    // The newline after the index keeps 4 from matching an entry for 40. The lazy group only steps
    // over lines indented by three spaces, and the next entry opens with " - ", so the UserName
    // found belongs to the wanted car. Without a match captured(1) is an empty string.
    const QRegularExpression entry(
        QStringLiteral("\n - CarIdx: %1\n(?:   [^\n]*\n)*?   UserName: ([^\n]*)\n").arg(carIdx));
    return entry.match(text).captured(1);
}

TEST_F(RealRecordings, ImportWithoutError)
{
    const char *const files[] = { "short-test-session.ibt", "tsukuba-two-laps.ibt",
        "sebring-hosted-practice.ibt", "redbullring-pit-exit.ibt" };
    // One plugin instance imports all four files in turn. The check for exactly three messages
    // after every import therefore also requires that the messages of the import before are gone.
    IbtTest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.plugin) << plugin.errorString().toStdString();
    for (const char *name : files) {
        SCOPED_TRACE(name);
        const auto laps = plugin.import(IbtTest::realFile(name));
        ASSERT_EQ(plugin.messages.size(), 3);
        for (const IbtTest::Message &m : plugin.messages)
            EXPECT_EQ(m.level, 0) << m.text.toStdString();
        // The last message must state the same lap count as the returned list. The text is
        // compared literally, so rewording it in the plugin means changing it here too.
        EXPECT_TRUE(
            plugin.messages[2].text.endsWith(" ms; Laps readed " + QString::number(laps.size())));
    }
}

TEST_F(RealRecordings, BlocksAndSessionDescriptions)
{
    for (const Recording &r : kRecordings) {
        SCOPED_TRACE(r.file);
        const QString path = IbtTest::realFile(r.file);
        IbtFileReader file;
        iRTelemetryReader reader;
        std::vector<char> text;
        ASSERT_TRUE(file.open(path));
        ASSERT_TRUE(file.readHeader());
        ASSERT_TRUE(file.readSubHeader());
        ASSERT_TRUE(file.readSessionInfo(text));
        ASSERT_TRUE(file.readDescriptors());
        EXPECT_EQ(file.header().numVars, r.numVars);
        EXPECT_EQ(file.header().bufLen, r.bufLen);

        // The description has to be set before updateCarList(), and both come before the first
        // record is decoded; the other tests keep this order.
        reader.setYaml(text.data());
        reader.updateCarList();
        EXPECT_EQ(reader.replayMode, 0);
        EXPECT_EQ(reader.pathValue("DriverInfo/DriverCarIdx"), QString::number(r.playerIdx));
        EXPECT_EQ(reader.myCarIdx(), r.playerIdx);
        const QString userName = rawUserName(path, r.playerIdx);
        // Without this check a failed pattern match and an empty driverName() would compare equal,
        // and the next line would pass without having compared a name.
        EXPECT_FALSE(userName.isEmpty());
        EXPECT_EQ(reader.driverName(r.playerIdx), userName);
        EXPECT_FALSE(reader.pathValue("SessionInfo/Sessions/0/SessionType").isEmpty());

        int records = 0;
        int unaligned = 0;
        ASSERT_TRUE(file.startRecords());
        while (file.nextRecord()) {
            // Only the first record is decoded, which is enough to fill varNames and the sample
            // for the checks below. The remaining records are just counted until nextRecord()
            // returns false.
            if (records == 0) {
                reader.prepareTick();
                reader.getRawData(&file.header(), file.descriptors(), file.record());
            }
            ++records;
        }
        EXPECT_EQ(records, r.records);
        for (int i = 0; i < file.header().numVars; ++i) {
            const irsdk_varHeader &d = file.descriptors()[i];
            // Type 5 takes 8 bytes, types 2 to 4 take 4, and types 0 and 1 take one. A type 4
            // variable at offset 5 gives 5 % 4 = 1 and is counted; one-byte types never are.
            const int width = d.type == 5 ? 8 : (d.type >= 2 ? 4 : 1);
            unaligned += d.offset % width != 0;
        }
        EXPECT_GT(unaligned, 0); // real records are packed
        EXPECT_EQ(reader.varNames.size(), r.numVars);
        // The sample is keyed by lower-cased name, so two variables that differ only in case would
        // share an entry and leave the map smaller than numVars.
        EXPECT_EQ(reader.sample(r.playerIdx).values.size(), r.numVars); // no name collisions
    }
}

TEST_F(RealRecordings, KnownDescriptorsAndRecordValues)
{
    IbtFileReader file;
    iRTelemetryReader reader;
    std::vector<char> text;
    ASSERT_TRUE(file.open(IbtTest::realFile("short-test-session.ibt")));
    ASSERT_TRUE(file.readHeader() && file.readSubHeader() && file.readSessionInfo(text)
        && file.readDescriptors() && file.startRecords());
    EXPECT_EQ(text.size(), 13876u);
    reader.setYaml(text.data());
    reader.updateCarList();
    // The loop ends after record index 100, the 101st read. Each record is decoded into the same
    // reader, so the values checked below have also survived a hundred refills.
    for (int i = 0; i <= 100; ++i) {
        ASSERT_TRUE(file.nextRecord());
        reader.prepareTick();
        reader.getRawData(&file.header(), file.descriptors(), file.record());
    }

    // index is the variable's position among the file's descriptors, which is also its key in
    // varNames and varUnits, while name is the lower-cased key of the sample.
    struct Variable
    {
        const char *name;
        int index;
        int type;
        const char *unit;
    };
    const Variable variables[] = {
        { "sessiontime", 0, int(QMetaType::Double), "s" },
        { "sessiontick", 1, int(QMetaType::Int), "" },
        { "sessionflags", 5, int(QMetaType::Int), "irsdk_Flags" },
        { "onpitroad", 49, int(QMetaType::Bool), "" },
        { "lap", 56, int(QMetaType::Int), "" },
        { "lapdistpct", 59, int(QMetaType::Float), "%" },
        { "lapcurrentlaptime", 63, int(QMetaType::Float), "s" },
        { "speed", 83, int(QMetaType::Float), "m/s" },
    };
    const Lapvane::SDK::Sample &sample = reader.sample(0);
    for (const Variable &v : variables) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(reader.varNames.value(v.index), QString::fromLatin1(v.name));
        EXPECT_EQ(reader.varUnits.value(v.index), QString::fromLatin1(v.unit));
        EXPECT_EQ(int(sample.value(v.name).type()), v.type);
        EXPECT_EQ(sample.value(v.name).unit(), QString::fromLatin1(v.unit));
    }
    // Record 100, read independently from the file's bytes.
    EXPECT_EQ(sample.value("sessiontime").toDouble(), 933.6666673019291);
    EXPECT_EQ(sample.value("lap").toInt(), 9);
    EXPECT_EQ(sample.value("lapdistpct").toFloat(), 0.05521935597062111f);
    EXPECT_TRUE(sample.value("onpitroad").toBool()); // the car sits in its pit stall

    EXPECT_EQ(
        reader.pathValue("SessionInfo/Sessions/0/SessionType"), QStringLiteral("Offline Testing"));
    EXPECT_EQ(reader.pathValue("CarSetup/Chassis/Rear/FuelLevel"), QStringLiteral("45 Kg"));
    EXPECT_TRUE(reader.pathSub("CarSetup/TiresAero/AeroCalculator"));
}

// Every variable of a few records, decoded here straight from the file's bytes.
TEST_F(RealRecordings, EveryVariableMatchesAnIndependentDecoding)
{
    for (const Recording &r : kRecordings) {
        SCOPED_TRACE(r.file);
        QFile raw(IbtTest::realFile(r.file));
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        const char *base = bytes.constData();
        // qFromLittleEndian on a pointer copes with any alignment, which the packed fields need.
        const auto int32At = [base](qint64 at) { return qFromLittleEndian<qint32>(base + at); };
        // The header positions are written out by hand instead of going through irsdk_header, so a
        // wrong member order in that struct cannot cancel itself out in the comparison.
        const qint32 numVars = int32At(24);
        const qint32 varOffset = int32At(28);
        const qint32 bufLen = int32At(36);
        const qint32 bufOffset = int32At(52);

        IbtFileReader file;
        iRTelemetryReader reader;
        std::vector<char> text;
        ASSERT_TRUE(file.open(raw.fileName()));
        ASSERT_TRUE(file.readHeader() && file.readSubHeader() && file.readSessionInfo(text)
            && file.readDescriptors() && file.startRecords());
        reader.setYaml(text.data());
        reader.updateCarList();
        // First, second, middle and last record; for 3429 records these are 0, 1, 1714 and 3428.
        // The records between are still read, since nextRecord() only moves one step at a time,
        // but they are not decoded.
        const QList<int> probes = { 0, 1, r.records / 2, r.records - 1 };
        for (int record = 0; record < r.records; ++record) {
            ASSERT_TRUE(file.nextRecord());
            if (!probes.contains(record))
                continue;
            reader.prepareTick();
            reader.getRawData(&file.header(), file.descriptors(), file.record());
            const Lapvane::SDK::Sample &sample = reader.sample(r.playerIdx);
            const char *rec = base + bufOffset + qint64(record) * bufLen;
            for (int i = 0; i < numVars; ++i) {
                // A descriptor takes 144 bytes: type at 0, offset at 4, count at 8, name at 16 and
                // unit at 112.
                const char *d = base + varOffset + 144 * i;
                const qint32 type = qFromLittleEndian<qint32>(d);
                const qint32 offset = qFromLittleEndian<qint32>(d + 4);
                const qint32 count = type == 0 ? 1 : qFromLittleEndian<qint32>(d + 8);
                const QString name = QString::fromUtf8(d + 16).toLower();
                const int width = type == 5 ? 8 : (type >= 2 ? 4 : 1);
                // For an array the last element is the expected value: six floats put it (6 - 1) *
                // 4 = 20 bytes after the variable's offset. Type 0 has its count forced to 1
                // above, so its first byte is taken.
                const char *p = rec + offset + (count - 1) * width;
                SCOPED_TRACE(name.toStdString() + " in record " + std::to_string(record));
                const QVariant value = sample.value(name);
                switch (type) {
                case 0:
                    // The cast fixes the sign on platforms where plain char is unsigned: byte 0xFF
                    // must read as -1, not 255.
                    EXPECT_EQ(value.toInt(), int(static_cast<signed char>(*p)));
                    break;
                case 1:
                    EXPECT_EQ(value.toBool(), *p != 0);
                    break;
                case 2:
                case 3:
                    EXPECT_EQ(value.toInt(), qFromLittleEndian<qint32>(p));
                    break;
                case 4: {
                    const float expected = qFromLittleEndian<float>(p);
                    // NaN is unequal even to itself, so a NaN stored in the file needs the second
                    // condition.
                    EXPECT_TRUE(value.toFloat() == expected || std::isnan(expected));
                    break;
                }
                case 5: {
                    const double expected = qFromLittleEndian<double>(p);
                    EXPECT_TRUE(value.toDouble() == expected || std::isnan(expected));
                    break;
                }
                default:
                    ADD_FAILURE() << "unexpected type " << type;
                }
                EXPECT_EQ(sample.value(name).unit(), QString::fromUtf8(d + 112));
            }
        }
    }
}

TEST_F(RealRecordings, HostedSessionNumbers)
{
    IbtFileReader file;
    iRTelemetryReader reader;
    std::vector<char> text;
    ASSERT_TRUE(file.open(IbtTest::realFile("sebring-hosted-practice.ibt")));
    ASSERT_TRUE(file.readHeader() && file.readSubHeader() && file.readSessionInfo(text));
    reader.setYaml(text.data());
    reader.updateCarList();
    // The laps test expects these digits strung together in the session's QUuid: 292615200
    // followed by 81394102 gives the ending 0002-9261-520081394102.
    EXPECT_EQ(reader.pathValue("WeekendInfo/SessionID"), QStringLiteral("292615200"));
    EXPECT_EQ(reader.pathValue("WeekendInfo/SubSessionID"), QStringLiteral("81394102"));
    // Asserted first because the next line dereferences the returned pointer.
    ASSERT_TRUE(reader.pathSub("DriverInfo/Drivers"));
    EXPECT_GE(reader.pathSub("DriverInfo/Drivers")->subTreesKeys().size(), 11);
}

} // namespace
