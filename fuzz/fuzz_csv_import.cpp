// A CSV export: the bytes as the CSV file, imported through the plug-in object. The first
// byte chooses whether a fixed ".ldx" side file stands beside it.
#include "fuzzsupport.h"

#include "csv/moteccsvwriter.h"
#include "plugins/csv/textlogpluginimport.h"

#include <cstdlib>

namespace {

TextLogPluginImport &plugin()
{
    static TextLogPluginImport *object = new TextLogPluginImport;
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
    if (size < 1)
        return 0;
    static const QString csvPath = FuzzSupport::scratchPath("input.csv");
    static const QString ldxPath = FuzzSupport::scratchPath("input.ldx");
    static const QByteArray ldx
        = CsvTest::ldxDetails({ { QStringLiteral("Event"), QStringLiteral("Race") },
            { QStringLiteral("Session"), QStringLiteral("Race") } });
    if (data[0] & 1)
        FuzzSupport::writeFile(ldxPath, ldx);
    else
        FuzzSupport::removeFile(ldxPath);
    FuzzSupport::writeFile(csvPath, data + 1, size - 1);

    const auto laps = plugin().import(csvPath, plugin().availableImportFormats().value(0), {});
    for (const auto &lap : laps) {
        if (!lap || lap->source() != plugin().sourceName())
            std::abort();
    }
    return 0;
}
