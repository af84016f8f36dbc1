/*
 * Loads the built text-log plug-in as a shared library and checks what a host gets from it: its
 * constants, the laps it returns and the messages it sends. The fixture's tests call the plug-in
 * in this process; a slot records each message with its level and delivering thread, and the tests
 * compare the whole list in order. The TextLogPluginHost tests instead start the lapvane-import
 * program, which prints laps as JSON on standard output and messages on standard error. Side files
 * matter throughout, because an .ldx next to the CSV supplies the session type.
 */
#include "csv/moteccsvwriter.h"
#include "csvtestsupport.h"
#include "sdk/plugininterfaceimport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using Lapvane::SDK::DataEmitter;
using Lapvane::SDK::PluginInterfaceImport;

namespace {

// No suffix here: QPluginLoader adds the one the platform uses. The tests that start the host
// program pass the full .so name.
const QString pluginFile = QStringLiteral(LAPVANE_PLUGIN_DIR "/libtextlog");
// Messages are compared as whole strings, so this text has to match to the letter, including the
// second "plugin" after a name that already ends in that word.
const QString prefix = QStringLiteral("[Motec's CSV import plugin plugin] ");

struct Received
{
    QString text;
    int level;
    // Compared by address only, to tell which thread ran the recording slot.
    QThread *thread;
};

// The plug-in as the host sees it: loaded by QPluginLoader, its messages recorded with the
// thread that delivered them.
class TextLogPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use plugin
        // without checking it again.
        ASSERT_TRUE(dir.isValid());
        // Loads the library on first use and returns its root object, or null with the reason in
        // errorString().
        QObject *instance = loader.instance();
        ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
        plugin = qobject_cast<PluginInterfaceImport *>(instance);
        ASSERT_NE(plugin, nullptr);
        // With no receiver object the connection is direct: the lambda runs in whichever thread
        // emits the signal. That is why currentThread() names the delivering thread, and why the
        // list needs a mutex.
        connection = QObject::connect(plugin->dataEmitter(), &DataEmitter::sendMessage,
            [this](const QString &text, int level) {
                QMutexLocker lock(&mutex);
                received.append({ text, level, QThread::currentThread() });
            });
    }
    // The plug-in object outlives the fixture, since destroying a QPluginLoader does not unload
    // the library. Without the disconnect, the next test's messages would also reach a lambda
    // holding a destroyed fixture.
    void TearDown() override { QObject::disconnect(connection); }

    // Takes a name without extension and gives both files the same base name, which is how the
    // reader pairs them. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QString writeSession(const QString &name, int laps)
    {
        CsvTest::SessionPlan plan;
        plan.venue = QStringLiteral("Spa");
        plan.laps = laps;
        plan.rowsPerLap = 30;
        const QString path = dir.filePath(name + ".csv");
        EXPECT_TRUE(CsvTest::writeFile(path, CsvTest::sessionBytes(plan)));
        EXPECT_TRUE(CsvTest::writeFile(
            dir.filePath(name + ".ldx"), CsvTest::ldxDetails({ { "Session", "Practice" } })));
        return path;
    }

    // Copies the texts under the lock, so it may also be called from a worker thread while
    // messages can still arrive.
    QStringList texts()
    {
        QMutexLocker lock(&mutex);
        QStringList list;
        for (const Received &r : received)
            list << r.text;
        return list;
    }

    QTemporaryDir dir;
    QPluginLoader loader { pluginFile };
    PluginInterfaceImport *plugin = nullptr;
    QMetaObject::Connection connection;
    QMutex mutex;
    QVector<Received> received;
};

} // namespace

TEST_F(TextLogPluginTest, MetadataAndConstants)
{
    const QJsonObject metaData = loader.metaData();
    EXPECT_EQ(metaData.value("IID").toString(), "vanetrack.PluginInterfaceImport/0.2");
    EXPECT_EQ(metaData.value("className").toString(), "TextLogPluginImport");
    QObject *instance = loader.instance();
    // A second loader for the same file hands out the same root object, so state in the plug-in is
    // shared by all its users in the process.
    EXPECT_EQ(QPluginLoader(pluginFile).instance(), instance);
    // qt_metacast returns void*, so these lines compare plain addresses: both interface names must
    // give the PluginInterfaceImport part of the object, while the class name gives the object
    // itself.
    EXPECT_EQ(instance->qt_metacast("Lapvane::SDK::PluginInterfaceImport"), plugin);
    EXPECT_EQ(instance->qt_metacast("vanetrack.PluginInterfaceImport/0.2"), plugin);
    EXPECT_EQ(instance->qt_metacast("TextLogPluginImport"), instance);
    EXPECT_EQ(plugin->pluginName(), "Motec's CSV import plugin");
    EXPECT_EQ(plugin->sourceName(), "MoTeC");
    EXPECT_EQ(plugin->pluginVersion(), "0.1");
    EXPECT_EQ(plugin->availableImportFormats(), QStringList({ "Comma separated text (*.csv)" }));
}

TEST_F(TextLogPluginTest, ImportRoad)
{
    const QString file = writeSession("road", 3);
    // The format is only echoed in a message and does not select anything: a known, a null and an
    // arbitrary one import the same three laps. The null one leaves "Using format " with nothing
    // after it.
    for (const QString &format :
        { QStringLiteral("Comma separated text (*.csv)"), QString(), QStringLiteral("anything") }) {
        SCOPED_TRACE(format.toStdString());
        // Starts each pass with an empty list, as the expected messages are those of one import.
        received.clear();
        const QMap<QString, QVariant> options { { "ignored", 1 } };
        const auto laps = plugin->import(file, format, options);
        ASSERT_EQ(laps.size(), 3);
        EXPECT_EQ(texts(),
            QStringList(
                { prefix + "Importing file " + file + " ...", prefix + "Using format " + format,
                    prefix + "Additional file " + dir.filePath("road.ldx")
                        + " found. Reading session info",
                    prefix + "Done; Laps readed 3" }));
        for (const Received &r : received) {
            EXPECT_EQ(r.level, 0);
            // The caller is on the plug-in object's own thread here, so nothing is queued and all
            // four messages have arrived when import() returns.
            EXPECT_EQ(r.thread, QThread::currentThread());
        }
        for (const auto &lap : laps) {
            EXPECT_EQ(lap->source(), "MoTeC");
            EXPECT_EQ(lap->pluginName(), "Motec's CSV import plugin");
            EXPECT_EQ(lap->trackName(), "Spa");
            // "Practice" in the side file becomes 1; the host test below gets 5 for "Race".
            EXPECT_EQ(int(lap->session()), 1);
        }
    }
}

TEST_F(TextLogPluginTest, MissingFile)
{
    // The opening and closing messages come even when the CSV does not exist, but no message about
    // a side file.
    const QString file = dir.filePath("missing.csv");
    EXPECT_TRUE(plugin->import(file, "f", {}).isEmpty());
    EXPECT_EQ(texts(),
        QStringList({ prefix + "Importing file " + file + " ...", prefix + "Using format f",
            prefix + "Done; Laps readed 0" }));
}

// Rows far too short for a wide name row: the reading stops at its work bound, and the plug-in
// says so as an error, with its prefix, before the closing message; the rows read are returned.
TEST_F(TextLogPluginTest, StoppedReadingIsAnError)
{
    // 3000 names against rows of one field: nearly all the work per row goes into columns the row
    // does not have.
    QStringList names;
    for (int k = 0; k < 3000; ++k)
        names << QStringLiteral("C%1").arg(k);
    // Lines 1-5: header, empty line, names, empty unit row, the skipped line; data from line 6.
    const QString file = dir.filePath("wide.csv");
    ASSERT_TRUE(CsvTest::writeFile(file,
        "Venue,Spa\n\n" + names.join(',').toUtf8() + "\n\n\n" + QByteArray("1\n").repeated(4000)));
    const auto laps = plugin->import(file, "f", {});
    ASSERT_EQ(laps.size(), 1);
    ASSERT_GT(laps.first()->size(), 0);
    ASSERT_LT(laps.first()->size(), 4000);
    // Guards the index size() - 2 used next.
    ASSERT_GE(received.size(), 2);
    const Received &stop = received.at(received.size() - 2);
    EXPECT_EQ(stop.text.toStdString(),
        (prefix
            + QStringLiteral("Reading stopped at line %1: the rows are too short for the name row")
                  .arg(6 + laps.first()->size()))
            .toStdString());
    EXPECT_EQ(stop.level, -2);
    EXPECT_EQ(received.last().text.toStdString(), (prefix + "Done; Laps readed 1").toStdString());
    EXPECT_EQ(received.last().level, 0);
}

// Called from another thread, the import sends its own two messages there and then; the
// reader's messages go to the plug-in object's thread and wait for its event loop.
TEST_F(TextLogPluginTest, ImportOnAnotherThread)
{
    const QString file = dir.filePath("thread.csv");
    // The default plan gives three laps. No .ldx is written, which leads to the "not found"
    // message below.
    ASSERT_TRUE(CsvTest::writeFile(file, CsvTest::sessionBytes({})));
    // The precondition of the test: the plug-in object belongs to this thread, so a call from the
    // worker crosses threads.
    ASSERT_EQ(loader.instance()->thread(), QThread::currentThread());

    QThread *caller = nullptr;
    int duringCall = -1;
    int lapCount = -1;
    QScopedPointer<QThread> worker(QThread::create([&] {
        caller = QThread::currentThread();
        lapCount = plugin->import(file, "csv", {}).size();
        // Counted inside the worker, before this thread has had any chance to handle queued
        // events.
        duringCall = texts().size();
    }));
    worker->start();
    // Blocks without running an event loop, so the reader's messages stay queued. It also makes
    // the worker's writes to the captured variables visible here.
    ASSERT_TRUE(worker->wait(30000));
    EXPECT_EQ(lapCount, 3);
    EXPECT_EQ(duringCall, 2);
    EXPECT_EQ(texts().size(), 2);

    // Delivers the queued messages without a running event loop; only now does the list grow from
    // two to four.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(texts(),
        QStringList({ prefix + "Importing file " + file + " ...", prefix + "Using format csv",
            prefix + "Additional file not found, continuing reading",
            prefix + "Done; Laps readed 3" }));
    EXPECT_EQ(received.at(0).thread, caller);
    EXPECT_EQ(received.at(1).thread, caller);
    EXPECT_NE(caller, QThread::currentThread());
    EXPECT_EQ(received.at(2).thread, QThread::currentThread());
    EXPECT_EQ(received.at(3).thread, QThread::currentThread());
}

TEST(TextLogPluginHost, ImportThroughTheStandInHost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CsvTest::SessionPlan plan;
    plan.venue = QStringLiteral("Spa");
    plan.laps = 4;
    const QString file = dir.filePath("host.csv");
    ASSERT_TRUE(CsvTest::writeFile(file, CsvTest::sessionBytes(plan)));
    ASSERT_TRUE(CsvTest::writeFile(
        dir.filePath("host.ldx"), CsvTest::ldxDetails({ { "Session", "Race" } })));

    QProcess host;
    host.start(QStringLiteral(LAPVANE_BINARY_DIR "/bin/lapvane-import"),
        { "--json", QStringLiteral(LAPVANE_PLUGIN_DIR "/libtextlog.so"), file });
    // Also false when the program could not be started, so a missing executable fails here.
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitCode(), 0);
    const QString errors = QString::fromUtf8(host.readAllStandardError());
    EXPECT_TRUE(errors.contains("message(0): " + prefix + "Importing file " + file + " ..."));
    EXPECT_TRUE(errors.contains("message(0): " + prefix + "Done; Laps readed 4"));

    // Output that is not valid JSON gives an empty array, which the size check then catches.
    const QJsonArray laps
        = QJsonDocument::fromJson(host.readAllStandardOutput()).object().value("laps").toArray();
    ASSERT_EQ(laps.size(), 4);
    for (int i = 0; i < laps.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject lap = laps.at(i).toObject();
        EXPECT_EQ(lap.value("source").toString(), "MoTeC");
        EXPECT_EQ(lap.value("pluginName").toString(), "Motec's CSV import plugin");
        EXPECT_EQ(lap.value("session").toInt(), 5);
        EXPECT_EQ(lap.value("lapInStint").toInt(), i);
        EXPECT_EQ(
            lap.value("channels").toObject().value("lapdistpct").toObject().value("unit"), "pu");
    }
    EXPECT_EQ(laps.at(0).toObject().value("lapTime").toString(), "00:01:20.000");
    // No lap follows the last one to report its time, so it keeps the 59:59 that stands for a
    // missing time.
    EXPECT_EQ(laps.at(3).toObject().value("lapTime").toString(), "00:59:59.000");
}

// The committed demo export: quoted cells, CRLF, an out lap from the pit exit, three timed laps
// and an unfinished one; its side file names a practice session in the Details layout.
TEST(TextLogPluginHost, DemoExport)
{
    QProcess host;
    host.start(QStringLiteral(LAPVANE_BINARY_DIR "/bin/lapvane-import"),
        { "--json", QStringLiteral(LAPVANE_PLUGIN_DIR "/libtextlog.so"),
            QStringLiteral(LAPVANE_DEMO_CSV) });
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitCode(), 0);
    const QJsonArray laps
        = QJsonDocument::fromJson(host.readAllStandardOutput()).object().value("laps").toArray();
    // One entry per lap in file order. A lap is completed when another one follows it, so the out
    // lap counts as completed although its time is the missing one; only the last lap is not. The
    // sizes are samples per lap, 772 in all.
    const struct
    {
        int type;
        bool completed;
        const char *lapTime;
        int size;
    } expected[] = {
        { 0, true, "00:59:59.000", 84 },
        { 1, true, "00:00:41.837", 209 },
        { 1, true, "00:00:41.512", 208 },
        { 1, true, "00:00:41.649", 208 },
        { 1, false, "00:59:59.000", 63 },
    };
    ASSERT_EQ(laps.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject lap = laps.at(i).toObject();
        EXPECT_EQ(lap.value("lapInSession").toInt(), i);
        EXPECT_EQ(lap.value("lapType").toInt(), expected[i].type);
        EXPECT_EQ(lap.value("completed").toBool(), expected[i].completed);
        EXPECT_EQ(lap.value("lapTime").toString(), expected[i].lapTime);
        EXPECT_EQ(lap.value("size").toInt(), expected[i].size);
        EXPECT_EQ(lap.value("channels").toObject().size(), 10);
        EXPECT_EQ(lap.value("session").toInt(), 1);
        EXPECT_EQ(lap.value("trackName").toString(), "Lakeside Park");
        EXPECT_EQ(lap.value("carName").toString(), "Formula Trainer");
        EXPECT_EQ(lap.value("driverName").toString(), "A. Driver");
    }
}

int main(int argc, char **argv)
{
    return runCsvTests(argc, argv);
}
