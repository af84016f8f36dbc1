#pragma once

#include <QDir>
#include <QString>

namespace Lapvane {
namespace SDK {

// fileName's directory + "/" + the first of base.suffix, base_0.suffix, base_1.suffix, ...
// not listed in dir (base: up to the first dot; suffix: after the last dot). Every entry but a
// directory counts, hidden and special files included. dir must not be null.
QString generateUniqueFileName(QDir *dir, const QString &fileName);

} // namespace SDK
} // namespace Lapvane
