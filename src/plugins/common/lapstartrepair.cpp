/*
 * Rescales the stale first samples of a channel in place; the lap overload only looks up the two
 * channels and passes on their sample vectors.
 */
#include "plugins/common/lapstartrepair.h"

#include <cmath>

void repairLapStart(QVector<double> &values, const QVector<double> &fractions)
{
    const int n = values.size();
    // A fraction channel shorter than the values would be read out of range: leave it alone.
    if (n < 2 || fractions.size() < n)
        return;

    double *y = values.data();
    const double *p = fractions.constData();
    double reference = -1.0;
    double referenceFraction = -1.0;
    for (int k = n - 2; k >= 0; --k) {
        // The neighbour may already be repaired, so a hit spreads towards the start: values 80, 0,
        // 2 with fractions 0.01, 0.02, 0.04 become 0.5, 1, 2.
        const bool hit = y[k] > y[k + 1] || std::fabs(y[k]) <= 1e-12;
        if (!hit)
            continue;
        if (reference < 0) {
            reference = y[k + 1];
            referenceFraction = p[k + 1];
        }
        // A zero reference could only write zeros, so the samples still to visit stay as they are.
        if (std::fabs(reference) <= 1e-12)
            return;
        y[k] = (p[k] * reference) / referenceFraction;
    }
}

void repairLapStart(Lapvane::SDK::Lap &lap, const QString &channelName)
{
    const QSharedPointer<Lapvane::SDK::Channel> channel = lap.channel(channelName);
    const QSharedPointer<Lapvane::SDK::Channel> fractions
        = lap.channel(QStringLiteral("lapdistpct"));
    if (!channel || !fractions)
        return;
    repairLapStart(channel->samples, fractions->samples);
}
