#pragma once

namespace Lapvane {
namespace SDK {

// Session type of a lap; 4 has no enumerator.
enum class Session : int
{
    Undefined = -1,
    OfflineTesting = 0,
    Practice = 1,
    Qualify = 2,
    Warmup = 3,
    Race = 5,
};

} // namespace SDK
} // namespace Lapvane
