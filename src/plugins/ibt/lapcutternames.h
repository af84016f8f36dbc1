#pragma once

#include <QString>

// Names the lap cutter writes that other parts of the reader act on, each one shared instance:
// the lap's merge walk and the decoder's refill settle names by their shared string data, so
// every use takes these objects rather than a literal of its own.
namespace LapCutterNames {

// The player's sample value (int 1, no unit) set at every processed tick. The record decoder
// gives a file variable of this name its own value and unit back on the next record.
inline const QString fullTelemetry = QStringLiteral("fulltelemetry");

// The lap header value holding the highest lap-distance fraction the lap has seen; lap
// finishing removes it.
inline const QString maxLapDistPct = QStringLiteral("maxLapDistPct");

} // namespace LapCutterNames
