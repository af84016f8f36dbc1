/*
 * Builds the base part of an import plug-in and sends its messages through the emitter it owns.
 */
#include "sdk/plugininterfaceimport.h"

namespace Lapvane {
namespace SDK {

PluginInterfaceImport::PluginInterfaceImport()
    : emitter(nullptr)
{ }

PluginInterfaceImport::~PluginInterfaceImport() = default;

void PluginInterfaceImport::message(const QString &text, int level)
{
    // pluginName() is pure virtual in this class, so message() must not run during base
    // construction or destruction.
    emit emitter.sendMessage(
        QLatin1Char('[') + pluginName() + QLatin1String(" plugin] ") + text, level);
}

} // namespace SDK
} // namespace Lapvane
