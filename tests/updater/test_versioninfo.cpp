/*
 * Checks how version records load from JSON text and how version numbers compare. The loading
 * tests feed text to loadFromJson and then read the result back through the accessors, after a
 * failure as well as after a success, because a failed load may leave part of the new data behind.
 * The remaining tests cover a record that has loaded nothing and the ordering of number triples.
 * Table cases carry a label through SCOPED_TRACE, so a failed check inside a loop names its row.
 */
#include "updatefailure.h"
#include "versioninfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Rebuilds the record's platform table from its public accessors. Collecting into a map makes the
// comparison independent of the order in which platforms() lists the names.
std::map<std::string, std::string> platformMap(const VersionInfo &info)
{
    std::map<std::string, std::string> map;
    for (const std::string &name : info.platforms())
        map[name] = info.platformUrl(name);
    return map;
}

// Every case loads into a record that already holds 9.9.9 with a "win" path, so a failure shows
// what its earlier steps stored and what they left alone.
struct LoadCase
{
    const char *what;
    std::string text;
    bool loads;
    // The numbers expected after the load, whether it succeeds or throws. A row that stops at
    // minor expects 1, 9, 9: the new major beside the two old values.
    int major, minor, micro;
    std::map<std::string, std::string> platforms;
};

const std::map<std::string, std::string> before = { { "win", "old.exe" } };

// The failing rows pin the order major, minor, micro, platforms. A bad micro gives 1.2.9 with the
// old map, while a missing or non-object "platforms" gives 1.2.3 with the old map. Once
// "platforms" is known to be an object the old entries go, so {"mac":5} leaves the map empty
// rather than holding "win".
const LoadCase loadCases[] = {
    { "full record",
        R"({"major":1,"minor":2,"micro":3,"platforms":{"mac":"d/App.dmg","win":"w.exe"}})", true, 1,
        2, 3, { { "mac", "d/App.dmg" }, { "win", "w.exe" } } },
    { "white space before, trailing text not examined",
        " \t\r\n{\"major\":1,\"minor\":2,\"micro\":3,\"platforms\":{}} not json at all {", true, 1,
        2, 3, {} },
    { "vertical tab and form feed before",
        "\v\f {\"major\":1,\"minor\":2,\"micro\":3,\"platforms\":{}}", true, 1, 2, 3, {} },
    { "form feed alone before", "\f{\"major\":1,\"minor\":2,\"micro\":3,\"platforms\":{}}", true, 1,
        2, 3, {} },
    { "vertical tab inside the value", "{\v\"major\":1,\"minor\":2,\"micro\":3,\"platforms\":{}}",
        false, 9, 9, 9, before },
    { "byte-order mark after white space",
        " \xEF\xBB\xBF{\"major\":1,\"minor\":2,\"micro\":3,\"platforms\":{}}", false, 9, 9, 9,
        before },
    { "later duplicate counts, other keys ignored",
        R"({"x":[1,{"y":null}],"major":1,"major":4,"minor":0,"micro":0,"platforms":{"mac":"a","mac":"b"}})",
        true, 4, 0, 0, { { "mac", "b" } } },
    { "signed 32-bit limits",
        R"({"major":-2147483648,"minor":2147483647,"micro":-1,"platforms":{}})", true, -2147483648,
        2147483647, -1, {} },
    { "unknown platform names kept", R"({"major":0,"minor":0,"micro":0,"platforms":{"linux":"l"}})",
        true, 0, 0, 0, { { "linux", "l" } } },
    { "empty text", "", false, 9, 9, 9, before },
    { "not JSON", "{\"major\":", false, 9, 9, 9, before },
    { "UTF-8 byte-order mark", "\xEF\xBB\xBF{\"major\":1,\"minor\":2,\"micro\":3,\"platforms\":{}}",
        false, 9, 9, 9, before },
    { "top level not an object", "[1,2,3]", false, 9, 9, 9, before },
    { "major with a fraction", R"({"major":1.0,"minor":2,"micro":3,"platforms":{}})", false, 9, 9,
        9, before },
    { "major with an exponent", R"({"major":1e0,"minor":2,"micro":3,"platforms":{}})", false, 9, 9,
        9, before },
    { "major as text", R"({"major":"1","minor":2,"micro":3,"platforms":{}})", false, 9, 9, 9,
        before },
    { "major as boolean", R"({"major":true,"minor":2,"micro":3,"platforms":{}})", false, 9, 9, 9,
        before },
    { "major above 32 bits", R"({"major":2147483648,"minor":2,"micro":3,"platforms":{}})", false, 9,
        9, 9, before },
    { "key spelled Major", R"({"Major":1,"minor":2,"micro":3,"platforms":{}})", false, 9, 9, 9,
        before },
    { "fails at minor, major stored", R"({"major":1,"minor":2.5,"micro":3,"platforms":{}})", false,
        1, 9, 9, before },
    { "fails at micro below 32 bits", R"({"major":1,"minor":2,"micro":-2147483649,"platforms":{}})",
        false, 1, 2, 9, before },
    { "missing platforms keeps the map", R"({"major":1,"minor":2,"micro":3})", false, 1, 2, 3,
        before },
    { "platforms not an object", R"({"major":1,"minor":2,"micro":3,"platforms":["mac"]})", false, 1,
        2, 3, before },
    { "non-string platform empties the map",
        R"({"major":1,"minor":2,"micro":3,"platforms":{"mac":5}})", false, 1, 2, 3, {} },
};

TEST(VersionInfoTest, LoadsOrFailsStepByStep)
{
    for (const LoadCase &c : loadCases) {
        SCOPED_TRACE(c.what);
        VersionInfo info;
        // A fresh record per row keeps one row's leftovers out of the next. This first load has to
        // succeed, since the failing rows expect its values to survive.
        info.loadFromJson(R"({"major":9,"minor":9,"micro":9,"platforms":{"win":"old.exe"}})");
        // The EXPECT forms let the test go on after a mismatch, so the fields below are still
        // compared and show how far the load got.
        if (c.loads)
            EXPECT_NO_THROW(info.loadFromJson(c.text));
        else
            EXPECT_THROW(info.loadFromJson(c.text), UpdateFailure);
        EXPECT_EQ(info.major(), c.major);
        EXPECT_EQ(info.minor(), c.minor);
        EXPECT_EQ(info.micro(), c.micro);
        EXPECT_EQ(platformMap(info), c.platforms);
    }
}

TEST(VersionInfoTest, StringMembersTakenBeforeAFailingOneStay)
{
    // The reader iterates "platforms" in key order: "a" comes before "b".
    VersionInfo info;
    // The text lists the bad "b" first, so finding "a" afterwards shows that key order decides,
    // not text order.
    EXPECT_THROW(
        info.loadFromJson(R"({"major":1,"minor":2,"micro":3,"platforms":{"b":[],"a":"x"}})"),
        UpdateFailure);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(platformMap(info), (std::map<std::string, std::string> { { "a", "x" } }));
}

TEST(VersionInfoTest, NewRecordIsZeroAndLookupsDoNotInsert)
{
    VersionInfo info;
    EXPECT_EQ(info.versionNumber(), VersionNumber(0, 0, 0));
    EXPECT_TRUE(info.platforms().empty());
    EXPECT_EQ(info.platformUrl("mac"), "");
    // Repeats the check made before the lookup: a platformUrl that added an empty entry for "mac"
    // would show up here.
    EXPECT_TRUE(info.platforms().empty());

    info.loadFromJson(R"({"major":1,"minor":2,"micro":3,"platforms":{}})");
    EXPECT_EQ(info.platformUrl("mac"), "");
    EXPECT_EQ(info.versionNumber(), VersionNumber(1, 2, 3));
}

TEST(VersionNumberTest, ComparesNumerically)
{
    // Results are exactly -1, 0 or 1, not just a sign. 1.10.0 against 1.9.0 would come out
    // reversed if compared as text. The last row would come out wrong if compare subtracted: the
    // smallest int minus the largest does not fit, and wrapped to 32 bits it is 1 instead of
    // something negative.
    struct Case
    {
        VersionNumber a, b;
        int expected;
    } cases[] = {
        { { 1, 2, 3 }, { 1, 2, 3 }, 0 },
        { { 2, 0, 0 }, { 1, 9, 9 }, 1 },
        { { 1, 10, 0 }, { 1, 9, 0 }, 1 },
        { { 1, 2, 3 }, { 1, 3, 0 }, -1 },
        { { -1, 0, 0 }, { 0, 0, 0 }, -1 },
        { { 1, 2, 4 }, { 1, 2, 3 }, 1 },
        { { 0, 0, -2147483647 - 1 }, { 0, 0, 2147483647 }, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a.major) + "." + std::to_string(c.a.minor) + "."
            + std::to_string(c.a.micro) + " vs " + std::to_string(c.b.major) + "."
            + std::to_string(c.b.minor) + "." + std::to_string(c.b.micro));
        EXPECT_EQ(c.a.compare(c.b), c.expected);
        // Swapping the operands must flip the sign, so one row covers both directions; equal rows
        // stay 0.
        EXPECT_EQ(c.b.compare(c.a), -c.expected);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
    }
}

} // namespace
