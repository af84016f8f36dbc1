#pragma once

#include <string>

// Owns a handle from dlopen; closes it when destroyed.
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    explicit DynamicLibrary(void *handle)
        : m_handle(handle)
    { }
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;
    DynamicLibrary(DynamicLibrary &&other) noexcept
        : m_handle(other.m_handle)
    {
        other.m_handle = nullptr;
    }
    DynamicLibrary &operator=(DynamicLibrary &&other) noexcept;

    // The running process itself, for symbols already loaded into it.
    static DynamicLibrary openProcess();
    // The library by file name alone, through the dynamic loader's search; invalid on failure.
    static DynamicLibrary open(const std::string &fileName);

    bool isValid() const { return m_handle != nullptr; }
    // The symbol's address, or null when it is missing.
    void *symbol(const char *name) const;

private:
    void *m_handle = nullptr;
};
