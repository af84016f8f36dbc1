#include "versionnumber.h"

namespace {

int compareNumbers(int32_t a, int32_t b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

int VersionNumber::compare(const VersionNumber &other) const
{
    if (int c = compareNumbers(major, other.major))
        return c;
    if (int c = compareNumbers(minor, other.minor))
        return c;
    return compareNumbers(micro, other.micro);
}

bool VersionNumber::operator==(const VersionNumber &other) const
{
    return major == other.major && minor == other.minor && micro == other.micro;
}
