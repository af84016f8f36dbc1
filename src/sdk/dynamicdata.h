#pragma once

#include "sdk/value.h"

#include <QMap>
#include <QStringList>

namespace Lapvane {
namespace SDK {

// Named values, ordered by QString's operator< (upper case before lower case).
// The polymorphic root of the data model.
class DynamicData
{
public:
    DynamicData() = default;
    virtual ~DynamicData() = default;

    // A copy of the named value; Value() when absent. Never inserts.
    Value value(const QString &name) const { return values.value(name); }
    bool containsValue(const QString &name) const { return values.contains(name); }
    // Inserts, or replaces variant and unit together.
    void setValue(const QString &name, const Value &value) { values.insert(name, value); }
    void setValue(const QString &name, const QVariant &value, const QString &unit)
    {
        values.insert(name, Value(value, unit));
    }
    void removeValue(const QString &name) { values.remove(name); }
    void removeValues() { values.clear(); }
    void clear() { values.clear(); }
    bool isEmpty() const { return values.isEmpty(); }
    QStringList valueNameList() const { return values.keys(); }

    QMap<QString, Value> values;
};

} // namespace SDK
} // namespace Lapvane
