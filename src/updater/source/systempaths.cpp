#include "systempaths.h"

#include "updatefailure.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace {

std::string resolvedPath(const char *path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path, nullptr), &std::free);
    if (!resolved)
        throw UpdateFailure(
            std::string("Failed to determine the updater's path: ") + std::strerror(errno));
    return resolved.get();
}

bool exists(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

std::string executablePath()
{
#ifdef __APPLE__
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(&path[0], &size) != 0)
        throw UpdateFailure("Failed to determine the updater's path");
    return resolvedPath(path.c_str());
#else
    return resolvedPath("/proc/self/exe");
#endif
}

std::string directoryOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporaryDirectory()
{
    for (const char *name : { "TMPDIR", "TEMP", "TMP" }) {
        const char *value = std::getenv(name);
        if (value && *value && exists(value))
            return value;
    }
    for (const char *candidate : { "/tmp", "/var/tmp", "/usr/tmp" }) {
        if (exists(candidate))
            return candidate;
    }
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string(".");
}
