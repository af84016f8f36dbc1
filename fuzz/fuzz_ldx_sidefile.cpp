// An ".ldx" side file: the bytes beside a fixed small CSV export, imported through the
// plug-in object.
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

int importedLaps()
{
    static const QString csvPath = FuzzSupport::scratchPath("input.csv");
    return plugin().import(csvPath, plugin().availableImportFormats().value(0), {}).size();
}

int g_lapsWithoutSideFile = -1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::silenceQt();
    CsvTest::SessionPlan plan;
    plan.laps = 2;
    plan.rowsPerLap = 4;
    plan.timerOverrun = 1;
    FuzzSupport::writeFile(FuzzSupport::scratchPath("input.csv"), CsvTest::sessionBytes(plan));
    g_lapsWithoutSideFile = importedLaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString ldxPath = FuzzSupport::scratchPath("input.ldx");
    FuzzSupport::writeFile(ldxPath, data, size);
    // The side file only names the session: the fixed export always gives the same laps.
    if (importedLaps() != g_lapsWithoutSideFile)
        std::abort();
    return 0;
}
