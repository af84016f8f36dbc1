#pragma once

#include "sdk/dataemitter.h"
#include "sdk/lap.h"

#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QtPlugin>

namespace Lapvane {
namespace SDK {

// The contract of an import plug-in. The order of the virtual operations and the emitter
// member after the table pointer are binary layout shared with the host.
class PluginInterfaceImport
{
public:
    PluginInterfaceImport();
    virtual ~PluginInterfaceImport();

    virtual QString pluginName() const = 0;
    virtual QString sourceName() const = 0;
    virtual QString pluginVersion() const = 0;
    virtual QStringList availableImportFormats() const = 0;
    // Runs synchronously on the caller's thread; failures arrive only as messages and as
    // fewer (or no) laps.
    virtual QVector<QSharedPointer<Lapvane::SDK::Lap>> import(
        const QString &fileName, const QString &format, const QMap<QString, QVariant> &options)
        = 0;

    // The emitter the host connects to; plug-ins never call this themselves.
    DataEmitter *dataEmitter() { return &emitter; }
    // Sends "[" + pluginName() + " plugin] " + text with the level (0 information, -2 error).
    void message(const QString &text, int level);

protected:
    DataEmitter emitter;
};

} // namespace SDK
} // namespace Lapvane

#define PluginInterfaceImport_iid "vanetrack.PluginInterfaceImport/0.2"
Q_DECLARE_INTERFACE(Lapvane::SDK::PluginInterfaceImport, PluginInterfaceImport_iid)
