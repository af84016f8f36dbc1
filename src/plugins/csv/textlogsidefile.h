#pragma once

#include "sdk/session.h"

#include <QString>

class QIODevice;

// The session type that an ".ldx" side file names. Two layouts are understood: an element
// whose "Value" is "Event" names the type by its "Id"; an element whose "Id" is "Session"
// names it by its "Value" (the layout the analysis tool writes in its Details block).
struct TextLogSideFile
{
    // Text of the last session-type element, of any text.
    QString sessionType;
    // Session of the last session-type element with a known text; Undefined until one is read.
    Lapvane::SDK::Session session = Lapvane::SDK::Session::Undefined;

    // Reads the document up to its end or its first XML error; what came before an error stays.
    void read(QIODevice *device);

    // The side file beside a CSV file: its absolute directory, its base name (up to the first
    // '.') and ".ldx".
    static QString pathFor(const QString &csvFileName);
    // The session of a session-type text (exact, case-sensitive); false for any other text.
    static bool sessionFromText(const QString &text, Lapvane::SDK::Session *session);

private:
    void takeSessionType(const QString &text);
};
