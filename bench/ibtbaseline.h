#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The least work an IBT import can do: read the records in 1 MiB blocks and decode every
// element of every variable into one vector of doubles per variable, the vectors reserved
// from the record count so no element allocates.
struct BaselineResult
{
    std::int64_t records = 0;
    std::int64_t values = 0;
    double checksum = 0; // keeps the decoding from being optimised away
};

BaselineResult ibtBaseline(const QString &path);
