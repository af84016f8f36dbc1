// A session description: parsed into the reader's tree, then the car list and the session
// details of a lap read from it, as the import does.
#include "plugins/ibt/irtelemetryreader.h"

#include "fuzzsupport.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::silenceQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The import hands over a NUL-terminated block; bytes after an inner NUL are not read.
    const std::string text(reinterpret_cast<const char *>(data), size);
    iRTelemetryReader reader;
    reader.setDiskLoading(true);
    reader.setYaml(text.c_str());
    reader.updateCarList();
    const int player = reader.myCarIdx();
    for (int carIdx : { player, 0, 63 }) {
        if (carIdx < 0)
            continue;
        Lapvane::SDK::Lap lap;
        reader.getSessionInfo(carIdx, &lap);
        (void)reader.driverName(carIdx).size();
    }
    return 0;
}
