#pragma once

namespace Lapvane {
namespace SDK {

// Payload of DataEmitter::sendCarListChanged for live sources. The import plug-ins never
// create one; its content belongs to the host.
class LivePluginInfo
{
};

} // namespace SDK
} // namespace Lapvane
