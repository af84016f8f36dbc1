// An IBT file: the bytes as a file on disk, imported through the plug-in object.
#include "fuzzsupport.h"

#include "plugins/ibt/irpluginimport.h"

#include <cstdlib>

namespace {

iRPluginImport &plugin()
{
    static iRPluginImport *object = new iRPluginImport;
    return *object;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::silenceQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = FuzzSupport::scratchPath("input.ibt");
    static const QString format = plugin().availableImportFormats().value(0);
    FuzzSupport::writeFile(path, data, size);
    const auto laps = plugin().import(path, format, {});
    for (const auto &lap : laps) {
        // Every returned lap is a whole one: channels present, the plug-in's names set.
        if (!lap || lap->isEmpty() || lap->source() != plugin().sourceName())
            std::abort();
    }
    return 0;
}
