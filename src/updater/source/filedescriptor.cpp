#include "filedescriptor.h"

#include <unistd.h>

bool FileDescriptor::close()
{
    if (m_fd < 0)
        return true;
    int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}
