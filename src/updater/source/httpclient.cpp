#include "httpclient.h"

#include "curllibrary.h"
#include "freshfile.h"
#include "httpresponse.h"
#include "updatefailure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <unistd.h>

namespace {

// An easy handle of its own for each transfer, cleaned up when the transfer ends.
class EasyHandle
{
public:
    explicit EasyHandle(const CurlLibrary &curl)
        : m_curl(curl)
        , m_handle(curl.easy_init())
    {
        if (!m_handle)
            throw UpdateFailure("Failed to create a libcurl handle");
    }
    ~EasyHandle() { m_curl.easy_cleanup(m_handle); }
    EasyHandle(const EasyHandle &) = delete;
    EasyHandle &operator=(const EasyHandle &) = delete;
    CURL *get() const { return m_handle; }

private:
    const CurlLibrary &m_curl;
    CURL *m_handle;
};

// State the callbacks share with the transfer. Callbacks run inside libcurl's C code, so a
// failure is kept here and raised once curl_easy_perform returns.
struct Transfer
{
    HttpResponse response;
    std::string body;
    int fd = -1;
    std::string path;
    std::exception_ptr failure;
    CURLcode result = CURLE_OK;
};

size_t onHeader(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    try {
        transfer->response.onHeaderLine(std::string_view(data, size * count));
    } catch (...) {
        transfer->failure = std::current_exception();
        return 0;
    }
    return size * count;
}

// The version record is about a hundred bytes; a server streaming without end must not make
// the process grow until memory runs out.
constexpr size_t maxTextBodyBytes = 1 << 20;

size_t onBodyToMemory(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    try {
        if (size * count > maxTextBodyBytes - transfer->body.size()) {
            transfer->failure = std::make_exception_ptr(UpdateFailure(
                "Response body larger than " + std::to_string(maxTextBodyBytes) + " bytes"));
            return 0;
        }
        // A Content-Length only sizes the buffer, and only up to the bound.
        if (transfer->body.empty() && transfer->response.contentLength() > 0)
            transfer->body.reserve(
                size_t(std::min<uint64_t>(transfer->response.contentLength(), maxTextBodyBytes)));
        transfer->body.append(data, size * count);
    } catch (...) {
        transfer->failure = std::current_exception();
        return 0;
    }
    return size * count;
}

size_t onBodyToFile(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    size_t left = size * count;
    while (left > 0) {
        ssize_t written = ::write(transfer->fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            transfer->failure = std::make_exception_ptr(UpdateFailure(
                "Failed to write file " + transfer->path + ": " + std::strerror(errno)));
            return 0;
        }
        data += written;
        left -= size_t(written);
    }
    return size * count;
}

void applySettings(
    const CurlLibrary &curl, CURL *handle, const std::string &url, const TransferSettings &settings)
{
    curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedLimit);
    curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedTime);
    curl.easy_setopt(handle, CURLOPT_TIMEOUT, settings.timeout);
    curl.easy_setopt(handle, CURLOPT_USERAGENT, curl.userAgent().c_str());
    curl.easy_setopt(handle, CURLOPT_URL, withDefaultScheme(url).c_str());
    curl.easy_setopt(handle, CURLOPT_HTTPGET, 1L);
}

void perform(const CurlLibrary &curl, CURL *handle, Transfer &transfer)
{
    curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, &onHeader);
    curl.easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    CURLcode code = curl.easy_perform(handle);
    transfer.result = code;
    if (transfer.failure)
        std::rethrow_exception(transfer.failure);
    if (code == CURLE_OK)
        return;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void *>(handle));
    std::string text = std::string(curl.easy_strerror(code)) + " on handle " + address;
    if (code == CURLE_OPERATION_TIMEDOUT)
        throw TimeoutFailure(text);
    throw UpdateFailure(text);
}

// libcurl counts a redirect before it follows it, and so also one it then refuses: a Location
// it cannot parse, or one whose scheme it may not follow. Such a transfer ends on one of these
// results, and the refused redirect's answer was the last one.
bool refusedLastRedirect(CURLcode result)
{
    return result == CURLE_URL_MALFORMAT || result == CURLE_UNSUPPORTED_PROTOCOL;
}

// True when the transfer ended on an answer that was final (no request followed it) and whose
// status is outside 2xx. The last answer of a redirect loop is a hop libcurl declined to follow
// for the loop's sake, and is not taken for a final answer.
bool endedOnErrorResponse(const CurlLibrary &curl, CURL *handle, const Transfer &transfer)
{
    if (transfer.result == CURLE_TOO_MANY_REDIRECTS)
        return false;
    long redirects = 0;
    if (curl.easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &redirects) != CURLE_OK)
        return false;
    if (redirects > 0 && refusedLastRedirect(transfer.result))
        --redirects;
    return transfer.response.responseCount() > redirects
        && transfer.response.statusCode() / 100 != 2;
}

bool startsWithNoCase(const std::string &text, const char *prefix)
{
    size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

} // namespace

std::string withDefaultScheme(const std::string &url)
{
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))
        return url;
    return "http://" + url;
}

std::string fetchText(const std::string &url, const TransferSettings &settings)
{
    const CurlLibrary &curl = CurlLibrary::instance();
    EasyHandle handle(curl);
    applySettings(curl, handle.get(), url, settings);
    Transfer transfer;
    curl.easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &onBodyToMemory);
    perform(curl, handle.get(), transfer);
    return transfer.response.textBody(transfer.body);
}

void downloadToFile(const std::string &url, const FreshFile &file, const TransferSettings &settings)
{
    const CurlLibrary &curl = CurlLibrary::instance();
    EasyHandle handle(curl);
    applySettings(curl, handle.get(), url, settings);
    Transfer transfer;
    transfer.fd = file.fd();
    transfer.path = file.path();
    curl.easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &onBodyToFile);
    try {
        perform(curl, handle.get(), transfer);
        if (!file.flushWrites())
            throw UpdateFailure(
                "Failed to write file " + file.path() + ": " + std::strerror(errno));
        transfer.response.checkStatus();
    } catch (UpdateFailure &failure) {
        if (endedOnErrorResponse(curl, handle.get(), transfer))
            failure.setFromErrorResponse();
        throw;
    }
}

void downloadToFile(
    const std::string &url, const std::string &path, const TransferSettings &settings)
{
    // libcurl first, so a library that cannot be loaded leaves no empty file behind.
    CurlLibrary::instance();
    // The name is predictable and the folder may be shared: only a file this call creates is
    // written.
    const FreshFile file(path);
    downloadToFile(url, file, settings);
}
