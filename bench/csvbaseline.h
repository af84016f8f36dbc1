#pragma once

#include "ibtbaseline.h"

#include <QString>

// The least work a CSV import can do: read the file in 1 MiB blocks, split the lines and
// fields, and parse each data field with std::from_chars into one vector of doubles per
// column, the vectors reserved from the row count so no field allocates. The layout is that
// of the export: header rows up to the first empty line, empty lines, the name row, the unit
// row, one skipped line, then data rows.
BaselineResult csvBaseline(const QString &path, std::int64_t rows);
