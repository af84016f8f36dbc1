#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The status line of one HTTP response.
struct StatusLine
{
    int code = 0;
    std::string reason;
};

// True when line (CRLF allowed at its end) is a status line "HTTP/<version> <code> <reason>";
// status then holds its code (0 when the code is not three digits) and reason phrase.
bool parseStatusLine(std::string_view line, StatusLine &status);

// True when the Content-Type value holds "charset=" (letter case ignored); charset then holds the
// text after it up to the next ';' or the end, verbatim.
bool charsetOfContentType(std::string_view value, std::string &charset);

// text, read in charset, as UTF-8. Exactly "UTF-8" passes unchanged; throws UpdateFailure
// "Unknown encoding '...'" or "Invalid encoding sequence for encoding '...'".
std::string convertToUtf8(const std::string &text, const std::string &charset);

// What the header lines of a transfer say, fed one line at a time as they arrive (redirect
// responses included): the last status line decides, the last charset of any response holds.
class HttpResponse
{
public:
    void onHeaderLine(std::string_view line);

    int statusCode() const { return m_status.code; }
    const std::string &reasonPhrase() const { return m_status.reason; }
    // "ISO-8859-1" unless a Content-Type header named a charset.
    const std::string &charset() const { return m_charset; }
    // Content-Length of the current response; 0 when it gave none.
    uint64_t contentLength() const { return m_contentLength; }
    // Status lines received so far, interim (1xx) ones not counted.
    int responseCount() const { return m_responseCount; }

    // Throws HttpStatusFailure unless the final status is 2xx.
    void checkStatus() const;
    // checkStatus(), then body converted from charset() to UTF-8.
    std::string textBody(const std::string &body) const;

private:
    StatusLine m_status;
    std::string m_charset = "ISO-8859-1";
    uint64_t m_contentLength = 0;
    int m_responseCount = 0;
};
