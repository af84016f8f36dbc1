#pragma once

#include <QMap>

namespace Lapvane {
namespace SDK {

// The entry after `it` in a QMap, found inline. QMap's own step is a call into the library,
// and the per-record walks over a sample's values make hundreds of them; a map iterator is a
// single node pointer.
template <typename Key, typename T, typename Iterator> Iterator nextMapEntry(Iterator it)
{
    using Node = QMapNode<Key, T>;
    static_assert(sizeof(Iterator) == sizeof(Node *), "a map iterator is one node pointer");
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

} // namespace SDK
} // namespace Lapvane
