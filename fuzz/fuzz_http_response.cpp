// The HTTP client's response handling fed directly: header lines up to the first empty line
// (status lines of redirects included), then the body, read in the charset the headers name.
#include "httpresponse.h"
#include "updatefailure.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    HttpResponse response;
    size_t start = 0;
    for (;;) {
        const size_t end = input.find('\n', start);
        if (end == std::string_view::npos) {
            start = input.size();
            break;
        }
        // libcurl hands each line over with its line end.
        const std::string_view line = input.substr(start, end + 1 - start);
        start = end + 1;
        response.onHeaderLine(line);
        if (line == "\n" || line == "\r\n")
            break;
    }
    const std::string body(input.substr(start));
    (void)response.contentLength();
    try {
        (void)response.textBody(body);
    } catch (const UpdateFailure &) { }
    try {
        (void)convertToUtf8(body, response.charset());
    } catch (const UpdateFailure &) { }
    return 0;
}
