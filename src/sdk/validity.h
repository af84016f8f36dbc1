#pragma once

namespace Lapvane {
namespace SDK {

// Marker of a missing sample: single-precision 1e25 widened to double.
constexpr double InvalidValue = static_cast<double>(1e25f);
// A sample is valid when strictly below single-precision 1e24 widened to double.
constexpr double ValidValueLimit = static_cast<double>(1e24f);

// False for NaN, +inf, InvalidValue and the limit itself.
inline bool isValidValue(double value)
{
    return value < ValidValueLimit;
}

} // namespace SDK
} // namespace Lapvane
