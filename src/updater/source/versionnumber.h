#pragma once

#include <cstdint>

// Three version numbers compared numerically, major first.
struct VersionNumber
{
    VersionNumber(int32_t major, int32_t minor, int32_t micro)
        : major(major)
        , minor(minor)
        , micro(micro)
    { }

    // 1 when this is greater than other, -1 when smaller, 0 when equal.
    int compare(const VersionNumber &other) const;
    bool operator==(const VersionNumber &other) const;
    bool operator!=(const VersionNumber &other) const { return !(*this == other); }

    int32_t major;
    int32_t minor;
    int32_t micro;
};
