#pragma once

#include "sdk/carinfo.h"
#include "sdk/dynamicdata.h"

#include <QMetaType>
#include <QVector>

namespace Lapvane {
namespace SDK {

// One instant of telemetry of one car: one Value per channel name.
class Sample : public CarInfo, public DynamicData
{
public:
    Sample() = default;
};

} // namespace SDK
} // namespace Lapvane

Q_DECLARE_METATYPE(Lapvane::SDK::Sample)
