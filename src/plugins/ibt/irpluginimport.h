#pragma once

#include "sdk/plugininterfaceimport.h"

#include <QObject>

// The plug-in object of libsimlog: answers the interface's queries with constants and
// imports IBT files. Keeps nothing between calls.
class iRPluginImport : public QObject, public Lapvane::SDK::PluginInterfaceImport
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PluginInterfaceImport_iid)
    Q_INTERFACES(Lapvane::SDK::PluginInterfaceImport)

public:
    explicit iRPluginImport(QObject *parent = nullptr);

    QString pluginName() const override;
    QString sourceName() const override;
    QString pluginVersion() const override;
    QStringList availableImportFormats() const override;
    // Reads the file synchronously; `options` is not read.
    QVector<QSharedPointer<Lapvane::SDK::Lap>> import(const QString &fileName,
        const QString &format, const QMap<QString, QVariant> &options) override;
};
