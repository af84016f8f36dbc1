#pragma once

#include "sdk/lap.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QVector>

using LapList = QVector<QSharedPointer<Lapvane::SDK::Lap>>;

// A readable table, one line per lap.
QByteArray lapTable(const LapList &laps);

// Every lap's header fields, header values and channels (name, unit, length; the samples too
// when withSamples). Numbers are written so that they read back as the same double, -0.0 as
// -0.0 (a reader that keeps the sign of zero gets it back); non-finite samples are written as
// null.
QByteArray lapJson(const LapList &laps, bool withSamples);
