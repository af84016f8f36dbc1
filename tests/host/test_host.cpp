#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct HostRun
{
    int status = -1;
    QString out;
    QString err;
};

HostRun runHost(const QStringList &arguments)
{
    QProcess process;
    process.start(HOST_PROGRAM, arguments);
    process.waitForFinished(30000);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

const QString goodPlugin = TEST_PLUGIN_DIR "/libhost_test_plugin_good.so";
const QString foreignPlugin = TEST_PLUGIN_DIR "/libhost_test_plugin_foreign.so";

} // namespace

TEST(Host, RefusesWhatIsNotAnImportPlugin)
{
    QTemporaryDir temp;
    const QString text = temp.filePath("plain.so");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library");
    file.close();

    const struct
    {
        const char *what;
        QString plugin;
        const char *reason;
    } cases[] = {
        { "missing file", temp.filePath("absent.so"), "no such file" },
        { "not a plug-in", text, "not a Qt plug-in" },
        { "other interface", foreignPlugin, "vanetrack.SomethingElse/1.0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const HostRun run = runHost({ c.plugin, "data" });
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.plugin)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
    }
}

TEST(Host, UnknownOptionOrMissingArgumentsGiveUsage)
{
    for (const QStringList &arguments : { QStringList { "--bogus", goodPlugin, "data" },
             QStringList { goodPlugin }, QStringList { "--format" } }) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const HostRun run = runHost(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.startsWith("usage: lapvane-import")) << run.err.toStdString();
    }
}

TEST(Host, ImportsWithFirstFormatAndPrintsMessagesAndTable)
{
    const HostRun run = runHost({ goodPlugin, "data.t" });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
        "message(0): [Test import plugin plugin] Importing data.t\n"
        "message(-2): [Test import plugin plugin] Format Test (*.t)\n");
    EXPECT_TRUE(run.out.contains("00:01:04.003")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Test track"));
    EXPECT_TRUE(run.out.contains("1 laps"));
}

TEST(Host, LoadsAPluginGivenByRelativePath)
{
    QProcess process;
    process.setWorkingDirectory(TEST_PLUGIN_DIR);
    process.start(HOST_PROGRAM, { "libhost_test_plugin_good.so", "data.t" });
    process.waitForFinished(30000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().contains("1 laps"));
}

TEST(Host, JsonRoundTripsNumbers)
{
    const HostRun run
        = runHost({ "--json", "--samples", "--format", "Other (*.o)", goodPlugin, "d" });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.contains("Format Other (*.o)"));
    const QJsonObject lap
        = QJsonDocument::fromJson(run.out.toUtf8()).object()["laps"].toArray().at(0).toObject();
    EXPECT_EQ(lap["lapTime"].toString(), "00:01:04.003");
    EXPECT_EQ(lap["trackName"].toString(), "Test track");
    EXPECT_EQ(lap["values"].toObject()["Fuel"].toObject()["unit"].toString(), "l");
    const QJsonObject speed = lap["channels"].toObject()["speed"].toObject();
    EXPECT_EQ(speed["unit"].toString(), "m/s");
    EXPECT_EQ(speed["length"].toInt(), 2);
    const QJsonArray samples = speed["samples"].toArray();
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples.at(0).toDouble(), 0.1);
    EXPECT_EQ(samples.at(1).toDouble(), 1.0 / 3.0);
}
