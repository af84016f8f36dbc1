#include "sdk/uniquefilename.h"

#include <QFileInfo>
#include <QSet>

namespace Lapvane {
namespace SDK {

QString generateUniqueFileName(QDir *dir, const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.baseName();
    const QString suffix = info.suffix();
    // Hidden files take a name too, and so do a link to nowhere, a FIFO or a socket, which only
    // QDir::System lists: a host writing to the result must not replace any of them.
    const QStringList listed = dir->entryList(QStringList() << QStringLiteral("*.*"),
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QSet<QString> taken(listed.cbegin(), listed.cend());

    QString candidate = base + QLatin1Char('.') + suffix;
    for (int k = 0; taken.contains(candidate); ++k)
        candidate = base + QLatin1Char('_') + QString::number(k) + QLatin1Char('.') + suffix;
    return info.path() + QLatin1Char('/') + candidate;
}

} // namespace SDK
} // namespace Lapvane
