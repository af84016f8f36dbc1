#include "freshfile.h"

#include "updatefailure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Never opens what is already there: a FIFO would block the open, a hard link or another user's
// file would let the download land where that user, or the link, decides.
int createExclusive(const std::string &path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool isLeftoverOfOurs(const std::string &path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && info.st_nlink == 1;
}

} // namespace

FileDescriptor createFreshFile(const std::string &path)
{
    int fd = createExclusive(path);
    int error = errno;
    if (fd < 0 && error == EEXIST && isLeftoverOfOurs(path)) {
        fd = ::unlink(path.c_str()) == 0 ? createExclusive(path) : -1;
        error = errno;
    }
    if (fd < 0)
        throw UpdateFailure(
            "Failed to open file " + path + " for writing: " + std::strerror(error));
    return FileDescriptor(fd);
}
