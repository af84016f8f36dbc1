#include "updatechecker.h"

#include "updatefailure.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

std::shared_ptr<VersionInfo> UpdateChecker::getRemoteVersionInfo()
{
    std::string text = fetchText(m_remoteVersionUrl, m_transferSettings);
    m_remote = std::make_shared<VersionInfo>();
    m_remote->loadFromJson(text);
    return remoteVersionInfo();
}

std::shared_ptr<VersionInfo> UpdateChecker::getLocalVersionInfo()
{
    m_local = std::make_shared<VersionInfo>();
    m_local->loadFromJson(readUtf8File(m_localVersionUrl));
    return localVersionInfo();
}

bool UpdateChecker::checkForUpdates()
{
    try {
        std::shared_ptr<VersionInfo> remote = getRemoteVersionInfo();
        std::shared_ptr<VersionInfo> local = getLocalVersionInfo();
        if (remote->versionNumber().compare(local->versionNumber()) > 0) {
            m_message = "New version available: " + std::to_string(remote->major()) + "."
                + std::to_string(remote->minor()) + "." + std::to_string(remote->micro());
            return true;
        }
        m_message = "No updates";
    } catch (const UpdateFailure &) {
        m_message = "Can't determine the installed version";
    }
    return false;
}

std::string readUtf8File(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw UpdateFailure("Failed to read file " + path + ": " + std::strerror(errno));
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad())
        throw UpdateFailure("Failed to read file " + path);
    std::string text = content.str();
    // FF FE 00 00 also begins with the UTF-16 mark, so the UTF-32 marks go first.
    if (text.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0
        || text.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0)
        throw UpdateFailure("UTF-8 requested. BOM is for UTF-32");
    if (text.compare(0, 2, "\xFE\xFF") == 0 || text.compare(0, 2, "\xFF\xFE") == 0)
        throw UpdateFailure("UTF-8 requested. BOM is for UTF-16");
    if (!isValidUtf8(text))
        throw UpdateFailure("File " + path + " is not valid UTF-8");
    return text;
}

bool isValidUtf8(const std::string &text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int extra;
        unsigned int value;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        p += extra;
        if ((extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000) || value > 0x10FFFF
            || (value >= 0xD800 && value <= 0xDFFF))
            return false;
    }
    return true;
}
