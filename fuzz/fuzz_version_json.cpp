// A version JSON text (the local version file or the remote metadata).
#include "updatefailure.h"
#include "versioninfo.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    VersionInfo info;
    try {
        info.loadFromJson(text);
    } catch (const UpdateFailure &) {
        // The one failure the loader may report; anything else escaping is a finding.
    }
    for (const std::string &platform : info.platforms())
        (void)info.platformUrl(platform).size();
    (void)info.versionNumber();
    return 0;
}
