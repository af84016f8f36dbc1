#pragma once

#include "sdk/carinfo.h"
#include "sdk/session.h"

#include <QUuid>
#include <QtGlobal>

// One car's state at one tick, as the lap cutter sees it. A plain value: copies copy every field.
class RecorderSample
{
public:
    RecorderSample() = default;

    QUuid lapId; // new at every lap start
    QUuid stintId; // new at every stint start
    int lapNumber = -1; // the car's lap counter; -1 none yet
    int lapInStint = -1; // +1 at every lap start, 0 at every stint start
    int stintInSession = 0; // stints started so far
    int sessionNum = -1; // compared by the restart test
    float lapDistPct = -1.0f; // 0..1 on track, negative when not in the world
    float lapCurrentLapTime = -1.0f; // running lap timer, seconds
    float lastLapTime = -1.0f; // time of the last lap, seconds
    int sessionState = 0; // the recording's session state number
    Lapvane::SDK::CarStatus status = Lapvane::SDK::CarStatus::Undefined;
    Lapvane::SDK::Session sessionType = Lapvane::SDK::Session::Undefined;
    bool lapCompleted = false; // result of the last completion test
    bool lapAborted = false; // the lap was aborted at this tick
    quint64 sessionTick = 0; // the recording's tick counter
};
