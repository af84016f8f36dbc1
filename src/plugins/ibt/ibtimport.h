#pragma once

#include "sdk/lap.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

// The import of one IBT file, as the plug-in object runs it; kept apart from the plug-in
// class so it can be driven without a plug-in loader.
namespace IbtImport {

QString pluginName(); // "Lapvane iRacing ibt import plugin"
QString sourceName(); // "iRacing"
QString pluginVersion(); // "0.2"
QString formatName(); // the one accepted format text

// Receives the import's messages: level 0 information, -2 error.
using MessageSink = std::function<void(const QString &text, int level)>;

// Reads the file and returns the player's laps in the order they were finished. Failures
// arrive only as messages and an empty result; nothing is thrown.
QVector<QSharedPointer<Lapvane::SDK::Lap>> importFile(
    const QString &fileName, const QString &format, const MessageSink &message);

} // namespace IbtImport
