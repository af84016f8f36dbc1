#include "versioninfo.h"

#include "updatefailure.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <sstream>

namespace {

using nlohmann::json;

// The "C" locale's isspace: the JSON reader itself skips only space, tab, CR and LF.
bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

json parseFirstValue(const std::string &text)
{
    size_t start = 0;
    while (start < text.size() && isAsciiSpace(text[start]))
        ++start;
    // The JSON reader skips a UTF-8 byte-order mark at the start of what it reads; the format
    // does not allow one.
    if (text.compare(start, 3, "\xEF\xBB\xBF") == 0)
        throw UpdateFailure("Version JSON must not begin with a byte-order mark");
    std::istringstream stream(text);
    stream.seekg(std::streamoff(start));
    json value;
    try {
        // Non-strict read: text after the first complete value is not examined.
        stream >> value;
    } catch (const json::exception &e) {
        throw UpdateFailure(std::string("Malformed version JSON: ") + e.what());
    }
    if (!value.is_object())
        throw UpdateFailure("Version JSON is not an object");
    return value;
}

const json &member(const json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end())
        throw UpdateFailure(std::string("Version JSON lacks \"") + key + "\"");
    return *it;
}

int32_t int32Member(const json &object, const char *key)
{
    const json &value = member(object, key);
    if (!value.is_number_integer())
        throw UpdateFailure(std::string("Version JSON \"") + key + "\" is not an integer");
    bool fits = value.is_number_unsigned()
        ? value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
        : value.get<int64_t>() >= std::numeric_limits<int32_t>::min()
            && value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits)
        throw UpdateFailure(std::string("Version JSON \"") + key + "\" is out of range");
    return int32_t(value.get<int64_t>());
}

} // namespace

VersionNumber VersionInfo::versionNumber() const
{
    return VersionNumber(major(), minor(), micro());
}

std::vector<std::string> VersionInfo::platforms() const
{
    std::vector<std::string> names;
    names.reserve(m_platforms.size());
    for (const auto &entry : m_platforms)
        names.push_back(entry.first);
    return names;
}

std::string VersionInfo::platformUrl(const std::string &platform) const
{
    auto it = m_platforms.find(platform);
    return it == m_platforms.end() ? std::string() : it->second;
}

void VersionInfo::loadFromJson(const std::string &jsonText)
{
    const json root = parseFirstValue(jsonText);
    m_major = int32Member(root, "major");
    m_minor = int32Member(root, "minor");
    m_micro = int32Member(root, "micro");
    const json &platforms = member(root, "platforms");
    if (!platforms.is_object())
        throw UpdateFailure("Version JSON \"platforms\" is not an object");
    m_platforms.clear();
    for (const auto &item : platforms.items()) {
        if (!item.value().is_string())
            throw UpdateFailure("Version JSON platform \"" + item.key() + "\" is not a string");
        m_platforms[item.key()] = item.value().get<std::string>();
    }
}
