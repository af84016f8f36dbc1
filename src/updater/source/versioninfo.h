#pragma once

#include "versionnumber.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// What one version JSON text says: three numbers and, per platform, the image path on the
// update server (relative to its base URL). A new record is 0.0.0 with no platforms.
class VersionInfo
{
public:
    virtual ~VersionInfo() = default;

    virtual int32_t major() const { return m_major; }
    virtual int32_t minor() const { return m_minor; }
    virtual int32_t micro() const { return m_micro; }
    virtual VersionNumber versionNumber() const;
    // Platform names in the map's own order.
    virtual std::vector<std::string> platforms() const;
    // The path stored for platform, or "" when absent.
    virtual std::string platformUrl(const std::string &platform) const;
    // Fills the record step by step from jsonText; throws UpdateFailure at the first step that
    // does not conform, keeping what the earlier steps stored.
    virtual void loadFromJson(const std::string &jsonText);

private:
    std::unordered_map<std::string, std::string> m_platforms;
    int32_t m_major = 0;
    int32_t m_minor = 0;
    int32_t m_micro = 0;
};
