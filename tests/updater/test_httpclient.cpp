/*
 * Runs fetchText() and downloadToFile() against the loopback server and checks the bodies, the
 * files written, and the kind and text of the failures. A test sets its routes on the server
 * before it asks for them. The server is shared by the suite, so its request log may already hold
 * entries from other tests; a test that wants to show that nothing was sent compares the count
 * with one taken just before.
 */
#include "failuretext.h"
#include "httpclient.h"
#include "loopbackservertest.h"
#include "testsupport.h"
#include "updatefailure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <unistd.h>

namespace {

class HttpClientTest : public LoopbackServerTest
{
};

// An empty contentType leaves the header out instead of sending it empty. The status stays at the
// route's default, which the tests rely on being a success.
Route textRoute(const std::string &body, const std::string &contentType)
{
    Route route;
    route.body = body;
    if (!contentType.empty())
        route.headers.push_back({ "Content-Type", contentType });
    return route;
}

TEST_F(HttpClientTest, BodyCharsetCases)
{
    // The charset name is compared with its case: "utf-8" goes through a decoder that refuses the
    // byte FF, while "UTF-8" lets the body pass unchecked. Without a charset the bytes C3 A9 are
    // read as two ISO-8859-1 characters and come out as the four bytes C3 83 C2 A9.
    struct Case
    {
        const char *what;
        std::string contentType, body, expected, failure;
    } cases[] = {
        { "no charset reads ISO-8859-1", "application/json", "caf\xC3\xA9", "caf\xC3\x83\xC2\xA9",
            "" },
        { "no Content-Type at all", "", "plain", "plain", "" },
        { "utf-8 decoded", "application/json; charset=utf-8", "caf\xC3\xA9", "caf\xC3\xA9", "" },
        { "utf-8 decoder rejects bad bytes", "application/json; charset=utf-8", "x\xFF", "",
            "Invalid encoding sequence for encoding 'utf-8'" },
        { "UTF-8 passes unchanged", "application/json; charset=UTF-8", "x\xFF", "x\xFF", "" },
        { "unknown charset", "text/plain; charset=klingon", "x", "", "Unknown encoding 'klingon'" },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = "/charset/" + std::to_string(n++);
        server->setRoute(path, textRoute(c.body, c.contentType));
        if (c.failure.empty())
            EXPECT_EQ(fetchText(server->url(path)), c.expected);
        else
            EXPECT_EQ(failureText([&] { fetchText(server->url(path)); }), c.failure);
    }
}

TEST_F(HttpClientTest, RedirectCharsetSurvivesFinalResponseWithout)
{
    Route redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.headers = { { "Location", "/final" }, { "Content-Type", "text/html; charset=utf-8" } };
    server->setRoute("/moved", redirect);
    // The final response names no charset, so the one from the redirect stays in force. The byte
    // FF makes that visible: it is valid in the ISO-8859-1 fallback and fails only if utf-8 was
    // carried over.
    server->setRoute("/final", textRoute("x\xFF", "application/json"));
    EXPECT_EQ(failureText([] { fetchText(server->url("/moved")); }),
        "Invalid encoding sequence for encoding 'utf-8'");
}

TEST_F(HttpClientTest, FollowsTenRedirectsNotEleven)
{
    // Route /hop/i leads to /hop/(i - 1), so a fetch of /hop/10 takes ten redirects to reach
    // /hop/0 and a fetch of /hop/11 takes eleven.
    for (int i = 1; i <= 11; ++i) {
        Route redirect;
        redirect.status = 301;
        redirect.reason = "Moved Permanently";
        redirect.headers = { { "Location", "/hop/" + std::to_string(i - 1) } };
        server->setRoute("/hop/" + std::to_string(i), redirect);
    }
    server->setRoute("/hop/0", textRoute("arrived", ""));
    EXPECT_EQ(fetchText(server->url("/hop/10")), "arrived");
    // The two special kinds derive from UpdateFailure, so their handlers must come first; the last
    // handler would otherwise accept them too.
    try {
        fetchText(server->url("/hop/11"));
        ADD_FAILURE() << "11 redirects followed";
    } catch (const TimeoutFailure &) {
        ADD_FAILURE() << "reported as a time-out";
    } catch (const HttpStatusFailure &) {
        ADD_FAILURE() << "reported as a status";
    } catch (const UpdateFailure &failure) {
        // The text ends in the address of the transfer handle, which differs between runs, so only
        // its form is matched.
        EXPECT_TRUE(std::regex_search(failure.what(), std::regex(" on handle 0x[0-9a-f]+$")))
            << failure.what();
    }
}

TEST_F(HttpClientTest, StatusOfLastResponseDecides)
{
    Route redirect;
    redirect.status = 302;
    redirect.reason = "Found";
    redirect.headers = { { "Location", "/gone" } };
    server->setRoute("/to-gone", redirect);
    Route gone = textRoute("error page", "text/html");
    gone.status = 410;
    // Deliberately not the standard phrase "Gone", so the test shows that the reason is taken from
    // the server's status line.
    gone.reason = "Gone Away";
    server->setRoute("/gone", gone);
    EXPECT_EQ(failureText([] { fetchText(server->url("/to-gone")); }),
        "HTTP request returned status code 410 (Gone Away)");
}

TEST_F(HttpClientTest, UrlWithoutSchemeAndUserAgent)
{
    server->setRoute("/plain", textRoute("hello", ""));
    // The address has no scheme and must be fetched over http all the same.
    EXPECT_EQ(fetchText("127.0.0.1:" + std::to_string(server->port()) + "/plain"), "hello");
    // ASSERT rather than EXPECT, since back() below needs at least one entry.
    ASSERT_FALSE(server->userAgents().empty());
    EXPECT_TRUE(std::regex_match(server->userAgents().back(),
        std::regex(R"(lapvane-updater/[0-9.]+ \(libcurl/\d+\.\d+\.\d+\))")))
        << server->userAgents().back();
}

// A server that stalls trips the low-speed limit; one that trickles a few bytes a second passes
// it and is ended by the bound in all.
TEST_F(HttpClientTest, TimeLimitsEndATransferAsATimeout)
{
    struct Case
    {
        const char *what;
        std::function<void(Route &)> edit;
        TransferSettings settings;
    } cases[] = {
        { "stalled", [](Route &r) { r.stallSeconds = 30; }, { 1, 1, 0 } },
        { "trickling", [](Route &r) { r.trickleSeconds = 0.2; }, { 1, 120, 1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Route route = textRoute(std::string(100, 'x'), "");
        c.edit(route);
        server->setRoute(std::string("/slow/") + c.what, route);
        auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(
            fetchText(server->url(std::string("/slow/") + c.what), c.settings), TimeoutFailure);
        // The stall is set to 30 seconds, so ending in under 10 shows that the client's limit
        // stopped the transfer and not the server.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsATransferFailure)
{
    // Nothing listens on this port, so the connection is refused at once; that must come out as a
    // general failure and not as a time-out.
    std::string url = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/x";
    try {
        fetchText(url);
        ADD_FAILURE() << "no failure";
    } catch (const TimeoutFailure &) {
        ADD_FAILURE() << "reported as a time-out";
    } catch (const UpdateFailure &failure) {
        EXPECT_TRUE(std::regex_search(
            failure.what(), std::regex("^Couldn't connect to server on handle 0x")))
            << failure.what();
    }
}

TEST_F(HttpClientTest, DownloadWritesBodyAndChecksStatus)
{
    TempDir dir;
    // The factor 7 is odd, so i * 7 runs through all 256 byte values, zero included, before the
    // pattern repeats. A copy that stopped at a NUL would already show at the first byte.
    std::string image(200000, '\0');
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    server->setRoute("/image.dmg", textRoute(image, "application/octet-stream"));
    // The name is taken beforehand: a plain file there is replaced, unlike the link in the next
    // test.
    writeFile(dir.path() + "/image.dmg", "older and longer content than nothing");
    downloadToFile(server->url("/image.dmg"), dir.path() + "/image.dmg");
    EXPECT_EQ(readFile(dir.path() + "/image.dmg"), image);

    // The error page is kept in the file, but the download fails.
    EXPECT_EQ(
        failureText([&] { downloadToFile(server->url("/missing.dmg"), dir.path() + "/m.dmg"); }),
        "HTTP request returned status code 404 (Not Found)");
    // This is the body the server sends for a path that has no route.
    EXPECT_EQ(readFile(dir.path() + "/m.dmg"), "no such file");
}

TEST_F(HttpClientTest, DownloadRefusesAPlantedLink)
{
    TempDir dir;
    writeFile(dir.path() + "/victim", "keep me");
    // The link stands exactly where the download is to go; following it would overwrite "victim".
    ASSERT_EQ(symlink((dir.path() + "/victim").c_str(), (dir.path() + "/image.dmg").c_str()), 0);
    server->setRoute("/image.dmg", textRoute("payload", ""));
    size_t requestsBefore = server->requests().size();
    EXPECT_THROW(
        downloadToFile(server->url("/image.dmg"), dir.path() + "/image.dmg"), UpdateFailure);
    EXPECT_EQ(readFile(dir.path() + "/victim"), "keep me");
    // The link itself is left in place as well, not cleared away to make room.
    EXPECT_TRUE(pathExists(dir.path() + "/image.dmg"));
    // An unchanged count shows that the target is refused before a request goes out.
    EXPECT_EQ(server->requests().size(), requestsBefore);

    // A linked directory above the file is fine (as /tmp is on some systems).
    ASSERT_EQ(symlink(dir.path().c_str(), (dir.path() + "/linkdir").c_str()), 0);
    downloadToFile(server->url("/image.dmg"), dir.path() + "/linkdir/real.dmg");
    EXPECT_EQ(readFile(dir.path() + "/real.dmg"), "payload");
}

TEST_F(HttpClientTest, TextBodyBoundedAtOneMebibyte)
{
    // 1 << 20 is 1048576. A body of exactly that size is accepted, and one byte more is refused.
    const std::string limit(1 << 20, 'x');
    server->setRoute("/at-limit", textRoute(limit, ""));
    EXPECT_EQ(fetchText(server->url("/at-limit")), limit);

    server->setRoute("/past-limit", textRoute(limit + "x", ""));
    EXPECT_EQ(failureText([] { fetchText(server->url("/past-limit")); }),
        "Response body larger than 1048576 bytes");

    // A body without an end shows that the limit acts while data arrives; a check made after the
    // transfer would never be reached.
    Route endless = textRoute("{\"major\":1}", "application/json");
    endless.endless = true;
    server->setRoute("/endless", endless);
    EXPECT_EQ(failureText([] { fetchText(server->url("/endless")); }),
        "Response body larger than 1048576 bytes");
}

// A failed download tells whether the server's final answer was an error page; the failure
// keeps its own kind.
TEST_F(HttpClientTest, DownloadFailureMarksAnErrorResponse)
{
    // Transfer stands for an UpdateFailure that is neither of the two special kinds.
    enum class Kind
    {
        Transfer,
        Timeout,
        Status
    };
    // The location is captured by value because the returned function is called after the argument
    // is gone.
    const auto redirectTo = [](const std::string &location) {
        return [location](Route &r) {
            r.status = 302;
            r.reason = "Found";
            r.headers = { { "Location", location } };
        };
    };
    struct Case
    {
        const char *what;
        std::function<void(Route &)> edit;
        // Puts a 302 in front of the route, so that the error page is the second response of the
        // transfer.
        bool viaRedirect;
        Kind kind;
        bool fromErrorResponse;
    } cases[] = {
        { "404 cut short", [](Route &r) { r.declaredLength = 100; }, false, Kind::Transfer, true },
        { "404 stalled", [](Route &r) { r.stallSeconds = 30; }, false, Kind::Timeout, true },
        { "404 complete", [](Route &) {}, false, Kind::Status, true },
        { "404 cut short after a redirect", [](Route &r) { r.declaredLength = 100; }, true,
            Kind::Transfer, true },
        // libcurl counts a redirect it then refuses to follow; it was the final answer.
        { "302 to a malformed Location", redirectTo("http://[::1"), false, Kind::Transfer, true },
        { "302 to a file: URL", redirectTo("file:///etc/hostname"), false, Kind::Transfer, true },
        { "200 cut short",
            [](Route &r) {
                r.status = 200;
                r.declaredLength = 100;
            },
            false, Kind::Transfer, false },
    };
    TempDir dir;
    TransferSettings settings;
    // Shortens the wait in the stalled case; the other limits keep their defaults.
    settings.lowSpeedTime = 1;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/error-page/" + std::to_string(n++);
        // The body has 3 bytes, so a declaredLength of 100 leaves 97 missing. The transfer then
        // fails as cut short, and that is reported in place of the 404.
        Route route = textRoute("abc", "text/html");
        route.status = 404;
        route.reason = "Not Found";
        // The edit runs after the 404 is set, so a case can replace the status, as the redirects
        // and the 200 do.
        c.edit(route);
        server->setRoute(path, route);
        std::string url = server->url(path);
        if (c.viaRedirect) {
            Route redirect;
            redirect.status = 302;
            redirect.reason = "Found";
            redirect.headers = { { "Location", path } };
            server->setRoute(path + "/moved", redirect);
            url = server->url(path + "/moved");
        }
        try {
            downloadToFile(url, dir.path() + "/image" + std::to_string(n), settings);
            ADD_FAILURE() << "no failure";
        } catch (const UpdateFailure &failure) {
            // The kind is told by type and not by text; when both flags are false, the failure is
            // a plain transfer failure.
            const bool timeout = dynamic_cast<const TimeoutFailure *>(&failure) != nullptr;
            const bool status = dynamic_cast<const HttpStatusFailure *>(&failure) != nullptr;
            EXPECT_EQ(timeout, c.kind == Kind::Timeout) << failure.what();
            EXPECT_EQ(status, c.kind == Kind::Status) << failure.what();
            EXPECT_EQ(failure.fromErrorResponse(), c.fromErrorResponse) << failure.what();
        }
    }
}

// No final answer arrived, or the last one was a hop of a redirect loop: nothing to mark.
TEST_F(HttpClientTest, DownloadFailureWithoutFinalAnswerIsNotMarked)
{
    // The 302 is answered, but the hop it leads to has no listener, so the chain ends without a
    // final response.
    Route toNowhere;
    toNowhere.status = 302;
    toNowhere.reason = "Found";
    toNowhere.headers
        = { { "Location", "http://127.0.0.1:" + std::to_string(unusedPort()) + "/" } };
    server->setRoute("/to-nowhere", toNowhere);
    Route loop = toNowhere;
    // Leads to itself, so the transfer runs until the redirect limit ends it.
    loop.headers = { { "Location", "/loop" } };
    server->setRoute("/loop", loop);
    TempDir dir;
    // The last address gets no response at all, not even a redirect.
    for (const std::string &url : { server->url("/to-nowhere"), server->url("/loop"),
             "http://127.0.0.1:" + std::to_string(unusedPort()) + "/x" }) {
        SCOPED_TRACE(url);
        try {
            downloadToFile(url, dir.path() + "/image.dmg");
            ADD_FAILURE() << "no failure";
        } catch (const UpdateFailure &failure) {
            EXPECT_FALSE(failure.fromErrorResponse()) << failure.what();
        }
    }
}

TEST_F(HttpClientTest, DownloadIntoMissingDirectoryFailsBeforeTransfer)
{
    size_t before = server->requests().size();
    EXPECT_THROW(downloadToFile(server->url("/x"), "/nonexistent-dir/x.dmg"), UpdateFailure);
    // The target file is opened before the request is sent, so the server must not have seen one
    // for "/x".
    EXPECT_EQ(server->requests().size(), before);
}

} // namespace
