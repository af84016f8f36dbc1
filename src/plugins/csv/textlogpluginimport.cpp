/*
 * Runs each import through a reader of its own, relays that reader's messages to the host and
 * labels the finished laps with the plug-in's names.
 */
#include "plugins/csv/textlogpluginimport.h"

#include "plugins/csv/textlogreader.h"

TextLogPluginImport::TextLogPluginImport(QObject *parent)
    : QObject(parent)
{ }

QString TextLogPluginImport::pluginName() const
{
    return QStringLiteral("Motec's CSV import plugin");
}

QString TextLogPluginImport::sourceName() const
{
    return QStringLiteral("MoTeC");
}

QString TextLogPluginImport::pluginVersion() const
{
    return QStringLiteral("0.1");
}

QStringList TextLogPluginImport::availableImportFormats() const
{
    return { QStringLiteral("Comma separated text (*.csv)") };
}

QVector<QSharedPointer<Lapvane::SDK::Lap>> TextLogPluginImport::import(
    const QString &fileName, const QString &format, const QMap<QString, QVariant> &)
{
    PluginInterfaceImport::message(
        QStringLiteral("Importing file ") + fileName + QStringLiteral(" ..."), 0);
    PluginInterfaceImport::message(QStringLiteral("Using format ") + format, 0);

    TextLogReader reader(nullptr);
    // Connected before importLaps(), which sends its messages while it runs; the connection ends
    // with the local reader.
    connect(
        &reader, &TextLogReader::message, this, &TextLogPluginImport::message, Qt::AutoConnection);
    QVector<QSharedPointer<Lapvane::SDK::Lap>> laps = reader.importLaps(fileName);
    // The list holds shared pointers, so the labels land on the very laps that are returned.
    for (const QSharedPointer<Lapvane::SDK::Lap> &lap : laps) {
        lap->setSource(sourceName());
        lap->setPlugin(pluginName());
    }
    return laps;
}

void TextLogPluginImport::message(const QString &text, int verbose)
{
    // The qualified name reaches the base class; a plain message() would call this method again
    // without end.
    PluginInterfaceImport::message(text, verbose);
}
