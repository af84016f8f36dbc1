/*
 * Holds a car's identity, track and status as plain values behind getters and setters. LapHeader
 * derives from it, so every lap carries these fields. The setters store what they get, without
 * checks and without touching other fields. The status numbers are written out, and
 * carStatusToString() gives their texts.
 */
#pragma once

#include <QString>

namespace Lapvane {
namespace SDK {

// The fixed int type lets a cast produce values that have no enumerator, so a switch over it needs
// a path for them.
enum class CarStatus : int
{
    Undefined = -1,
    NotConnected = 0,
    NotInWorld = 1,
    WaitingForStart = 2,
    InPitStall = 3,
    InPitlane = 4,
    OutLap = 5,
    FlyingLap = 6,
    OnTrack = 7,
    OffTrack = 8,
};

// The status's text; a null QString for a value outside the enumeration.
QString carStatusToString(CarStatus status);

// Whose car it is and where it runs. Not polymorphic: its layout is shared with the host.
class CarInfo
{
public:
    CarInfo() = default;

    QString carId() const { return m_carId; }
    QString trackName() const { return m_trackName; }
    QString trackConfig() const { return m_trackConfig; }
    QString sourceName() const { return m_sourceName; }
    QString carName() const { return m_carName; }
    // Returns a reference, unlike the other text getters: it is valid only while this object
    // lives, and it shows later setClassName() calls.
    const QString &className() const { return m_className; }
    QString driverName() const { return m_driverName; }
    QString teamName() const { return m_teamName; }
    CarStatus status() const { return m_status; }
    bool detailedTelemetry() const { return m_detailedTelemetry; }

    void setCarId(const QString &carId) { m_carId = carId; }
    void setTrackName(const QString &trackName) { m_trackName = trackName; }
    void setTrackConfig(const QString &trackConfig) { m_trackConfig = trackConfig; }
    void setSourceName(const QString &sourceName) { m_sourceName = sourceName; }
    void setCarName(const QString &carName) { m_carName = carName; }
    void setClassName(const QString &className) { m_className = className; }
    void setDriverName(const QString &driverName) { m_driverName = driverName; }
    void setTeamName(const QString &teamName) { m_teamName = teamName; }
    void setStatus(CarStatus status) { m_status = status; }
    void setDetailedTelemetry(bool detailedTelemetry) { m_detailedTelemetry = detailedTelemetry; }

private:
    // Adding, removing or reordering members changes the layout the host relies on.
    QString m_carId;
    QString m_trackName;
    QString m_trackConfig;
    QString m_sourceName;
    QString m_carName;
    QString m_className;
    QString m_driverName;
    QString m_teamName;
    CarStatus m_status = CarStatus::Undefined;
    // Starts true, unlike RecorderCar::detailedTelemetry, so a car without detailed data needs an
    // explicit false.
    bool m_detailedTelemetry = true;
};

} // namespace SDK
} // namespace Lapvane
