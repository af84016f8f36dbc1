#include "sdk/value.h"

namespace Lapvane {
namespace SDK {

Value::Value(const QVariant &value, const QString &unit)
    : QVariant(value)
    , m_unit(unit)
{ }

QString Value::print()
{
    const QString text = toString();
    if (m_unit.isEmpty())
        return text;
    return text + QLatin1Char(' ') + m_unit;
}

} // namespace SDK
} // namespace Lapvane
