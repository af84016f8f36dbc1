/*
 * Stores texts in nodes that own their sub-trees through raw pointers; the pointer back to the
 * parent owns nothing. The path methods split the path and walk down from this node: reads stop at
 * the first missing part, while pathSet() creates what it needs. Values and sub-trees live in
 * separate maps, so one name can be both in the same node. clear() deletes the nodes below, which
 * ends the life of pointers to them handed out earlier.
 */
#include "plugins/ibt/tstringtree.h"

#include <QVector>

TStringTree::TStringTree(TStringTree *parent)
    : m_parent(parent)
{ }

TStringTree::~TStringTree()
{
    clear();
}

void TStringTree::clear()
{
    // A session description can nest one level per line (list entries without pairs), so the
    // sub-trees are torn down from a work list: recursion could run out of stack.
    QVector<TStringTree *> pending;
    pending.reserve(subTrees.size());
    for (TStringTree *tree : qAsConst(subTrees))
        pending.append(tree);
    // Clearing the map drops only the pointers; left in place, they would be deleted again by the
    // next clear() or the destructor.
    subTrees.clear();
    while (!pending.isEmpty()) {
        TStringTree *tree = pending.takeLast();
        for (TStringTree *sub : qAsConst(tree->subTrees))
            pending.append(sub);
        tree->subTrees.clear();
        delete tree; // has no sub-trees left, so its destructor does not descend
    }
}

bool TStringTree::hasParent() const
{
    return m_parent != nullptr;
}

TStringTree *TStringTree::parent() const
{
    return m_parent;
}

TStringTree *TStringTree::addSub(const QString &name)
{
    auto it = subTrees.find(name);
    // Inserting without this test would overwrite the pointer and lose the old node with
    // everything below it.
    if (it == subTrees.end())
        it = subTrees.insert(name, new TStringTree(this));
    return it.value();
}

TStringTree *TStringTree::sub(const QString &name)
{
    return subTrees.value(name, nullptr);
}

const TStringTree *TStringTree::sub(const QString &name) const
{
    return subTrees.value(name, nullptr);
}

TStringTree *TStringTree::pathSub(const QString &path)
{
    return const_cast<TStringTree *>(static_cast<const TStringTree *>(this)->pathSub(path));
}

const TStringTree *TStringTree::pathSub(const QString &path) const
{
    const TStringTree *node = this;
    // Splitting yields at least one part: an empty path looks for a sub-tree with an empty name,
    // not for this node.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (const QString &part : parts) {
        node = node->sub(part);
        if (!node)
            return nullptr;
    }
    return node;
}

void TStringTree::set(const QString &key, const QString &text)
{
    values.insert(key, text);
}

QString TStringTree::value(const QString &key) const
{
    // A stored null text gives the same answer as a missing key; valueKeys() tells them apart.
    return values.value(key);
}

void TStringTree::pathSet(const QString &path, const QString &text)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    TStringTree *node = this;
    // The last part is the key: "A/B/C" adds A and B, then sets C in B.
    for (int i = 0; i + 1 < parts.size(); ++i)
        node = node->addSub(parts.at(i));
    node->set(parts.last(), text);
}

QString TStringTree::pathValue(const QString &path) const
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    const TStringTree *node = this;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        node = node->sub(parts.at(i));
        if (!node)
            return QString();
    }
    return node->value(parts.last());
}

QStringList TStringTree::valueKeys() const
{
    return values.keys();
}

QStringList TStringTree::subTreesKeys() const
{
    return subTrees.keys();
}
