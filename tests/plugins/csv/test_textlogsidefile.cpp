/*
 * Checks how an XML side file is turned into a session number and a session text, and how its path
 * follows from the CSV path. The table rows pass through readDocument, which feeds bytes from
 * memory to TextLogSideFile::read, and both fields are then compared. An entry counts in two
 * forms: Value "Event" with the text in Id, or Id "Session" with the text in Value. Recordings
 * from the shared data folder take the same read, and that test is skipped when the folder is
 * absent.
 */
#include "csv/moteccsvwriter.h"
#include "plugins/csv/textlogsidefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using Lapvane::SDK::Session;

namespace {

// Hands back just the filled object, so rows with malformed input are judged by what read left in
// its fields.
TextLogSideFile readDocument(const QByteArray &xml)
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    TextLogSideFile sideFile;
    sideFile.read(&buffer);
    return sideFile;
}

QByteArray markers(const QByteArray &elements)
{
    // The rows use different element names (Marker, M) at this place and expect the same outcome,
    // so an entry is recognised by its attributes.
    return "<?xml version=\"1.0\"?>\n<LDXFile><Layers><Layer>" + elements
        + "</Layer></Layers></LDXFile>\n";
}

} // namespace

TEST(TextLogSideFile, SessionTypeCases)
{
    const struct
    {
        const char *what;
        // A QByteArray can hold the binary row, which starts with a zero byte; its explicit length
        // of 6 keeps the bytes after that zero.
        QByteArray xml;
        // Number and text change separately: a known text sets both, an unknown one replaces the
        // text alone. After Race and then Sunday the number is still 5 while the text is "Sunday".
        int session;
        const char *sessionType;
    } cases[] = {
        { "event layout", markers("<Marker Id=\"Qualify\" Value=\"Event\"/>"), 2, "Qualify" },
        { "details layout", CsvTest::ldxDetails({ { "Session", "Qualify" } }), 2, "Qualify" },
        { "details layout, practice", CsvTest::ldxDetails({ { "Session", "Practice" } }), 1,
            "Practice" },
        { "lower case changes the text only", markers("<Marker Id=\"race\" Value=\"Event\"/>"), -1,
            "race" },
        { "lower case in the details layout", CsvTest::ldxDetails({ { "Session", "race" } }), -1,
            "race" },
        { "Practice then Race",
            markers("<M Id=\"Practice\" Value=\"Event\"/><M Id=\"Race\" Value=\"Event\"/>"), 5,
            "Race" },
        { "Race then an unknown text keeps the session",
            markers("<M Id=\"Race\" Value=\"Event\"/><M Id=\"Sunday\" Value=\"Event\"/>"), 5,
            "Sunday" },
        { "both layouts, the last one wins",
            CsvTest::ldxDetails({ { "Session", "Warmup" }, { "Offline testing", "Event" } }), 0,
            "Offline testing" },
        { "a Session marker is passed over", markers("<M Id=\"Race\" Value=\"Session\"/>"), -1,
            "" },
        { "the Id must be exactly Session", CsvTest::ldxDetails({ { "session", "Race" } }), -1,
            "" },
        { "other entries carry named values only",
            CsvTest::ldxDetails({ { "Venue", "Race" }, { "Event", "Race" } }), -1, "" },
        { "an element without Id", markers("<M Value=\"Event\"/>"), -1, "" },
        { "the document is cut off after an entry",
            "<?xml version=\"1.0\"?><LDXFile><Details><String Id=\"Warmup\" Value=\"Event\"/>"
            "<String Id=\"Race\" Val",
            3, "Warmup" },
        { "an error after an entry keeps it",
            "<a><b Id=\"Practice\" Value=\"Event\"/></c><d Id=\"Race\" Value=\"Event\"/></a>", 1,
            "Practice" },
        { "not XML", "this is no XML at all", -1, "" },
        { "empty", "", -1, "" },
        { "binary", QByteArray("\x00\xff\xfe<\x01>", 6), -1, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TextLogSideFile sideFile = readDocument(c.xml);
        EXPECT_EQ(int(sideFile.session), c.session);
        EXPECT_EQ(sideFile.sessionType, QString::fromUtf8(c.sessionType));
    }
}

TEST(TextLogSideFile, RealFiles)
{
    const QString dir = QStringLiteral(LAPVANE_SHARED_DATA "/csv");
    if (!QDir(dir).exists())
        GTEST_SKIP() << "the shared data folder " << dir.toStdString() << " is absent";
    const struct
    {
        const char *file;
        const char *sessionType;
    } cases[] = {
        // "Test" is no known session type.
        { "session-details.ldx", "Test" },
        { "markers-long-form.ldx", "" },
        { "markers-short-form.ldx", "" },
        { "broken.ldx", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(dir + QLatin1Char('/') + QLatin1String(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        TextLogSideFile sideFile;
        sideFile.read(&file);
        EXPECT_EQ(sideFile.session, Session::Undefined);
        EXPECT_EQ(sideFile.sessionType, QLatin1String(c.sessionType));
    }
}

TEST(TextLogSideFile, PathBesideTheCsvFile)
{
    // The name is cut at its first dot, so run.1.csv and run.csv share one side file.
    EXPECT_EQ(TextLogSideFile::pathFor("/data/run.1.csv"), "/data/run.ldx");
    EXPECT_EQ(TextLogSideFile::pathFor("/data/run.csv"), "/data/run.ldx");
    // A relative path comes back absolute, so the expected text is built from the current
    // directory at run time.
    EXPECT_EQ(TextLogSideFile::pathFor("rel/run.csv"), QDir::currentPath() + "/rel/run.ldx");
    EXPECT_EQ(TextLogSideFile::pathFor("run.csv"), QDir::currentPath() + "/run.ldx");
}
