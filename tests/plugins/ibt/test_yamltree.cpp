/*
 * Feeds short texts to TYamlTree::setYaml and checks the tree of named values and subtrees that
 * results, including layouts where the outcome differs from general YAML. Lookups by
 * slash-separated path go through expectValues, while the key lists check what a level holds and
 * nothing more. Table cases build a new tree for each row, because a further setYaml call adds to
 * what the tree already has. The expected results fix this parser's own line-by-line rules, so a
 * change in how it indents, splits or climbs fails a case here.
 */
#include "plugins/ibt/tyamltree.h"

#include <gtest/gtest.h>

namespace {

// Demands a null QString. An expected "" is compared with ==, for which null and empty strings are
// equal, so only this marker tells the two apart.
const char *const kNull = nullptr;

struct Expect
{
    const char *path;
    const char *value; // kNull: the null QString
};

// Both path and value are read as Latin-1, one character per byte, so an expected "\xc3\xa9" means
// two characters. EXPECT rather than ASSERT lets the remaining paths be checked after a failure,
// and the trace names the path concerned.
void expectValues(const TStringTree &tree, std::initializer_list<Expect> expected)
{
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.path);
        const QString value = tree.pathValue(QString::fromLatin1(e.path));
        if (e.value)
            EXPECT_EQ(value, QString::fromLatin1(e.value));
        else
            EXPECT_TRUE(value.isNull()) << value.toStdString();
    }
}

// A null node becomes a one-entry list, so a failed lookup shows up as a readable mismatch instead
// of a null dereference.
QStringList subs(const TStringTree *node)
{
    return node ? node->subTreesKeys() : QStringList { QStringLiteral("<missing>") };
}

TEST(YamlTree, WorkedExample)
{
    TYamlTree tree;
    tree.setYaml("---\n"
                 "WeekendInfo:\n"
                 " TrackDisplayName: Test Circuit\n"
                 " SimMode: replay\n"
                 " WeekendOptions:\n"
                 "  WeatherTemp: 21.5\n"
                 "\n"
                 "DriverInfo:\n"
                 " DriverCarIdx: 1\n"
                 " Drivers:\n"
                 " - CarIdx: 0\n"
                 "   UserName: Driver A\n"
                 "   CarScreenName: Car X\n"
                 " - CarIdx: 1\n"
                 "   UserName: Driver B\n");
    // The first pair of a list entry names the entry: "- CarIdx: 0" opens subtree "0" and is not
    // stored as a value. That is why Drivers/0/CarIdx is null while the lines below the dash are
    // found under "0".
    expectValues(tree,
        {
            { "WeekendInfo/TrackDisplayName", "Test Circuit" },
            { "WeekendInfo/SimMode", "replay" },
            { "WeekendInfo/WeekendOptions/WeatherTemp", "21.5" },
            { "DriverInfo/DriverCarIdx", "1" },
            { "DriverInfo/Drivers/0/UserName", "Driver A" },
            { "DriverInfo/Drivers/0/CarScreenName", "Car X" },
            { "DriverInfo/Drivers/0/CarIdx", kNull },
            { "DriverInfo/Drivers/1/UserName", "Driver B" },
        });
    // Keys come back sorted, not in text order: WeekendInfo is read first but listed second.
    EXPECT_EQ(tree.subTreesKeys(), (QStringList { "DriverInfo", "WeekendInfo" }));
    EXPECT_TRUE(tree.valueKeys().isEmpty());
    EXPECT_EQ(subs(tree.sub("WeekendInfo")), QStringList { "WeekendOptions" });
    EXPECT_EQ(subs(tree.pathSub("DriverInfo/Drivers")), (QStringList { "0", "1" }));
    EXPECT_TRUE(tree.pathSub("DriverInfo/Drivers")->valueKeys().isEmpty());
    EXPECT_EQ(tree.pathSub("DriverInfo/Drivers/1")->valueKeys(), QStringList { "UserName" });
}

TEST(YamlTree, PairLines)
{
    struct Case
    {
        const char *line;
        const char *key;
        const char *value;
    };
    // A pair is split at colon plus blank, and the value ends at the next such separator, so
    // "Test: Circuit" keeps only "Test". Just one blank belongs to the separator: two blanks leave
    // " replay". Without the separator, as in "SimMode:", the whole line is the key and its value
    // is null.
    const Case cases[] = {
        { "TrackDisplayName: Test Circuit", "TrackDisplayName", "Test Circuit" },
        { "TrackDisplayName: Test: Circuit", "TrackDisplayName", "Test" },
        { "SimMode:  replay", "SimMode", " replay" },
        { "SimMode: replay\r", "SimMode", "replay\r" },
        { "SimMode: ", "SimMode", "" },
        { "SimMode:", "SimMode:", kNull },
        { "SimMode:replay", "SimMode:replay", kNull },
        { "\tSimMode: tab", "SimMode", "tab" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TYamlTree tree;
        // The "---" line is there to be skipped, as the parser does not read the first line;
        // without it the tested line would vanish.
        tree.setYaml((QByteArray("---\n") + c.line + "\n\n").constData());
        // Comparing the whole key list also proves that the line produced no second value.
        EXPECT_EQ(tree.valueKeys(), QStringList { QString::fromLatin1(c.key) });
        const QString value = tree.value(QString::fromLatin1(c.key));
        if (c.value)
            EXPECT_EQ(value, QString::fromLatin1(c.value));
        else
            EXPECT_TRUE(value.isNull());
    }
}

TEST(YamlTree, TextsThatAddNothing)
{
    // None of these holds a line that is both after the first and ended by a newline, which is
    // what the parser needs to add something. The null pointer is accepted like an empty text.
    const char *const texts[]
        = { nullptr, "", "WeekendInfo:", "WeekendInfo:\n SimMode: x", "---\n SimMode: x" };
    for (const char *text : texts) {
        SCOPED_TRACE(text ? text : "(null)");
        TYamlTree tree;
        tree.setYaml(text);
        EXPECT_TRUE(tree.valueKeys().isEmpty());
        EXPECT_TRUE(tree.subTreesKeys().isEmpty());
    }
}

TEST(YamlTree, LayoutEdgeCases)
{
    struct Case
    {
        const char *what;
        const char *text;
        std::initializer_list<Expect> expected;
    };
    // Several rows follow from two rules. A line followed by a deeper one is a section whose name
    // loses its last character, normally the colon, hence "Test Circui". Going back out climbs one
    // level per column of lost indentation: with two blanks per level, the step from 4 to 2 climbs
    // from WeekendOptions past WeekendInfo to the root, so TrackDisplayName lands there. An entry
    // such as "- Empty: " has an empty name, which the path "L//k" addresses.
    const Case cases[] = {
        { "the first line is never read", "WeekendInfo:\n SimMode: replay\n",
            { { "SimMode", "replay" }, { "WeekendInfo/SimMode", kNull } } },
        { "a last line without newline is never read", "---\nA: 1\nB: 2",
            { { "A", "1" }, { "B", kNull } } },
        { "a section name before an empty line is a pair",
            "---\nDriverInfo:\n\n DriverCarIdx: 3\n\n",
            { { "DriverInfo:", kNull }, { "DriverCarIdx", "3" } } },
        { "a pair before a deeper line is a section",
            "---\nTrackDisplayName: Test Circuit\n Inner: 1\n",
            { { "TrackDisplayName: Test Circui/Inner", "1" } } },
        { "an entry without separator is keyed by its whole line",
            "---\nL:\n - plain\n   k: v\n - Empty: \n   k: w\n",
            { { "L/- plain/k", "v" }, { "L//k", "w" } } },
        { "entries with the same key merge",
            "---\nL:\n - Id: 1\n   a: x\n   b: y\n - Id: 1\n   a: z\n",
            { { "L/1/a", "z" }, { "L/1/b", "y" } } },
        { "an entry without further lines nests the next one",
            "---\nDriverInfo:\n Drivers:\n - CarIdx: 0\n - CarIdx: 1\nWeekendInfo:\n "
            "TrackDisplayName: T\n",
            { { "DriverInfo/Drivers/WeekendInfo/TrackDisplayName", "T" } } },
        { "two blanks per level climb twice as far",
            "---\nWeekendInfo:\n  WeekendOptions:\n    WeatherTemp: 21.5\n  TrackDisplayName: T\n",
            { { "TrackDisplayName", "T" } } },
        { "tabs do not indent", "---\nA:\n B: 1\n\tC: 2\n", { { "A/B", "1" }, { "C", "2" } } },
        { "CRLF lines keep the \\r in values only",
            "---\r\nWeekendInfo:\r\n SimMode: replay\r\n\r\nTop: 1\r\n",
            { { "WeekendInfo/SimMode", "replay\r" }, { "Top", "1\r" } } },
        { "Latin-1 bytes become one character each", "---\nName: \xc3\xa9\n",
            { { "Name", "\xc3\xa9" } } },
        { "a climb past the root stops there", "---\n  A: 1\nTop: 2\n",
            { { "A", "1" }, { "Top", "2" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TYamlTree tree;
        tree.setYaml(c.text);
        expectValues(tree, c.expected);
    }
}

TEST(YamlTree, BlankLineBetweenEntryAndPairsClimbsAsAnEntry)
{
    TYamlTree tree;
    tree.setYaml("---\nL:\n - Id: 7\n  \n   k: v\n");
    // The blank-only line keeps the list mark; it climbs two levels and becomes an entry
    // named by the empty text at the root, which then takes the pair.
    EXPECT_EQ(tree.pathValue("/k"), QStringLiteral("v"));
    // The empty name is a real subtree key and sorts before "L".
    EXPECT_EQ(tree.subTreesKeys(), (QStringList { "", "L" }));
}

TEST(YamlTree, SecondTextMergesIntoTheFirst)
{
    TYamlTree tree;
    tree.setYaml("---\nWeekendInfo:\n A: 1\n B: 2\n...\n");
    // Same section name, so no second WeekendInfo appears: B is overwritten with 3, A stays from
    // the first text and C is added.
    tree.setYaml("---\nWeekendInfo:\n B: 3\n C: 4\n...\n");
    expectValues(
        tree, { { "WeekendInfo/A", "1" }, { "WeekendInfo/B", "3" }, { "WeekendInfo/C", "4" } });
}

TEST(YamlTree, Indentation)
{
    struct Case
    {
        const char *line;
        bool markBefore;
        int indentation;
        bool markAfter;
    };
    // The count includes the dash and stops there, so " - Id: 1" gives 1 blank + 1 dash = 2. A tab
    // ends the count at once. A blank-only line gives 0 and leaves the mark as it was, which the
    // row starting with true shows; a line with a key clears it.
    const Case cases[] = {
        { "Key: v", true, 0, false },
        { "   Key: v", false, 3, false },
        { " - Id: 1", false, 2, true },
        { "-", false, 1, true },
        { "    ", true, 0, true },
        { "", false, 0, false },
        { "\t Key", false, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        bool mark = c.markBefore;
        // The mark is an in-out argument, so it needs a fresh variable set from the row before
        // each call.
        EXPECT_EQ(TYamlTree::countLeadingSpaces(QString::fromLatin1(c.line), mark), c.indentation);
        EXPECT_EQ(mark, c.markAfter);
    }
}

} // namespace
