// The updater's command line and a download path from the metadata. The bytes split at NUL
// into arguments for the option parser; the whole input is also taken as a download path.
#include "downloadname.h"
#include "options.h"
#include "updatefailure.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);

    std::vector<std::string> arguments;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    try {
        (void)parseOptions(arguments);
    } catch (const UpdateFailure &) { }

    try {
        const std::string name = downloadFileName(input);
        // What is handed on as a file name is one component, whatever the escapes said.
        if (!isSinglePathComponent(name))
            std::abort();
    } catch (const UpdateFailure &) { }
    try {
        if (percentDecoded(input).size() > input.size())
            std::abort();
    } catch (const UpdateFailure &) { }
    (void)normalizedPath(input);
    return 0;
}
