#include "descriptorbuffer.h"

#include <cerrno>
#include <unistd.h>

DescriptorBuffer::DescriptorBuffer(int fd)
    : m_fd(fd)
{
    setp(m_buffer, m_buffer + sizeof m_buffer);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (!writeOut())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync()
{
    return writeOut() ? 0 : -1;
}

bool DescriptorBuffer::writeOut()
{
    const char *data = pbase();
    size_t left = size_t(pptr() - pbase());
    setp(m_buffer, m_buffer + sizeof m_buffer);
    while (left > 0 && m_error == 0) {
        ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        left -= size_t(written);
    }
    return m_error == 0;
}
