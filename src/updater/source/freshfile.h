#pragma once

#include "filedescriptor.h"

#include <string>
#include <sys/types.h>

// A new file of this run's own at a path in a folder other runs and users may share, readable
// and writable by the running user only, held open under a shared advisory lock (flock) for
// the object's life. The lock is what tells a second update run that the file is in use: only
// a file on which the exclusive lock can be taken counts as a leftover of an earlier run. It is
// shared so that a tool reading the file under a shared lock of its own can still open it.
class FreshFile
{
public:
    // Creates the file. An entry already at the name is replaced only when it is a leftover (a
    // regular file of the running user with no other link, which no run holds locked); anything
    // else there stays as it is and fails the call. Throws UpdateFailure
    // "Failed to open file <path> for writing: <reason>".
    explicit FreshFile(const std::string &path);

    const std::string &path() const { return m_path; }
    int fd() const { return m_file.get(); }

    // Reports write errors a file system gives only when a descriptor is closed (as network
    // file systems do) by closing a duplicate, so the lock stays held. False with errno set.
    bool flushWrites() const;
    // True when the path still names this file (same device and inode).
    bool isStillAtPath() const;
    // Deletes the file at the path, only while the path still names this file. Throws
    // UpdateFailure "Failed to remove file <path>: <reason>".
    void remove() const;

private:
    std::string m_path;
    FileDescriptor m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
