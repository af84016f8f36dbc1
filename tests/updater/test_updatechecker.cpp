/*
 * Drives UpdateChecker with a remote record served by the loopback server and a local one read
 * from version.json in a temporary directory. The fixture's prepare() sets up both sources, after
 * which the tests look at the verdict, the message and the two records the checker holds,
 * including what remains of them after a failure. The last two tests need no server: one loads
 * local files with various byte order marks and bad bytes, the other calls isValidUtf8 directly.
 */
#include "loopbackservertest.h"
#include "testsupport.h"
#include "updatechecker.h"
#include "updatefailure.h"

#include <gtest/gtest.h>

namespace {

// Expects two dots in numbers. The parts go into the JSON unquoted, so "0.0.-1" gives major 0,
// minor 0 and micro -1. The default platforms are not empty because a record without platforms
// makes the check fail.
std::string versionJson(
    const std::string &numbers, const std::string &platforms = "{\"mac\":\"m.dmg\"}")
{
    std::string major = numbers.substr(0, numbers.find('.'));
    std::string rest = numbers.substr(numbers.find('.') + 1);
    std::string minor = rest.substr(0, rest.find('.'));
    std::string micro = rest.substr(rest.find('.') + 1);
    return "{\"major\":" + major + ",\"minor\":" + minor + ",\"micro\":" + micro
        + ",\"platforms\":" + platforms + "}";
}

Route jsonRoute(const std::string &body)
{
    Route route;
    route.body = body;
    route.headers = { { "Content-Type", "application/json" } };
    return route;
}

class UpdateCheckerTest : public LoopbackServerTest
{
protected:
    // A checker reading remoteJson from the server and localJson (unless null) from a file.
    void prepare(const std::string &remoteJson, const char *localJson)
    {
        // A new path for each call, starting with /meta/1.json, keeps a route from replacing one
        // set earlier.
        std::string path = "/meta/" + std::to_string(++counter) + ".json";
        server->setRoute(path, jsonRoute(remoteJson));
        checker.setRemoteVersionUrl(server->url(path));
        checker.setLocalVersionUrl(dir.path() + "/version.json");
        // Null only skips the writing: a version.json from an earlier prepare() in the same test
        // would stay.
        if (localJson)
            writeFile(dir.path() + "/version.json", localJson);
    }

    // Static because GoogleTest builds a new fixture object for each test, which would start a
    // plain member again from zero.
    static int counter;
    TempDir dir;
    UpdateChecker checker;
};

int UpdateCheckerTest::counter = 0;

// The numbers compare as integers from major to micro: 1.10.0 is newer than 1.9.7, though text
// order would say otherwise, and 0.0.-1 beats -1.0.0 on major alone.
TEST_F(UpdateCheckerTest, ComparesRemoteWithLocal)
{
    struct Case
    {
        std::string remote, local;
        bool newer;
        std::string message;
    } cases[] = {
        { "1.2.4", "1.2.3", true, "New version available: 1.2.4" },
        { "1.10.0", "1.9.7", true, "New version available: 1.10.0" },
        { "1.2.3", "1.2.3", false, "No updates" },
        { "1.2.2", "1.2.3", false, "No updates" },
        { "0.0.-1", "-1.0.0", true, "New version available: 0.0.-1" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remote + " vs " + c.local);
        prepare(versionJson(c.remote), versionJson(c.local).c_str());
        EXPECT_EQ(checker.checkForUpdates(), c.newer);
        EXPECT_EQ(checker.message(), c.message);
    }
}

TEST_F(UpdateCheckerTest, MetadataNotFoundSkipsTheLocalFile)
{
    checker.setRemoteVersionUrl(server->url("/no/such/latest.json"));
    checker.setLocalVersionUrl(dir.path() + "/version.json");
    // The local file is valid, so the null local record below shows that it was never read: the
    // remote fetch comes first and its failure ends the check.
    writeFile(dir.path() + "/version.json", versionJson("1.0.0"));
    EXPECT_FALSE(checker.checkForUpdates());
    EXPECT_EQ(checker.message(), "Can't determine the installed version");
    EXPECT_EQ(checker.remoteVersionInfo(), nullptr);
    EXPECT_EQ(checker.localVersionInfo(), nullptr);
}

TEST_F(UpdateCheckerTest, MissingLocalFileKeepsTheRemoteRecord)
{
    prepare(versionJson("2.3.4"), nullptr);
    EXPECT_FALSE(checker.checkForUpdates());
    EXPECT_EQ(checker.message(), "Can't determine the installed version");
    ASSERT_NE(checker.remoteVersionInfo(), nullptr);
    EXPECT_EQ(checker.remoteVersionInfo()->versionNumber(), VersionNumber(2, 3, 4));
    EXPECT_EQ(checker.remoteVersionInfo()->platformUrl("mac"), "m.dmg");
    // A local load that was tried and failed leaves a record at 0.0.0, unlike the null of a load
    // never tried.
    ASSERT_NE(checker.localVersionInfo(), nullptr);
    EXPECT_EQ(checker.localVersionInfo()->versionNumber(), VersionNumber(0, 0, 0));
}

TEST_F(UpdateCheckerTest, MetadataWithoutPlatformsIsAFailedCheck)
{
    // The local file is good, so only the absent platforms can fail this check. The remote record
    // still keeps its version numbers.
    prepare("{\"major\":5,\"minor\":6,\"micro\":7}", versionJson("1.0.0").c_str());
    EXPECT_FALSE(checker.checkForUpdates());
    EXPECT_EQ(checker.message(), "Can't determine the installed version");
    ASSERT_NE(checker.remoteVersionInfo(), nullptr);
    EXPECT_EQ(checker.remoteVersionInfo()->versionNumber(), VersionNumber(5, 6, 7));
    EXPECT_TRUE(checker.remoteVersionInfo()->platforms().empty());
}

TEST_F(UpdateCheckerTest, RecordsHandedOutOutliveReplacement)
{
    prepare(versionJson("1.0.0"), versionJson("1.0.0").c_str());
    std::shared_ptr<VersionInfo> first = checker.getRemoteVersionInfo();
    prepare(versionJson("2.0.0"), versionJson("1.0.0").c_str());
    std::shared_ptr<VersionInfo> second = checker.getRemoteVersionInfo();
    // Compares pointers. Since first still holds its record, the new one cannot reuse that
    // address.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->major(), 1);
    EXPECT_EQ(second->major(), 2);

    // A failed fetch leaves the earlier record in place.
    checker.setRemoteVersionUrl(server->url("/absent.json"));
    // Called directly, the fetch throws; checkForUpdates() turns the same kind of failure into
    // false and a message.
    EXPECT_THROW(checker.getRemoteVersionInfo(), HttpStatusFailure);
    EXPECT_EQ(checker.remoteVersionInfo(), second);
}

TEST(LocalVersionFileTest, ByteOrderMarksAndUtf8)
{
    const std::string json = versionJson("1.2.3");
    // The UTF-32 marks contain zero bytes, hence the explicit length of 4. Without it the
    // little-endian mark would shrink to FF FE, which is the UTF-16 one, and the big-endian mark
    // to nothing.
    struct Case
    {
        const char *what;
        std::string content;
        std::string failure; // empty: loads as 1.2.3
    } cases[] = {
        { "plain UTF-8", json, "" },
        { "UTF-32LE mark", std::string("\xFF\xFE\0\0", 4) + json,
            "UTF-8 requested. BOM is for UTF-32" },
        { "UTF-32BE mark", std::string("\0\0\xFE\xFF", 4) + json,
            "UTF-8 requested. BOM is for UTF-32" },
        { "UTF-16LE mark", "\xFF\xFE" + json, "UTF-8 requested. BOM is for UTF-16" },
        { "UTF-16BE mark", "\xFE\xFF" + json, "UTF-8 requested. BOM is for UTF-16" },
        { "UTF-8 mark stays and fails the load", "\xEF\xBB\xBF" + json, "(load)" },
        { "invalid UTF-8", json + " \xC0\x80", "(utf-8)" },
        { "surrogate", json + " \xED\xA0\x80", "(utf-8)" },
    };
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.path() + "/version.json", c.content);
        // A new checker per row, so that the 0.0.0 expected after a failure cannot be confused
        // with a record left by an earlier row.
        UpdateChecker checker;
        checker.setLocalVersionUrl(dir.path() + "/version.json");
        if (c.failure.empty()) {
            EXPECT_EQ(checker.getLocalVersionInfo()->versionNumber(), VersionNumber(1, 2, 3));
            continue;
        }
        try {
            checker.getLocalVersionInfo();
            ADD_FAILURE() << "no failure";
        } catch (const UpdateFailure &failure) {
            // A failure text starting with a parenthesis is only a label: the row requires an
            // UpdateFailure but leaves its wording open.
            if (c.failure[0] != '(') {
                EXPECT_EQ(failure.what(), c.failure);
            }
        }
        ASSERT_NE(checker.localVersionInfo(), nullptr);
        EXPECT_EQ(checker.localVersionInfo()->versionNumber(), VersionNumber(0, 0, 0));
    }
}

TEST(Utf8Test, Validation)
{
    EXPECT_TRUE(isValidUtf8("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    // In order: a lone continuation byte, a sequence cut short, an overlong form of zero, U+110000
    // (just past the last code point), a five-byte form, and a lead byte followed by plain ASCII.
    for (const char *bad : { "\x80", "\xC3", "\xE0\x80\x80", "\xF4\x90\x80\x80",
             "\xF8\x88\x80\x80\x80", "\xC3\x28" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isValidUtf8(bad));
    }
}

} // namespace
