#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A tree of named texts: each node holds text values by key and owns named sub-trees.
// Keys and names are compared exactly; paths are '/'-separated, empty parts kept.
class TStringTree
{
public:
    // A node below `parent` (null for a root); does not enter itself into the parent.
    explicit TStringTree(TStringTree *parent);
    // Deletes every sub-tree, each with everything below it.
    ~TStringTree();

    // Deletes every sub-tree; the values stay.
    void clear();

    bool hasParent() const;
    TStringTree *parent() const;

    // The sub-tree with that name, created first when missing; never null.
    TStringTree *addSub(const QString &name);
    // The sub-tree with that name, or null.
    TStringTree *sub(const QString &name);
    const TStringTree *sub(const QString &name) const;
    // The node the path names below this one, or null; creates nothing.
    TStringTree *pathSub(const QString &path);
    const TStringTree *pathSub(const QString &path) const;

    // Inserts or overwrites the value under key.
    void set(const QString &key, const QString &text);
    // The value under key; the null QString when missing.
    QString value(const QString &key) const;
    // Sets a value by path, creating the sub-trees on the way.
    void pathSet(const QString &path, const QString &text);
    // The value the path names; the null QString when any part is missing.
    QString pathValue(const QString &path) const;

    // Keys of the values and names of the sub-trees, in ascending QString order.
    QStringList valueKeys() const;
    QStringList subTreesKeys() const;

private:
    Q_DISABLE_COPY(TStringTree)

    QMap<QString, QString> values;
    QMap<QString, TStringTree *> subTrees;
    TStringTree *m_parent;
};
