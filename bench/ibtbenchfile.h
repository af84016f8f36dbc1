#pragma once

#include "benchvariables.h"

#include <QString>
#include <QVector>

// Writes a generated IBT recording of the given length: the variable set laid out by the
// test-support writer, the session description, and one record per BenchSession tick,
// streamed to disk so the generating process stays small. False on a write failure.
bool writeIbtBenchFile(
    const QString &path, const QVector<BenchVariable> &variables, double minutes, qint64 *records);
