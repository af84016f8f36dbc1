/*
 * Builds small trees of named nodes and checks how texts are stored, found and dropped. A node
 * keeps its values apart from its sub-trees, and a path such as A/B/k walks through sub-trees up
 * to the last slash and takes the rest as a value key. Reading a missing name gives a null text or
 * a null pointer and creates nothing, whereas addSub and pathSet create the nodes they need. Each
 * test starts from its own root without a parent, so nothing carries over between tests.
 */
#include "plugins/ibt/tstringtree.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTree, MissingAndEmptyValuesDiffer)
{
    TStringTree root(nullptr);
    root.set(QStringLiteral("empty"), QStringLiteral(""));
    EXPECT_TRUE(root.value(QStringLiteral("missing")).isNull());
    EXPECT_FALSE(root.value(QStringLiteral("empty")).isNull());
    EXPECT_TRUE(root.value(QStringLiteral("empty")).isEmpty());
    // Setting an existing key replaces its text and adds no second key.
    root.set(QStringLiteral("empty"), QStringLiteral("now set"));
    EXPECT_EQ(root.value(QStringLiteral("empty")), QStringLiteral("now set"));
    EXPECT_EQ(root.valueKeys(), QStringList { QStringLiteral("empty") });
}

// Adding a name twice must return the same node with its values and sub-trees intact, or pointers
// held from the first call would no longer refer to the node in the tree.
TEST(StringTree, AddSubReusesAnExistingNode)
{
    TStringTree root(nullptr);
    TStringTree *a = root.addSub(QStringLiteral("A"));
    a->set(QStringLiteral("k"), QStringLiteral("v"));
    a->addSub(QStringLiteral("B"));
    EXPECT_EQ(root.addSub(QStringLiteral("A")), a);
    EXPECT_EQ(a->value(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(a->subTreesKeys(), QStringList { QStringLiteral("B") });
    EXPECT_EQ(a->parent(), &root);
    EXPECT_TRUE(a->hasParent());
    EXPECT_FALSE(root.hasParent());
    EXPECT_EQ(root.sub(QStringLiteral("a")), nullptr); // names are case-sensitive
}

TEST(StringTree, ValueAndSubTreeMayShareAName)
{
    TStringTree root(nullptr);
    root.set(QStringLiteral("X"), QStringLiteral("text"));
    TStringTree *x = root.addSub(QStringLiteral("X"));
    EXPECT_EQ(root.sub(QStringLiteral("X")), x);
    EXPECT_EQ(root.value(QStringLiteral("X")), QStringLiteral("text"));
}

TEST(StringTree, Paths)
{
    TStringTree root(nullptr);
    TStringTree *weekend = root.addSub(QStringLiteral("WeekendInfo"));
    // An empty key is stored like any other, which is what lets the path "WeekendInfo/" find a
    // value.
    weekend->set(QString(), QStringLiteral("empty key"));
    weekend->set(QStringLiteral("SimMode"), QStringLiteral("replay"));
    root.set(QString(), QStringLiteral("root empty key"));
    TStringTree *drivers
        = root.addSub(QStringLiteral("DriverInfo"))->addSub(QStringLiteral("Drivers"));
    drivers->addSub(QStringLiteral("3"))
        ->set(QStringLiteral("UserName"), QStringLiteral("Driver C"));

    struct Case
    {
        const char *path;
        const char *value; // nullptr: the null QString
    };
    // "SimMode" alone is looked up only in the root, not in deeper nodes.
    const Case cases[] = {
        { "WeekendInfo/SimMode", "replay" },
        { "DriverInfo/Drivers/3/UserName", "Driver C" },
        { "WeekendInfo/", "empty key" }, // a trailing '/' names the empty key
        { "", "root empty key" }, // an empty path is the empty key
        { "SimMode", nullptr },
        { "DriverInfo/Missing/UserName", nullptr },
        { "/WeekendInfo/SimMode", nullptr }, // a leading '/' names an empty sub-tree
        { "WeekendInfo//SimMode", nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString value = root.pathValue(QString::fromLatin1(c.path));
        // The null case needs isNull(), because QString compares a null text as equal to an empty
        // one.
        if (c.value)
            EXPECT_EQ(value, QString::fromLatin1(c.value));
        else
            EXPECT_TRUE(value.isNull());
    }

    EXPECT_EQ(root.pathSub(QStringLiteral("DriverInfo/Drivers")), drivers);
    EXPECT_EQ(
        root.pathSub(QStringLiteral("DriverInfo/Drivers/3")), drivers->sub(QStringLiteral("3")));
    // pathSub takes each part as a sub-tree name. An empty path therefore does not mean the root
    // itself, and "DriverInfo/" asks for a sub-tree with an empty name.
    EXPECT_EQ(root.pathSub(QString()), nullptr);
    EXPECT_EQ(root.pathSub(QStringLiteral("DriverInfo/")), nullptr);
}

TEST(StringTree, PathValueCreatesNothingAndPathSetCreatesTheWay)
{
    TStringTree root(nullptr);
    root.addSub(QStringLiteral("A"));
    EXPECT_TRUE(root.pathValue(QStringLiteral("A/B/k")).isNull());
    EXPECT_TRUE(root.sub(QStringLiteral("A"))->subTreesKeys().isEmpty());

    root.pathSet(QStringLiteral("A/B/k"), QStringLiteral("v"));
    EXPECT_EQ(root.pathValue(QStringLiteral("A/B/k")), QStringLiteral("v"));
    EXPECT_EQ(root.pathSub(QStringLiteral("A/B"))->parent(), root.sub(QStringLiteral("A")));
    // A path without a slash sets the value on the node itself.
    root.pathSet(QStringLiteral("top"), QStringLiteral("t"));
    EXPECT_EQ(root.value(QStringLiteral("top")), QStringLiteral("t"));
}

TEST(StringTree, KeysAreInTextOrder)
{
    TStringTree root(nullptr);
    // Added from 10 down to 0, so the expected order cannot come from the order of insertion.
    for (int i = 10; i >= 0; --i)
        root.addSub(QString::number(i));
    root.set(QStringLiteral("a"), {});
    root.set(QStringLiteral("Z"), {});
    // Names sort as text, so "10" stands between "1" and "2", and "Z" comes before "a". Code that
    // walks numbered sub-trees must not expect numeric order.
    const QStringList expected = { "0", "1", "10", "2", "3", "4", "5", "6", "7", "8", "9" };
    EXPECT_EQ(root.subTreesKeys(), expected);
    EXPECT_EQ(root.valueKeys(), (QStringList { "Z", "a" }));
}

// Values of the cleared node survive; its sub-trees go at every depth.
TEST(StringTree, ClearDropsSubTreesOnly)
{
    TStringTree root(nullptr);
    root.set(QStringLiteral("k"), QStringLiteral("v"));
    root.addSub(QStringLiteral("A"))->addSub(QStringLiteral("B"))->set(QStringLiteral("x"), {});
    root.clear();
    EXPECT_TRUE(root.subTreesKeys().isEmpty());
    EXPECT_EQ(root.valueKeys(), QStringList { QStringLiteral("k") });
    EXPECT_EQ(root.sub(QStringLiteral("A")), nullptr);
}

} // namespace
