#include "recorddecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

using Lapvane::SDK::Value;

namespace {

// The one name the lap cutter writes into the player's sample itself. A file variable of that
// name finds the cutter's value (and unit) in the recycled map, so it gets its unit back.
const QString kCutterName = QStringLiteral("fulltelemetry");

template <typename T> T load(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Width of one element, 0 for an unknown type.
int elementWidth(int type)
{
    switch (static_cast<IbtVarType>(type)) {
    case IbtVarType::Char:
    case IbtVarType::Bool:
        return 1;
    case IbtVarType::Int:
    case IbtVarType::BitField:
    case IbtVarType::Float:
        return 4;
    case IbtVarType::Double:
        return 8;
    }
    return 0;
}

// The offset of the last element, or -1 when the type is unknown, there is no element, or
// any element would lie outside the record.
int lastElementOffset(const irsdk_varHeader &d, int bufLen)
{
    const int width = elementWidth(d.type);
    const std::int64_t count = d.type == int(IbtVarType::Char) ? 1 : d.count;
    if (width == 0 || count < 1 || d.offset < 0
        || d.offset + count * width > std::int64_t(bufLen))
        return -1;
    return int(d.offset + (count - 1) * width);
}

QVariant decoded(int type, const char *p)
{
    switch (static_cast<IbtVarType>(type)) {
    case IbtVarType::Char:
        return QVariant(int(load<std::int8_t>(p)));
    case IbtVarType::Bool:
        return QVariant(*p != 0);
    case IbtVarType::Float:
        return QVariant(load<float>(p));
    case IbtVarType::Double:
        return QVariant(load<double>(p));
    default:
        return QVariant(int(load<std::int32_t>(p)));
    }
}

// The same value as decoded(), written into a variant of the same type without a new one.
void decodeInto(Value &value, int type, const char *p)
{
    switch (static_cast<IbtVarType>(type)) {
    case IbtVarType::Char:
        value.setValue(int(load<std::int8_t>(p)));
        break;
    case IbtVarType::Bool:
        value.setValue(*p != 0);
        break;
    case IbtVarType::Float:
        value.setValue(load<float>(p));
        break;
    case IbtVarType::Double:
        value.setValue(load<double>(p));
        break;
    default:
        value.setValue(int(load<std::int32_t>(p)));
        break;
    }
}

} // namespace

void RecordDecoder::plan(const irsdk_header &header, const irsdk_varHeader *descriptors,
                         const QVector<QString> &names)
{
    const int numVars = qMax(header.numVars, 0);
    if (descriptors == m_descriptors && numVars == m_numVars && header.bufLen == m_bufLen
        && names.size() == m_names)
        return;
    m_descriptors = descriptors;
    m_numVars = numVars;
    m_bufLen = header.bufLen;
    m_names = names.size();
    m_fields.clear();
    m_spare.clear();

    const int count = qMin(numVars, names.size());
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&names](int a, int b) { return names.at(a) < names.at(b); });
    for (const int i : qAsConst(order)) {
        const int offset = lastElementOffset(descriptors[i], header.bufLen);
        if (offset < 0)
            continue;
        if (!m_fields.isEmpty() && names.at(m_fields.last().keyVar) == names.at(i)) {
            // A later descriptor of the same name: its value replaces, the key stays.
            Field &same = m_fields.last();
            same.valueVar = i;
            same.type = descriptors[i].type;
            same.offset = offset;
        } else {
            m_fields.append({ i, i, descriptors[i].type, offset, names.at(i) == kCutterName });
        }
    }
}

void RecordDecoder::fill(ValueMap &values, const irsdk_header &header,
                         const irsdk_varHeader *descriptors, const char *record,
                         const QVector<QString> &names, const QVector<QString> &units)
{
    plan(header, descriptors, names);
    if (values.isEmpty() && !m_spare.isEmpty() && m_spare.isDetached()) {
        values.swap(m_spare);
        if (overwrite(values, record, names, units))
            return;
        values.clear();
    }
    m_spare.clear();
    // In name order every insert lands at the map's end, where the hint makes it cheap; a
    // name already present (a sample not emptied) is simply overwritten.
    for (const Field &f : qAsConst(m_fields))
        values.insert(values.constEnd(), names.at(f.keyVar),
                      Value(decoded(f.type, record + f.offset), units.at(f.valueVar)));
}

// Overwrites the values of the map the previous fill built. Entries added since (the
// full-telemetry flag of the lap cutter) are dropped, as an emptied sample would not hold
// them; false when an entry of the fill is missing, and the map must be built anew.
bool RecordDecoder::overwrite(ValueMap &values, const char *record,
                              const QVector<QString> &names, const QVector<QString> &units) const
{
    auto it = values.begin();
    for (const Field &f : m_fields) {
        const QChar *key = names.at(f.keyVar).constData();
        while (it != values.end() && it.key().constData() != key)
            it = values.erase(it);
        if (it == values.end())
            return false;
        decodeInto(it.value(), f.type, record + f.offset);
        if (f.cutterName)
            it.value().setUnit(units.at(f.valueVar));
        ++it;
    }
    while (it != values.end())
        it = values.erase(it);
    return true;
}

void RecordDecoder::recycle(ValueMap &values)
{
    if (m_spare.isEmpty())
        m_spare.swap(values);
}
