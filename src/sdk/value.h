#pragma once

#include <QString>
#include <QVariant>

namespace Lapvane {
namespace SDK {

// One value of any kind with a unit; QVariant's own operations apply directly.
class Value : public QVariant
{
public:
    Value() = default;
    Value(const QVariant &value, const QString &unit);
    // The implicit copy assignment would hide QVariant's: assigning a plain variant replaces
    // the variant and keeps the unit.
    using QVariant::operator=;

    QString unit() const { return m_unit; }
    void setUnit(const QString &unit) { m_unit = unit; }

    // The value's text, followed by one blank and the unit when the unit is not empty.
    QString print();

private:
    QString m_unit;
};

} // namespace SDK
} // namespace Lapvane
