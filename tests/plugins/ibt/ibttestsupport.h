#pragma once

// Shared by the IBT tests: a minimal session description, the plug-in loaded through
// QPluginLoader, and a recorder of the messages it sends.

#include "sdk/dataemitter.h"
#include "sdk/lap.h"
#include "sdk/plugininterfaceimport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPluginLoader>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

namespace IbtTest {

// Path of the built plug-in, without the platform suffix (QPluginLoader adds it).
inline QString pluginPath()
{
    return QStringLiteral(LAPVANE_PLUGIN_DIR "/libsimlog");
}

// Path of a real recording in the shared data folder.
inline QString realFile(const char *name)
{
    return QStringLiteral(LAPVANE_SHARED_DATA "/ibt/") + QString::fromLatin1(name);
}

inline bool realDataPresent()
{
    return QDir(QStringLiteral(LAPVANE_SHARED_DATA "/ibt")).exists();
}

// The one format text the plug-in accepts.
inline QString ibtFormat()
{
    return QStringLiteral("iRacing binary telemetry (*.ibt)");
}

// The import's error texts for a block of the file that cannot be read.
inline const QString kHeaderError = QStringLiteral("IBT import error:  Error reading irsdk_header");
inline const QString kSubHeaderError
    = QStringLiteral("IBT import error:  Error reading irsdk_diskSubHeader");
inline const QString kSessionError
    = QStringLiteral("IBT import error:  Failed to read sessionInfoString");
inline const QString kDescriptorError
    = QStringLiteral("IBT import error:  Failed to read irsdk_varHeader");

// A session description naming car `carIdx` as the player's, with two drivers.
inline QByteArray sessionDescription(
    const QByteArray &carIdx = "0", const QByteArray &simMode = "full")
{
    return "---\n"
           "WeekendInfo:\n"
           " TrackDisplayName: Test Circuit\n"
           " SimMode: "
        + simMode
        + "\n"
          "DriverInfo:\n"
          " DriverCarIdx: "
        + carIdx
        + "\n"
          " Drivers:\n"
          " - CarIdx: 0\n"
          "   UserName: Driver A\n"
          "   TeamName: Team A\n"
          "   CarScreenName: Car X\n"
          "   CarClassShortName: Class X\n"
          " - CarIdx: 5\n"
          "   UserName: Driver B\n"
          "SessionInfo:\n"
          " Sessions:\n"
          " - SessionNum: 0\n"
          "   SessionType: Offline testing\n"
          "...\n";
}

struct Message
{
    QString text;
    int level;
};

// The plug-in loaded in this process, with every message it sends recorded in order.
class LoadedPlugin
{
public:
    LoadedPlugin()
        : loader(pluginPath())
    {
        object = loader.instance();
        plugin = qobject_cast<Lapvane::SDK::PluginInterfaceImport *>(object);
        if (plugin) {
            connection = QObject::connect(plugin->dataEmitter(),
                &Lapvane::SDK::DataEmitter::sendMessage, [this](const QString &text, int level) {
                    messages.append({ text, level });
                });
        }
    }
    ~LoadedPlugin() { QObject::disconnect(connection); }
    LoadedPlugin(const LoadedPlugin &) = delete;
    LoadedPlugin &operator=(const LoadedPlugin &) = delete;

    QString errorString() const { return loader.errorString(); }

    // Imports with the plug-in's own format text unless another is given.
    QVector<QSharedPointer<Lapvane::SDK::Lap>> import(
        const QString &fileName, const QString *format = nullptr)
    {
        messages.clear();
        const QString text = format ? *format : plugin->availableImportFormats().value(0);
        return plugin->import(fileName, text, {});
    }

    QPluginLoader loader;
    QObject *object = nullptr;
    Lapvane::SDK::PluginInterfaceImport *plugin = nullptr;
    QVector<Message> messages;
    QMetaObject::Connection connection;
};

// Expects `laps` to match `reference` lap by lap: length, lap time, type and completion.
inline void expectSameLaps(const QVector<QSharedPointer<Lapvane::SDK::Lap>> &laps,
    const QVector<QSharedPointer<Lapvane::SDK::Lap>> &reference)
{
    EXPECT_EQ(laps.size(), reference.size());
    for (int i = 0; i < qMin(laps.size(), reference.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(laps[i]->size(), reference[i]->size());
        EXPECT_EQ(laps[i]->lapTime(), reference[i]->lapTime());
        EXPECT_EQ(laps[i]->lapType(), reference[i]->lapType());
        EXPECT_EQ(laps[i]->isCompleted(), reference[i]->isCompleted());
    }
}

// The prefix every message of the plug-in carries.
inline QString prefixed(const QString &text)
{
    return QStringLiteral("[Lapvane iRacing ibt import plugin plugin] ") + text;
}

} // namespace IbtTest
