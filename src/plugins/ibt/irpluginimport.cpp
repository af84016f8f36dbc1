/*
 * Forwards each call of the import interface to the IbtImport functions and holds no logic or
 * state of its own.
 */
#include "plugins/ibt/irpluginimport.h"

#include "plugins/ibt/ibtimport.h"

iRPluginImport::iRPluginImport(QObject *parent)
    : QObject(parent)
{ }

QString iRPluginImport::pluginName() const
{
    return IbtImport::pluginName();
}

QString iRPluginImport::sourceName() const
{
    return IbtImport::sourceName();
}

QString iRPluginImport::pluginVersion() const
{
    return IbtImport::pluginVersion();
}

QStringList iRPluginImport::availableImportFormats() const
{
    return { IbtImport::formatName() };
}

QVector<QSharedPointer<Lapvane::SDK::Lap>> iRPluginImport::import(
    const QString &fileName, const QString &format, const QMap<QString, QVariant> &)
{
    // The sink captures this, so the import's messages leave through this object's message(), with
    // text and level unchanged.
    return IbtImport::importFile(
        fileName, format, [this](const QString &text, int level) { message(text, level); });
}
