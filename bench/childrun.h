#pragma once

#include <cstdint>
#include <functional>

// What one measured piece of work reports about its own result.
struct WorkResult
{
    std::int64_t records = 0;
    std::int64_t sampleBytes = 0; // bytes of returned samples (values x 8)
    int laps = 0;
    bool ok = false;
};

// One run of a piece of work in a forked child: its CPU and wall time, its result, and the
// child's peak resident memory from ru_maxrss, so earlier runs in the parent do not count.
struct ChildRun
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long peakRssKiB = 0;
    WorkResult result;
    bool ok = false;
};

ChildRun runInChild(const std::function<WorkResult()> &work);
