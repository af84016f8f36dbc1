#pragma once

#include "benchvariables.h"

#include <QString>
#include <QVector>

// Writes the same generated session as an analysis-tool CSV export with the test-support
// writer: header rows as real exports carry them, about 100 quoted channels (the lap
// channels under their export names, then float variables of the set), CRLF lines, values
// with the few decimals real exports have. False on a write failure.
bool writeCsvBenchFile(const QString &path, const QVector<BenchVariable> &variables, double minutes,
    int channels, qint64 *rows);
