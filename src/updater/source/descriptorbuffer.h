#pragma once

#include <streambuf>

// An output buffer that writes to a file descriptor and keeps the error of the first write that
// failed: stdio only keeps a flag, and errno is long overwritten when the run ends. After a
// failure everything is discarded.
class DescriptorBuffer : public std::streambuf
{
public:
    explicit DescriptorBuffer(int fd);
    DescriptorBuffer(const DescriptorBuffer &) = delete;
    DescriptorBuffer &operator=(const DescriptorBuffer &) = delete;

    // errno of the first failed write; 0 while every write succeeded.
    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeOut();

    int m_fd;
    int m_error = 0;
    char m_buffer[4096];
};
