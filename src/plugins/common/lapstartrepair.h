#pragma once

#include "sdk/lap.h"

#include <QString>
#include <QVector>

// The lap-start repair shared by both import plug-ins. A channel that counts up through a lap
// often still shows the previous lap's value, or zero, for its first samples; those samples
// become their lap-distance fraction times the time-per-fraction of the first good sample after
// them. Works backwards from the second-to-last sample, in place.
void repairLapStart(QVector<double> &values, const QVector<double> &fractions);

// The repair of the lap's recorded channel channelName against its recorded "lapdistpct".
// Nothing happens when either channel is missing.
void repairLapStart(Lapvane::SDK::Lap &lap, const QString &channelName);
