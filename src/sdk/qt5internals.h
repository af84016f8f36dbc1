#pragma once

// The Qt 5 internals that the import paths rely on, and nothing else: a QMap iterator taken as
// the node pointer it holds, number variants read and written through QVariant's private data,
// and the most elements a QVector's one block can hold. Other files call the helpers below and
// never touch these internals themselves; the asserts make a Qt whose layout differs fail the
// build here instead of misreading memory.

#include <QMap>
#include <QMetaType>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <type_traits>
#include <utility>

static_assert(
    QT_VERSION_MAJOR == 5, "QMap's nodes, QVariant's private data and QVector's block are Qt 5's");

namespace Lapvane {
namespace SDK {

// The entry after `it` in a QMap<Key, T>, found inline. QMap's own step is a call into the
// library, and the per-record walks over a sample's values make hundreds of them.
template <typename Key, typename T, typename Iterator> Iterator nextMapEntry(Iterator it)
{
    using Node = QMapNode<Key, T>;
    static_assert(std::is_base_of<QMapNodeBase, Node>::value, "a map node is a tree node");
    static_assert(sizeof(Iterator) == sizeof(Node *) && std::is_standard_layout<Iterator>::value,
        "a map iterator is one node pointer");
    const QMapNodeBase *n = *reinterpret_cast<Node *const *>(&it);
    if (n->right) {
        n = n->right;
        while (n->left)
            n = n->left;
    } else {
        const QMapNodeBase *up = n->parent();
        while (up && n == up->right) {
            n = up;
            up = n->parent();
        }
        n = up;
    }
    return Iterator(static_cast<Node *>(const_cast<QMapNodeBase *>(n)));
}

// The most elements a QVector<T> can hold: Qt 5 keeps the header, its padding and the elements
// in one block of at most INT_MAX bytes, and asked for more it calls malloc with SIZE_MAX and
// throws std::bad_alloc.
template <typename T> constexpr qint64 maxVectorCapacity()
{
    static_assert(std::is_base_of<QArrayData, QTypedArrayData<T>>::value,
        "a vector's block starts with a QArrayData header");
    constexpr qint64 header = qint64(sizeof(QArrayData))
        + std::max<qint64>(0, qint64(alignof(T)) - qint64(alignof(QArrayData)));
    return (qint64(INT_MAX) - header) / qint64(sizeof(T));
}

namespace Qt5Variant {

using Private = QVariant::Private;
using Data = QVariant::Private::Data;

// The variant is its private data alone, reached through data_ptr().
static_assert(sizeof(QVariant) == sizeof(Private), "QVariant holds nothing but its private data");
static_assert(std::is_same<decltype(std::declval<QVariant &>().data_ptr()), Private &>::value
        && std::is_same<decltype(std::declval<const QVariant &>().data_ptr()),
            const Private &>::value,
    "data_ptr() gives the private data");
// The value union first, then the type id and the two flags as bit-fields of one uint.
static_assert(std::is_standard_layout<Private>::value && offsetof(Private, data) == 0,
    "the value union starts the private data");
static_assert(std::is_same<decltype(Private::type), uint>::value
        && std::is_same<decltype(Private::is_shared), uint>::value
        && std::is_same<decltype(Private::is_null), uint>::value,
    "type, is_shared and is_null are uint bit-fields");
static_assert(sizeof(Private)
        == (sizeof(Data) + sizeof(uint) + alignof(Private) - 1) / alignof(Private)
            * alignof(Private),
    "type, is_shared and is_null share the one uint after the value union");
// The union members the helpers use, each the number type it is read and written as.
static_assert(std::is_same<decltype(Data::d), double>::value
        && std::is_same<decltype(Data::f), float>::value
        && std::is_same<decltype(Data::i), int>::value
        && std::is_same<decltype(Data::b), bool>::value,
    "the union holds double, float, int and bool as themselves");

// Where a variant keeps a number of type T in place: its type id and the union member.
template <typename T> struct InPlace;
template <> struct InPlace<double>
{
    static constexpr uint type = QMetaType::Double;
    static double &member(Data &data) { return data.d; }
};
template <> struct InPlace<float>
{
    static constexpr uint type = QMetaType::Float;
    static float &member(Data &data) { return data.f; }
};
template <> struct InPlace<int>
{
    static constexpr uint type = QMetaType::Int;
    static int &member(Data &data) { return data.i; }
};
template <> struct InPlace<bool>
{
    static constexpr uint type = QMetaType::Bool;
    static bool &member(Data &data) { return data.b; }
};

} // namespace Qt5Variant

// The number of a variant that holds a double, float, int or bool in place, as toDouble()
// gives it; false, and `number` untouched, for any other variant (text, invalid, shared data).
inline bool readNumberInPlace(const QVariant &variant, double &number)
{
    const Qt5Variant::Private &d = variant.data_ptr();
    if (d.is_shared)
        return false;
    switch (d.type) {
    case QMetaType::Double:
        number = d.data.d;
        return true;
    case QMetaType::Float:
        number = double(d.data.f);
        return true;
    case QMetaType::Int:
        number = double(d.data.i);
        return true;
    case QMetaType::Bool:
        number = d.data.b ? 1.0 : 0.0;
        return true;
    default:
        return false;
    }
}

// Overwrites the number of a variant that already holds a T (double, float, int or bool) in
// place, with the result setValue(number) would give and no new variant; false, and the
// variant untouched, when it holds anything else.
template <typename T> inline bool writeNumberInPlace(QVariant &variant, T number)
{
    using Slot = Qt5Variant::InPlace<T>;
    Qt5Variant::Private &d = variant.data_ptr();
    if (Q_UNLIKELY(d.type != Slot::type || d.is_shared))
        return false;
    Slot::member(d.data) = number;
    if (d.is_null)
        d.is_null = false;
    return true;
}

} // namespace SDK
} // namespace Lapvane
