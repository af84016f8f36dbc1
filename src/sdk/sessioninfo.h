#pragma once

namespace Lapvane {
namespace SDK {

// Payload of DataEmitter::sendSessionInfo for live sources; carries no data.
class SessionInfo
{
};

} // namespace SDK
} // namespace Lapvane
