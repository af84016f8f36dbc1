#pragma once

namespace Lapvane {
namespace SDK {

// OutLap is the first lap of a stint, FlyingLap any later one.
enum class LapType : int
{
    Undefined = -1,
    OutLap = 0,
    FlyingLap = 1,
};

} // namespace SDK
} // namespace Lapvane
