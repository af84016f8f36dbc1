#pragma once

#include "plugins/ibt/recordersample.h"

#include "sdk/lap.h"
#include "sdk/sample.h"

#include <QSharedPointer>
#include <QString>

// The lap cutter's memory of one car: this tick's and the previous tick's state, this tick's
// values, the lap being recorded and the lap that collects samples past the line.
class RecorderCar
{
public:
    // Defaults and two new empty laps.
    RecorderCar();
    // Copies share both laps with the car they were copied from.
    RecorderCar(const RecorderCar &other);
    RecorderCar &operator=(const RecorderCar &other);
    // Moved-from cars hold null laps and may only be destroyed or assigned.
    RecorderCar(RecorderCar &&other) noexcept;
    RecorderCar &operator=(RecorderCar &&other) noexcept;
    ~RecorderCar();

    // Sets cur.status from where the car is; on track also runs the completion test.
    void updateCarStatus(bool inPitStall, bool onPitRoad, bool onTrack);
    // Makes nextLap the current lap (dropping the old one) and a new empty nextLap.
    void startLap();
    // New stint id, lapInStint 0, one more stint in the session.
    void startStint();
    // Whether the current lap ended at this tick; reads cur, prev and the flags only.
    bool isLapCompleted() const;
    // Whether the current lap was abandoned at this tick; reads cur, prev and the flags only.
    bool isLapAborted() const;
    // Tick start: prev = cur, sample emptied, a finished lap replaced by nextLap.
    void prepareTick();

    RecorderSample cur;
    RecorderSample prev;
    Lapvane::SDK::Sample sample;
    QSharedPointer<Lapvane::SDK::Lap> lap;
    QSharedPointer<Lapvane::SDK::Lap> nextLap;
    QString driverName;
    QString teamName;
    QString carName;
    QString className;
    bool detailedTelemetry = false; // the player's car
    bool diskLoading = false; // samples come from a file
    bool lapReady = false; // the current lap is finished and waits for collection
};
