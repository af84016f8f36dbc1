// The block reader: bounds taken from the header, records cut at the end of the file.
#include "ibt/ibtwriter.h"
#include "plugins/ibt/ibtfilereader.h"

#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using IbtTest::IbtImage;
using IbtTest::IbtWriter;

namespace {

// Each test builds an image with IbtWriter, may edit its header or records, and passes the bytes
// to openBytes, which writes them to a temporary file and reads header, sub-header, session text
// and descriptors in that order. Records come last: startRecords once, then nextRecord until it
// returns false. A record area that can't be used doesn't make openBytes fail; it shows only as a
// count of zero.
class FileReader : public ::testing::Test
{
protected:
    // Writes the bytes and opens them; every block up to the descriptors must read.
    void openBytes(const QByteArray &bytes)
    {
        // A failed ASSERT returns from this helper only; the calling test body goes on.
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("file.ibt");
        ASSERT_TRUE(IbtTest::writeFile(path, bytes));
        ASSERT_TRUE(reader.open(path));
        ASSERT_TRUE(reader.readHeader());
        ASSERT_TRUE(reader.readSubHeader());
        ASSERT_TRUE(reader.readSessionInfo(text));
        ASSERT_TRUE(reader.readDescriptors());
    }

    int countRecords()
    {
        // Zero covers both a startRecords that refuses and a first nextRecord that finds nothing.
        int records = 0;
        if (reader.startRecords()) {
            while (reader.nextRecord())
                ++records;
        }
        return records;
    }

    static IbtWriter writerWithRecords(int count)
    {
        IbtWriter w;
        w.addVariable("Lap", int(IbtVarType::Int));
        w.addVariable("Gear", int(IbtVarType::Char));
        w.setSessionInfo("---\nWeekendInfo:\n SimMode: full\n...\n");
        // Lap counts from 1, so a zeroed buffer can't pass for the first record.
        for (int i = 0; i < count; ++i)
            w.setValue(w.addRecord(), 0, i + 1);
        return w;
    }

    QTemporaryDir dir;
    IbtFileReader reader;
    std::vector<char> text;
};

TEST_F(FileReader, TwoAndAHalfRecordsGiveTwo)
{
    // A record is 5 bytes: 4 for Lap, 1 for Gear. Three make 15; less 2 that is 13, which holds
    // two whole records and 3 bytes over.
    IbtImage image = writerWithRecords(3).image();
    image.records.chop(2); // the last record is cut short
    openBytes(image.bytes());
    ASSERT_TRUE(reader.startRecords());
    ASSERT_TRUE(reader.nextRecord());
    int lap = 0;
    std::memcpy(&lap, reader.record(), 4);
    EXPECT_EQ(lap, 1);
    ASSERT_TRUE(reader.nextRecord());
    std::memcpy(&lap, reader.record(), 4);
    EXPECT_EQ(lap, 2);
    EXPECT_FALSE(reader.nextRecord());
}

TEST_F(FileReader, BlocksReadAsWritten)
{
    const IbtWriter w = writerWithRecords(1);
    openBytes(w.bytes());
    EXPECT_EQ(reader.header().numVars, 2);
    EXPECT_EQ(reader.header().bufLen, 5);
    EXPECT_STREQ(reader.descriptors()[1].name, "Gear");
    EXPECT_EQ(reader.descriptors()[1].offset, 4);
    EXPECT_STREQ(text.data(), "---\nWeekendInfo:\n SimMode: full\n...\n");
    EXPECT_EQ(countRecords(), 1);
}

TEST_F(FileReader, SessionInfoLosesItsLastByte)
{
    IbtWriter w = writerWithRecords(0);
    // The block is 14 bytes, newline included. The reader ends the text with a zero in place of
    // the last byte, so 13 characters and the zero give the size of 14.
    w.setSessionInfoBlock("---\nA: 1\nB: 2\n");
    openBytes(w.bytes());
    EXPECT_STREQ(text.data(), "---\nA: 1\nB: 2");
    EXPECT_EQ(text.size(), 14u);
}

TEST_F(FileReader, RecordAreasThatYieldNothing)
{
    struct Case
    {
        const char *what;
        void (*edit)(irsdk_header &, qint64 fileSize);
        int records;
    };
    const Case cases[] = {
        { "as written", [](irsdk_header &, qint64) {}, 3 },
        { "bufLen 0", [](irsdk_header &h, qint64) { h.bufLen = 0; }, 0 },
        { "bufLen -5", [](irsdk_header &h, qint64) { h.bufLen = -5; }, 0 },
        { "bufLen above the file size",
            [](irsdk_header &h, qint64 size) { h.bufLen = int(size) + 1; }, 0 },
        { "bufLen of the whole file, offset 0",
            [](irsdk_header &h, qint64 size) {
                // From offset 0 a record as long as the file fits exactly once, so this is the
                // upper limit of a usable bufLen.
                h.bufLen = int(size);
                h.varBuf[0].bufOffset = 0;
            },
            1 },
        { "bufOffset negative", [](irsdk_header &h, qint64) { h.varBuf[0].bufOffset = -1; }, 0 },
        { "bufOffset past the end",
            [](irsdk_header &h, qint64 size) { h.varBuf[0].bufOffset = int(size) + 1; }, 0 },
        { "bufOffset at the end",
            [](irsdk_header &h, qint64 size) { h.varBuf[0].bufOffset = int(size); }, 0 },
        { "bufLen INT_MAX", [](irsdk_header &h, qint64) { h.bufLen = 0x7fffffff; }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        IbtImage image = writerWithRecords(3).image();
        // Taken before the edit, which touches header values only and so leaves the file length as
        // it is.
        const qint64 size = image.bytes().size();
        c.edit(image.header, size);
        openBytes(image.bytes());
        EXPECT_EQ(countRecords(), c.records);
    }
}

} // namespace
