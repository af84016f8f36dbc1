/*
 * Maps each car status to a fixed English text with a switch over the enumeration.
 */
#include "sdk/carinfo.h"

namespace Lapvane {
namespace SDK {

QString carStatusToString(CarStatus status)
{
    // With no default label, compilers that check enum switches can report an enumerator that
    // lacks a case.
    switch (status) {
    case CarStatus::Undefined:
        return QStringLiteral("Undefined");
    case CarStatus::NotConnected:
        return QStringLiteral("Not connected");
    case CarStatus::NotInWorld:
        return QStringLiteral("Not in world");
    case CarStatus::WaitingForStart:
        return QStringLiteral("Waiting for start");
    case CarStatus::InPitStall:
        return QStringLiteral("In pit stall");
    case CarStatus::InPitlane:
        return QStringLiteral("In pitlane");
    case CarStatus::OutLap:
        return QStringLiteral("Out lap");
    case CarStatus::FlyingLap:
        return QStringLiteral("Flying lap");
    case CarStatus::OnTrack:
        return QStringLiteral("On track");
    case CarStatus::OffTrack:
        return QStringLiteral("Off track");
    }
    // Reached by a cast number such as 9. Undefined returns real text, so isNull() tells the two
    // apart.
    return QString();
}

} // namespace SDK
} // namespace Lapvane
