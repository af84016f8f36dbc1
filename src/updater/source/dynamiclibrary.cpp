#include "dynamiclibrary.h"

#include <dlfcn.h>

DynamicLibrary::~DynamicLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

DynamicLibrary &DynamicLibrary::operator=(DynamicLibrary &&other) noexcept
{
    if (this != &other) {
        if (m_handle)
            dlclose(m_handle);
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

DynamicLibrary DynamicLibrary::openProcess()
{
    return DynamicLibrary(dlopen(nullptr, RTLD_NOW));
}

DynamicLibrary DynamicLibrary::open(const std::string &fileName)
{
    return DynamicLibrary(dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void *DynamicLibrary::symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
