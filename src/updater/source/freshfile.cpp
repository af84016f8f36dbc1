#include "freshfile.h"

#include "updatefailure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const inUseByAnotherRun = "in use by another update run";

[[noreturn]] void failToOpen(const std::string &path, const std::string &reason)
{
    throw UpdateFailure("Failed to open file " + path + " for writing: " + reason);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Never opens what is already there: a FIFO would block the open, a hard link or another user's
// file would let the download land where that user, or the link, decides. Where open can take
// the lock as it creates, the file is never seen unlocked. Open for reading too, as some file
// systems grant a shared lock only then.
int createExclusive(const std::string &path)
{
    int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
#ifdef O_SHLOCK
    flags |= O_SHLOCK;
#endif
    return ::open(path.c_str(), flags, 0600);
}

bool isLeftoverShape(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// Deletes a leftover of an earlier run at path; false, with the reason, when the entry there is
// not one. A run holds its file's lock until it has deleted the file, so the exclusive lock is
// taken first and the path checked after: a lock taken on a file the path no longer names
// proves nothing.
bool removeLeftover(const std::string &path, std::string &reason)
{
    struct stat seen;
    if (::lstat(path.c_str(), &seen) != 0) {
        if (errno == ENOENT)
            return true; // gone already: its run has just deleted it
        reason = std::strerror(errno);
        return false;
    }
    if (!isLeftoverShape(seen)) {
        reason = std::strerror(EEXIST);
        return false;
    }
    // Without blocking: the entry may have been swapped for a FIFO since lstat looked.
    FileDescriptor held(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened;
    if (!held.isValid() || ::fstat(held.get(), &opened) != 0 || !sameFile(seen, opened)
        || !isLeftoverShape(opened)) {
        reason = std::strerror(EEXIST);
        return false;
    }
    struct stat atPath;
    if (::flock(held.get(), LOCK_EX | LOCK_NB) != 0 || ::lstat(path.c_str(), &atPath) != 0
        || !sameFile(atPath, opened)) {
        reason = inUseByAnotherRun;
        return false;
    }
    if (::unlink(path.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

int createFile(const std::string &path)
{
    int fd = createExclusive(path);
    if (fd < 0 && errno == EEXIST) {
        std::string reason;
        if (!removeLeftover(path, reason))
            failToOpen(path, reason);
        fd = createExclusive(path);
    }
    if (fd < 0)
        failToOpen(path, std::strerror(errno));
    return fd;
}

} // namespace

FreshFile::FreshFile(const std::string &path)
    : m_path(path)
    , m_file(createFile(path))
{
    struct stat info;
    if (::fstat(fd(), &info) != 0)
        failToOpen(path, std::strerror(errno));
    m_device = info.st_dev;
    m_inode = info.st_ino;
    if (::flock(fd(), LOCK_SH | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            failToOpen(path, inUseByAnotherRun);
        // A file system without locks: the file is of no use, and nobody else's yet.
        if (isStillAtPath())
            ::unlink(path.c_str());
        failToOpen(path, std::strerror(error));
    }
    // Between the create and the lock another run may have taken the file for a leftover.
    if (!isStillAtPath())
        failToOpen(path, inUseByAnotherRun);
}

bool FreshFile::flushWrites() const
{
    const int copy = ::fcntl(fd(), F_DUPFD_CLOEXEC, 0);
    return copy >= 0 && ::close(copy) == 0;
}

bool FreshFile::isStillAtPath() const
{
    struct stat info;
    return ::lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode;
}

void FreshFile::remove() const
{
    struct stat info;
    if (::lstat(m_path.c_str(), &info) != 0)
        throw UpdateFailure("Failed to remove file " + m_path + ": " + std::strerror(errno));
    if (info.st_dev != m_device || info.st_ino != m_inode)
        throw UpdateFailure(
            "Failed to remove file " + m_path + ": the name now belongs to another file");
    if (::unlink(m_path.c_str()) != 0)
        throw UpdateFailure("Failed to remove file " + m_path + ": " + std::strerror(errno));
}
