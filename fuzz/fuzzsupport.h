#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Helpers for the fuzz targets whose reader takes a file name.
namespace FuzzSupport {

// A path in this process's own scratch folder, made on first use below $LAPVANE_FUZZ_SCRATCH,
// else /dev/shm (in memory), else $TMPDIR or /tmp; removed at a normal exit.
QString scratchPath(const char *fileName);

// Writes the bytes to the file, replacing it; aborts when that fails, since a target that
// cannot write its input would fuzz nothing.
void writeFile(const QString &path, const uint8_t *data, size_t size);
void writeFile(const QString &path, const QByteArray &bytes);
void removeFile(const QString &path);

// Drops Qt's debug, warning and info output so the runs stay quiet and fast.
void silenceQt();

} // namespace FuzzSupport
