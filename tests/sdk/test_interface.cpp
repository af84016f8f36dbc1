/*
 * Checks three things a host and its plugins rely on: the text and level a plugin message arrives
 * with, the signal layout of DataEmitter, and the names generateUniqueFileName proposes. Signals
 * are compared by position as well as by signature. The file name tests put real entries into a
 * temporary directory while the wanted path names another one, which shows that existence is
 * looked up in the given directory but the result keeps the directory of the wanted path.
 */
#include "sdk/plugininterfaceimport.h"
#include "sdk/uniquefilename.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMetaMethod>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Lapvane::SDK;

namespace {

// Smallest concrete plugin. Its plugin name and source name differ, so the message prefix reveals
// which of them is used.
class NamedPlugin : public PluginInterfaceImport
{
public:
    QString pluginName() const override { return "Test import plugin"; }
    QString sourceName() const override { return "Test"; }
    QString pluginVersion() const override { return "1"; }
    QStringList availableImportFormats() const override { return { "Test (*.t)" }; }
    QVector<QSharedPointer<Lap>> import(
        const QString &, const QString &, const QMap<QString, QVariant> &) override
    {
        return {};
    }
};

} // namespace

TEST(PluginInterface, MessagePrefixesNameAndPassesLevel)
{
    NamedPlugin plugin;
    QList<QPair<QString, int>> received;
    // A functor connected without a context object runs directly inside the emit, so the list is
    // filled by the time message() returns and no event loop is needed.
    QObject::connect(
        plugin.dataEmitter(), &DataEmitter::sendMessage, [&](const QString &text, int level) {
            received.append({ text, level });
        });
    plugin.message("", 0);
    plugin.message("Failed", -2);
    // Must be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(received.size(), 2);
    // The word "plugin" appears twice since the prefix adds it after the name, which already ends
    // with it. An empty text still sends the prefix with its trailing blank.
    EXPECT_EQ(received[0].first, "[Test import plugin plugin] ");
    EXPECT_EQ(received[0].second, 0);
    EXPECT_EQ(received[1].first, "[Test import plugin plugin] Failed");
    EXPECT_EQ(received[1].second, -2);
    EXPECT_EQ(plugin.dataEmitter()->parent(), nullptr);
}

TEST(DataEmitter, SignalsInBinaryOrder)
{
    const QMetaObject &meta = DataEmitter::staticMetaObject;
    EXPECT_STREQ(meta.className(), "Lapvane::SDK::DataEmitter");
    // The position in this array is the signal's index relative to the class. Inserting or
    // reordering a signal shifts the indexes after it and fails here, even if the signatures stay
    // the same.
    const char *expected[] = {
        "sendConnected()",
        "sendDisconnected()",
        "sendNotConnected()",
        "sendConnectivityAvailable(bool)",
        "sendTelemetryLap(QSharedPointer<Lapvane::SDK::Lap>)",
        "sendTelemetryLapHeader(Lapvane::SDK::LapHeader)",
        "sendCarListChanged(Lapvane::SDK::LivePluginInfo)",
        "sendSample(Lapvane::SDK::Sample)",
        "sendSamples(QVector<Lapvane::SDK::Sample>)",
        "sendSessionInfo(Lapvane::SDK::SessionInfo)",
        "sendMessage(QString,int)",
        "sendProgress(int)",
    };
    // methodOffset() leaves out what QObject contributes. The exact count also rules out further
    // slots or invokable methods in the class.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        EXPECT_EQ(method.methodType(), QMetaMethod::Signal);
        EXPECT_EQ(method.methodSignature(), QByteArray(expected[i]));
    }
    DataEmitter emitter(nullptr);
    EXPECT_EQ(emitter.qt_metacast(nullptr), nullptr);
    EXPECT_EQ(emitter.qt_metacast("Lapvane::SDK::DataEmitter"), &emitter);
    EXPECT_EQ(emitter.qt_metacast("QObject"), &emitter);
    EXPECT_EQ(emitter.qt_metacast("Other"), nullptr);
}

TEST(UniqueFileName, CandidatesInOrder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QDir dir(temp.path());
    // The name is cut at the first dot and the suffix taken after the last one, so "lap.data.csv"
    // becomes "lap" plus "csv" and "data" is dropped.
    const QString wanted = "/some/where/lap.data.csv";
    const auto touch = [&](const char *name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap.csv");
    // A name differing only in case does not take the wanted one.
    touch("LAP.csv");
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap.csv");
    touch("lap.csv");
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap_0.csv");
    touch("lap_0.csv");
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap_1.csv");
    // Without a directory or suffix the result still carries "./" in front and the dot at the end.
    EXPECT_EQ(generateUniqueFileName(&dir, "plain"), "./plain.");
}

// Whatever the directory holds at a name takes it, also entries a plain listing of files leaves
// out: a host writing to the returned path must not replace or write into any of them.
TEST(UniqueFileName, EveryKindOfEntryTakesTheName)
{
    enum class Kind
    {
        File,
        LinkToNowhere,
        Fifo
    };
    const struct
    {
        const char *what;
        Kind kind;
        const char *entry;
        const char *wanted;
        // For ".csv" the part before the dot is empty, so the first free candidate is "_0.csv".
        const char *expected;
    } cases[] = {
        { "hidden file", Kind::File, ".csv", "/out/.csv", "/out/_0.csv" },
        { "link to nowhere", Kind::LinkToNowhere, "lap.csv", "/out/lap.csv", "/out/lap_0.csv" },
        { "FIFO", Kind::Fifo, "lap.csv", "/out/lap.csv", "/out/lap_0.csv" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        QDir dir(temp.path());
        const QString entry = dir.filePath(c.entry);
        switch (c.kind) {
        case Kind::File: {
            QFile file(entry);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        case Kind::LinkToNowhere:
            // The target is never created. An existence check that follows links would report
            // nothing here, although the name is in use.
            ASSERT_TRUE(QFile::link(dir.filePath("absent"), entry));
            break;
        case Kind::Fifo:
            // Only the node is made. Nothing opens it, since opening one end of a FIFO normally
            // blocks until the other end is opened.
            ASSERT_EQ(mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
            break;
        }
        EXPECT_EQ(generateUniqueFileName(&dir, c.wanted).toStdString(), c.expected);
    }
}
