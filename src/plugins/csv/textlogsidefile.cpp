#include "plugins/csv/textlogsidefile.h"

#include <QFileInfo>
#include <QXmlStreamReader>

using Lapvane::SDK::Session;

void TextLogSideFile::read(QIODevice *device)
{
    QXmlStreamReader xml(device);
    xml.readNext();
    // atEnd() is also true after an error, which ends the reading silently.
    while (!xml.atEnd()) {
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute(QLatin1String("Id"))) {
            const QStringRef id = attributes.value(QLatin1String("Id"));
            const QStringRef value = attributes.value(QLatin1String("Value"));
            if (value == QLatin1String("Session")) {
                // A marker element: it carries no session type.
            } else if (value == QLatin1String("Event")) {
                takeSessionType(id.toString());
            } else if (id == QLatin1String("Session")) {
                takeSessionType(value.toString());
            }
            // Other elements carry named values, which laps do not take.
        }
        xml.readNext();
    }
}

QString TextLogSideFile::pathFor(const QString &csvFileName)
{
    const QFileInfo info(csvFileName);
    return info.absolutePath() + QLatin1Char('/') + info.baseName() + QLatin1String(".ldx");
}

bool TextLogSideFile::sessionFromText(const QString &text, Session *session)
{
    // Exact and case-sensitive. Unlike the IBT plug-in's table
    // (iRTelemetryReader::sessionFromText), it has no "Offline Testing" or "Lone Qualify":
    // those are texts of IBT recordings only.
    static const struct
    {
        const char *text;
        Session session;
    } known[] = {
        { "Race", Session::Race },
        { "Offline testing", Session::OfflineTesting },
        { "Qualify", Session::Qualify },
        { "Practice", Session::Practice },
        { "Warmup", Session::Warmup },
    };
    for (const auto &entry : known) {
        if (text == QLatin1String(entry.text)) {
            *session = entry.session;
            return true;
        }
    }
    return false;
}

void TextLogSideFile::takeSessionType(const QString &text)
{
    sessionType = text;
    sessionFromText(text, &session);
}
