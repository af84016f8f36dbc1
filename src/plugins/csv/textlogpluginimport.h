#pragma once

#include "sdk/plugininterfaceimport.h"

#include <QObject>

// The plug-in object of libtextlog: answers the interface's queries with constants and imports
// MoTeC-layout CSV exports through a TextLogReader. Keeps nothing between calls.
class TextLogPluginImport : public QObject, public Lapvane::SDK::PluginInterfaceImport
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PluginInterfaceImport_iid)
    Q_INTERFACES(Lapvane::SDK::PluginInterfaceImport)

public:
    explicit TextLogPluginImport(QObject *parent = nullptr);

    QString pluginName() const override;
    QString sourceName() const override;
    QString pluginVersion() const override;
    QStringList availableImportFormats() const override;
    // Reads the file synchronously; neither `format` nor `options` changes the reading. The
    // reader's messages reach this object's thread (queued when the caller is another thread).
    QVector<QSharedPointer<Lapvane::SDK::Lap>> import(const QString &fileName,
        const QString &format, const QMap<QString, QVariant> &options) override;

    // Relays a message of the reader to the host, with the plug-in's prefix.
    void message(const QString &text, int verbose);
};
