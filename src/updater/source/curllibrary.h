#pragma once

#include "dynamiclibrary.h"

#include <curl/curl.h>

#include <string>

// libcurl bound at run time: the process's own copy when it already holds one, else the shared
// library by its file name. Bound once per process; curl_global_cleanup runs at exit.
class CurlLibrary
{
public:
    // The process-wide binding; throws UpdateFailure when libcurl could not be bound.
    static const CurlLibrary &instance();

    // "<client>/<version> (libcurl/<major.minor.patch>)".
    const std::string &userAgent() const { return m_userAgent; }

    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
    decltype(&curl_version_info) version_info = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_duphandle) easy_duphandle = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_pause) easy_pause = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;

    ~CurlLibrary();
    CurlLibrary(const CurlLibrary &) = delete;
    CurlLibrary &operator=(const CurlLibrary &) = delete;

private:
    CurlLibrary();
    void bind();
    template <typename F> void resolve(F &function, const char *name);

    DynamicLibrary m_library;
    std::string m_failure;
    std::string m_userAgent;
    bool m_initialized = false;
};
