#include "sdk/plugininterfaceimport.h"
#include "sdk/uniquefilename.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMetaMethod>
#include <QTemporaryDir>

using namespace Lapvane::SDK;

namespace {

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
    QObject::connect(
        plugin.dataEmitter(), &DataEmitter::sendMessage, [&](const QString &text, int level) {
            received.append({ text, level });
        });
    plugin.message("", 0);
    plugin.message("Failed", -2);
    ASSERT_EQ(received.size(), 2);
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
    const QString wanted = "/some/where/lap.data.csv";
    const auto touch = [&](const char *name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap.csv");
    touch("LAP.csv");
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap.csv");
    touch("lap.csv");
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap_0.csv");
    touch("lap_0.csv");
    EXPECT_EQ(generateUniqueFileName(&dir, wanted), "/some/where/lap_1.csv");
    EXPECT_EQ(generateUniqueFileName(&dir, "plain"), "./plain.");
}
