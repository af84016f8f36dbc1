/*
 * Table tests for the file name taken from a download path and for path normalisation that works
 * on the text alone.
 */
#include "downloadname.h"
#include "updatefailure.h"

#include <gtest/gtest.h>

namespace {

TEST(DownloadNameTest, LastComponentPercentDecoded)
{
    // The path is split before it is decoded: "x/..%2F..%2Fetc" has the last component "../../etc"
    // and is refused, where decoding first would have given "etc". A plus sign stays a plus.
    struct Case
    {
        std::string path;
        std::string name; // empty: rejected
    } cases[] = {
        { "download/mac/App%20Setup.dmg", "App Setup.dmg" },
        { "App.dmg", "App.dmg" },
        { "a/b/c+d%2b%2B.dmg", "c+d++.dmg" },
        { "x/%22q%24%60.dmg", "\"q$`.dmg" },
        { "x/%e2%82%ac.dmg", "\xE2\x82\xAC.dmg" },
        { "x/..%2F..%2Fetc", "" },
        { "x/%2e%2e", "" },
        { "x/%2E", "" },
        { "x/..", "" },
        { "download/mac/", "" },
        { "", "" },
        { "x/a%00b", "" },
        { "x/a%2", "" },
        { "x/a%zz", "" },
        { "x/100%", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        if (c.name.empty())
            EXPECT_THROW(downloadFileName(c.path), UpdateFailure);
        else
            EXPECT_EQ(downloadFileName(c.path), c.name);
    }
}

TEST(DownloadNameTest, NormalizesLexically)
{
    // In "rel/../../x" the first ".." cancels "rel" and the second has nothing left to cancel, so
    // it stays. At the root, as in "/../x.dmg", it is dropped.
    struct Case
    {
        std::string path, expected;
    } cases[] = {
        { "/tmp//x.dmg", "/tmp/x.dmg" },
        { "/tmp/./a/../x.dmg", "/tmp/x.dmg" },
        { "/../x.dmg", "/x.dmg" },
        { "rel/../../x", "../x" },
        { "/tmp/dir/", "/tmp/dir" },
        { "./", "." },
        { "/", "/" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(normalizedPath(c.path), c.expected);
    }
}

} // namespace
