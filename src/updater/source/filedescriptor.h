#pragma once

// Owns a POSIX file descriptor; closes it when destroyed.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }

    bool isValid() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // Closes now; false (errno set) when the close reported an error.
    bool close();

private:
    int m_fd;
};
