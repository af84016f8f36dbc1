/*
 * Feeds header lines, charset names and bodies straight to the response code, without a server,
 * and checks what comes back or is thrown. HttpResponse takes one header line at a time and keeps
 * state across the responses of a redirect chain: a new status line replaces the code and reason
 * and resets the content length, whereas the charset stays until another one is named.
 */
#include "httpclient.h"
#include "httpresponse.h"
#include "updatefailure.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpResponseTest, StatusLines)
{
    // The return value tells whether the line is a status line at all, and the code whether it
    // could be read. A line that begins with "HTTP/" but has no three-digit code, such as
    // "HTTP/1.1 20 Short", gives true with code 0 and no reason. The prefix is matched with its
    // case.
    struct Case
    {
        std::string line;
        bool isStatus;
        int code;
        std::string reason;
    } cases[] = {
        { "HTTP/1.1 200 OK\r\n", true, 200, "OK" },
        { "HTTP/1.1 404 Not Found\r\n", true, 404, "Not Found" },
        { "HTTP/2 204\r\n", true, 204, "" },
        { "HTTP/1.0 301 Moved  Permanently \r\n", true, 301, "Moved  Permanently" },
        { "HTTP/1.1 20 Short\r\n", true, 0, "" },
        { "HTTP/1.1 2000 Long\r\n", true, 0, "" },
        { "HTTP/1.1\r\n", true, 0, "" },
        { "Content-Type: text/plain\r\n", false, 0, "" },
        { "\r\n", false, 0, "" },
        { "http/1.1 200 OK\r\n", false, 0, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        StatusLine status;
        ASSERT_EQ(parseStatusLine(c.line, status), c.isStatus);
        if (c.isStatus) {
            EXPECT_EQ(status.code, c.code);
            EXPECT_EQ(status.reason, c.reason);
        }
    }
}

TEST(HttpResponseTest, CharsetOfContentType)
{
    // The value is handed on as written, with its case and quotes, and ends at the next semicolon.
    // An empty charset still counts as found.
    struct Case
    {
        std::string value;
        bool found;
        std::string charset;
    } cases[] = {
        { "application/json", false, "" },
        { "application/json; charset=utf-8", true, "utf-8" },
        { "text/plain;CHARSET=UTF-8;format=flowed", true, "UTF-8" },
        { "text/plain; charset=\"utf-8\"", true, "\"utf-8\"" },
        { "text/plain; charset=", true, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The preset text shows that the argument is left alone when no charset is found.
        std::string charset = "unchanged";
        ASSERT_EQ(charsetOfContentType(c.value, charset), c.found);
        EXPECT_EQ(charset, c.found ? c.charset : "unchanged");
    }
}

TEST(HttpResponseTest, ConvertsBodiesToUtf8)
{
    // The UTF-16LE body is built with an explicit length, since a plain literal would end at its
    // first NUL. A sequence cut off at the end of the body fails just like a bad byte.
    struct Case
    {
        std::string charset, body, expected, failure;
    } cases[] = {
        { "ISO-8859-1", "caf\xE9", "caf\xC3\xA9", "" },
        { "UTF-8", "bad \xFF bytes", "bad \xFF bytes", "" },
        { "utf-8", "caf\xC3\xA9", "caf\xC3\xA9", "" },
        { "utf-8", "bad \xFF", "", "Invalid encoding sequence for encoding 'utf-8'" },
        { "utf-8", "cut \xC3", "", "Invalid encoding sequence for encoding 'utf-8'" },
        { "UTF-16LE", std::string("h\0i\0", 4), "hi", "" },
        { "x-no-such-set", "text", "", "Unknown encoding 'x-no-such-set'" },
        { "", "text", "", "Unknown encoding ''" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.charset);
        if (c.failure.empty()) {
            EXPECT_EQ(convertToUtf8(c.body, c.charset), c.expected);
            continue;
        }
        try {
            convertToUtf8(c.body, c.charset);
            ADD_FAILURE() << "no failure";
        } catch (const UpdateFailure &failure) {
            EXPECT_EQ(failure.what(), c.failure);
        }
    }
    // Larger than the first output guess: every byte doubles.
    EXPECT_EQ(convertToUtf8(std::string(5000, '\xE9'), "ISO-8859-1").size(), 10000u);
}

TEST(HttpResponseTest, LastStatusDecidesLastCharsetHolds)
{
    HttpResponse response;
    EXPECT_EQ(response.charset(), "ISO-8859-1");
    for (const char *line :
        { "HTTP/1.1 302 Found\r\n", "Content-Type: text/html; charset=utf-8\r\n",
            "Location: /next\r\n", "\r\n", "HTTP/1.1 200 OK\r\n",
            "content-type: application/json\r\n", "Content-Length: 12\r\n", "\r\n" })
        response.onHeaderLine(line);
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_EQ(response.reasonPhrase(), "OK");
    EXPECT_EQ(response.charset(), "utf-8");
    EXPECT_EQ(response.contentLength(), 12u);
    // Read as utf-8 the text stays the same; under the initial ISO-8859-1 its last two bytes would
    // have become four.
    EXPECT_EQ(response.textBody("caf\xC3\xA9"), "caf\xC3\xA9");

    // The status line alone resets the length of 12, before any header of the new response
    // arrives.
    response.onHeaderLine("HTTP/1.1 503 Service Unavailable\r\n");
    EXPECT_EQ(response.contentLength(), 0u);
    try {
        // textBody() checks the status, so it throws even for an empty body.
        response.textBody("");
        ADD_FAILURE() << "no failure";
    } catch (const HttpStatusFailure &failure) {
        EXPECT_STREQ(failure.what(), "HTTP request returned status code 503 (Service Unavailable)");
        EXPECT_EQ(failure.statusCode(), 503);
    }
}

TEST(HttpResponseTest, DefaultScheme)
{
    // The scheme is recognised in any case and left as spelled. "httpx" is not taken for http
    // although it begins the same way, so it gets the prefix.
    EXPECT_EQ(withDefaultScheme("example.test/a"), "http://example.test/a");
    EXPECT_EQ(withDefaultScheme("HTTPS://example.test/a"), "HTTPS://example.test/a");
    EXPECT_EQ(withDefaultScheme("Http://example.test/a"), "Http://example.test/a");
    EXPECT_EQ(withDefaultScheme("httpx://example.test"), "http://httpx://example.test");
}

} // namespace
