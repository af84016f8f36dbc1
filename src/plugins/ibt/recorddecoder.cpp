#include "plugins/ibt/recorddecoder.h"

#include "plugins/ibt/lapcutternames.h"
#include "sdk/qt5internals.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

using Lapvane::SDK::Value;

namespace {

using ValueMapIterator = QMap<QString, Value>::iterator;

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
    if (width == 0 || count < 1 || d.offset < 0 || d.offset + count * width > std::int64_t(bufLen))
        return -1;
    return int(d.offset + (count - 1) * width);
}

// The rare path of store(): a variant of another type (the lap cutter's own value under a file
// variable's name) takes the number through setValue().
template <typename T> Q_NEVER_INLINE void replace(Value &value, T number)
{
    value.setValue(number);
}

// Writes the number into the variant in place, as setValue() would; false when the variant
// held another type.
template <typename T> inline bool store(Value &value, T number)
{
    if (Q_LIKELY(Lapvane::SDK::writeNumberInPlace(value, number)))
        return true;
    replace(value, number);
    return false;
}

// The type rules, in one place: the element at `p` written into the entry's variant (char a
// signed byte as int, bool any non-zero byte, int and bit field a 32-bit int, float kept in
// single precision, double), in place when the variant already holds that type; false when
// the variant had to change its type. Only types that have a width come here. Inlined, as
// the refill calls it for every entry of every record.
Q_ALWAYS_INLINE bool decodeInto(Value &value, int type, const char *p)
{
    switch (static_cast<IbtVarType>(type)) {
    case IbtVarType::Char:
        return store(value, int(load<std::int8_t>(p)));
    case IbtVarType::Bool:
        return store(value, *p != 0);
    case IbtVarType::Float:
        return store(value, load<float>(p));
    case IbtVarType::Double:
        return store(value, load<double>(p));
    default:
        return store(value, int(load<std::int32_t>(p)));
    }
}

ValueMapIterator next(ValueMapIterator it)
{
    return Lapvane::SDK::nextMapEntry<QString, Value>(it);
}

} // namespace

void RecordDecoder::plan(
    const irsdk_header &header, const irsdk_varHeader *descriptors, const QVector<QString> &names)
{
    const int numVars = qMax(header.numVars, 0);
    if (descriptors == m_descriptors && numVars == m_numVars && header.bufLen == m_bufLen
        && names.size() == m_names)
        return;
    m_descriptors = descriptors;
    m_numVars = numVars;
    m_bufLen = header.bufLen;
    m_names = names.size();
    ++m_plans;
    m_fields.clear();
    m_spare.clear();

    const int count = qMin(numVars, names.size());
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(
        order.begin(), order.end(), [&names](int a, int b) { return names.at(a) < names.at(b); });
    for (const int i : qAsConst(order)) {
        const int offset = lastElementOffset(descriptors[i], header.bufLen);
        if (offset < 0)
            continue;
        if (!m_fields.isEmpty() && m_fields.last().key == names.at(i)) {
            // A later descriptor of the same name: its value replaces, the key stays.
            Field &same = m_fields.last();
            same.valueVar = i;
            same.type = quint8(descriptors[i].type);
            same.offset = offset;
        } else {
            m_fields.append({ names.at(i), offset, i, quint8(descriptors[i].type),
                names.at(i) == LapCutterNames::fullTelemetry });
        }
    }
}

void RecordDecoder::fill(ValueMap &values, const irsdk_header &header,
    const irsdk_varHeader *descriptors, const char *record, const QVector<QString> &names,
    const QVector<QString> &units)
{
    plan(header, descriptors, names);
    if (values.isEmpty() && !m_spare.isEmpty() && m_spare.isDetached()) {
        values.swap(m_spare);
        if (overwrite(values, record, units))
            return;
        values.clear();
    }
    m_spare.clear();
    // In name order every insert lands at the map's end, where the hint makes it cheap; a
    // name already present (a sample not emptied) is simply overwritten.
    for (const Field &f : qAsConst(m_fields)) {
        const auto entry
            = values.insert(values.constEnd(), f.key, Value(QVariant(), units.at(f.valueVar)));
        decodeInto(entry.value(), f.type, record + f.offset);
    }
}

// Overwrites the values of the map the previous fill built. Entries added since (the
// full-telemetry flag of the lap cutter) are dropped, as an emptied sample would not hold
// them; false when an entry of the fill is missing, and the map must be built anew.
bool RecordDecoder::overwrite(
    ValueMap &values, const char *record, const QVector<QString> &units) const
{
    // Detached (the caller checks), so neither begin() nor an erase moves the end.
    auto it = values.begin();
    const auto end = values.end();
    for (const Field &f : m_fields) {
        while (it != end && !it.key().isSharedWith(f.key))
            it = values.erase(it);
        if (it == end)
            return false;
        // A variant of another type was written from outside (the lap cutter's flag under a
        // file variable's name, say), and so may its unit: that entry gets its unit back.
        if (!decodeInto(it.value(), f.type, record + f.offset) || f.cutterName)
            it.value().setUnit(units.at(f.valueVar));
        it = next(it);
    }
    while (it != end)
        it = values.erase(it);
    return true;
}

void RecordDecoder::recycle(ValueMap &values)
{
    if (m_spare.isEmpty())
        m_spare.swap(values);
}

bool RecordDecoder::decodes(const QString &name) const
{
    return std::any_of(
        m_fields.cbegin(), m_fields.cend(), [&name](const Field &f) { return f.key == name; });
}
