#include "httpresponse.h"

#include "updatefailure.h"

#include <iconv.h>

#include <cerrno>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Position of needle (lower case) in text, letter case ignored; npos when absent.
size_t findNoCase(std::string_view text, std::string_view needle)
{
    if (needle.size() > text.size())
        return std::string_view::npos;
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && lower(text[i + k]) == needle[k])
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::string_view::npos;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Header value when line is "<name>: <value>" with name matching (lower case) without case.
bool headerValue(std::string_view line, std::string_view name, std::string_view &value)
{
    if (line.size() <= name.size() || line[name.size()] != ':'
        || findNoCase(line.substr(0, name.size()), name) != 0)
        return false;
    value = trimmed(line.substr(name.size() + 1));
    return true;
}

class Iconv
{
public:
    explicit Iconv(const std::string &fromCharset)
        : m_cd(iconv_open("UTF-8", fromCharset.c_str()))
    { }
    ~Iconv()
    {
        if (isValid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool isValid() const { return m_cd != iconv_t(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// format with its one "%s" replaced by argument.
std::string formatted(const std::string &format, const std::string &argument)
{
    std::string text = format;
    return text.replace(text.find("%s"), 2, argument);
}

} // namespace

bool parseStatusLine(std::string_view line, StatusLine &status)
{
    if (line.substr(0, 5) != "HTTP/")
        return false;
    line = trimmed(line);
    status = StatusLine();
    size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return true;
    std::string_view rest = line.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.size() < 3 || !isDigit(rest[0]) || !isDigit(rest[1]) || !isDigit(rest[2])
        || (rest.size() > 3 && rest[3] != ' '))
        return true;
    status.code = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
    if (rest.size() > 4)
        status.reason = std::string(rest.substr(4));
    return true;
}

bool charsetOfContentType(std::string_view value, std::string &charset)
{
    constexpr std::string_view key = "charset=";
    size_t at = findNoCase(value, key);
    if (at == std::string_view::npos)
        return false;
    std::string_view rest = value.substr(at + key.size());
    charset = std::string(rest.substr(0, rest.find(';')));
    return true;
}

std::string convertToUtf8(const std::string &text, const std::string &charset)
{
    if (charset == "UTF-8")
        return text;
    // An empty name would make iconv pick the locale's charset.
    Iconv cd(charset);
    if (charset.empty() || !cd.isValid())
        throw UpdateFailure(formatted("Unknown encoding '%s'", charset));

    std::string out(text.size() + text.size() / 2 + 16, '\0');
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    size_t used = 0;
    bool inputDone = false;
    for (;;) {
        char *outPtr = &out[0] + used;
        size_t outLeft = out.size() - used;
        // After the input, one call without input ends a stateful encoding's shift sequence.
        size_t result = inputDone ? iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft)
                                  : iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        used = size_t(outPtr - out.data());
        if (result == size_t(-1)) {
            if (errno != E2BIG)
                throw UpdateFailure(
                    formatted("Invalid encoding sequence for encoding '%s'", charset));
            out.resize(out.size() * 2);
        } else if (!inputDone) {
            inputDone = true;
        } else {
            break;
        }
    }
    out.resize(used);
    return out;
}

void HttpResponse::onHeaderLine(std::string_view line)
{
    StatusLine status;
    if (parseStatusLine(line, status)) {
        // Each response starts afresh; the charset of an earlier one stays.
        m_status = status;
        m_contentLength = 0;
        if (status.code / 100 != 1)
            ++m_responseCount;
        return;
    }
    std::string_view value;
    if (headerValue(line, "content-type", value)) {
        std::string charset;
        if (charsetOfContentType(value, charset))
            m_charset = charset;
    } else if (headerValue(line, "content-length", value)) {
        uint64_t length = 0;
        for (char c : value) {
            if (!isDigit(c) || length > (UINT64_MAX - 9) / 10) {
                length = 0;
                break;
            }
            length = length * 10 + uint64_t(c - '0');
        }
        m_contentLength = length;
    }
}

void HttpResponse::checkStatus() const
{
    if (m_status.code / 100 == 2)
        return;
    std::string text = "HTTP request returned status code " + std::to_string(m_status.code) + " ("
        + m_status.reason + ")";
    throw HttpStatusFailure(text, m_status.code);
}

std::string HttpResponse::textBody(const std::string &body) const
{
    checkStatus();
    return convertToUtf8(body, m_charset);
}
