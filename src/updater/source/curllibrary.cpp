#include "curllibrary.h"

#include "buildsettings.h"
#include "updatefailure.h"

#include <dlfcn.h>

namespace {

#ifdef __APPLE__
const char *const libraryFileName = "libcurl.4.dylib";
#else
const char *const libraryFileName = "libcurl.so.4";
#endif

std::string versionText(unsigned int versionNum)
{
    return std::to_string((versionNum >> 16) & 0xff) + "."
        + std::to_string((versionNum >> 8) & 0xff) + "." + std::to_string(versionNum & 0xff);
}

} // namespace

const CurlLibrary &CurlLibrary::instance()
{
    // Function-local static: initialised once, under the language's own guard.
    static CurlLibrary library;
    if (!library.m_failure.empty())
        throw UpdateFailure(library.m_failure);
    return library;
}

CurlLibrary::CurlLibrary()
{
    try {
        bind();
    } catch (const UpdateFailure &failure) {
        m_failure = failure.what();
    }
}

CurlLibrary::~CurlLibrary()
{
    if (m_initialized)
        global_cleanup();
}

template <typename F> void CurlLibrary::resolve(F &function, const char *name)
{
    function = reinterpret_cast<F>(m_library.symbol(name));
    if (!function)
        throw UpdateFailure(std::string("Couldn't load ") + name + " from libcurl.");
}

void CurlLibrary::bind()
{
    if (dlsym(RTLD_DEFAULT, "curl_global_init"))
        m_library = DynamicLibrary::openProcess();
    else
        m_library = DynamicLibrary::open(libraryFileName);
    if (!m_library.isValid())
        throw UpdateFailure(std::string("Failed to load curl, tried \"") + libraryFileName + "\".");

    resolve(global_init, "curl_global_init");
    resolve(global_cleanup, "curl_global_cleanup");
    resolve(version_info, "curl_version_info");
    resolve(easy_init, "curl_easy_init");
    resolve(easy_setopt, "curl_easy_setopt");
    resolve(easy_perform, "curl_easy_perform");
    resolve(easy_getinfo, "curl_easy_getinfo");
    resolve(easy_duphandle, "curl_easy_duphandle");
    resolve(easy_cleanup, "curl_easy_cleanup");
    resolve(easy_strerror, "curl_easy_strerror");
    resolve(easy_pause, "curl_easy_pause");
    resolve(slist_append, "curl_slist_append");
    resolve(slist_free_all, "curl_slist_free_all");

    if (global_init(CURL_GLOBAL_ALL) != CURLE_OK)
        throw UpdateFailure("Failed to initialize libcurl");
    m_initialized = true;

    const curl_version_info_data *info = version_info(CURLVERSION_NOW);
    m_userAgent = std::string(LAPVANE_UPDATER_CLIENT_TOKEN) + " (libcurl/"
        + versionText(info ? info->version_num : 0) + ")";
}
