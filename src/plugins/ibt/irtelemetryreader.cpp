/*
 * Turns a recording's session text and raw records into per-car state. The session text settles
 * the replay flag and, through updateCarList, the player's slot and the names of the cars. After
 * that each record takes two steps in a fixed order: prepareTick ages every slot and hands the
 * player's value map back, then getRawData decodes the record into that same slot. With no valid
 * player index, a record still supplies the variable names but no values.
 */
#include "plugins/ibt/irtelemetryreader.h"

#include <cstring>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::Sample;
using Lapvane::SDK::Value;

namespace {

const int kCarSlots = 64;

// A fixed-width text field: up to its first NUL or its end, UTF-8.
QString fieldText(const char *field, int width)
{
    // The search stops at the field's width because a name that fills its field has no NUL, and an
    // unbounded scan would run into the next field.
    const void *nul = std::memchr(field, '\0', width);
    const int length = nul ? int(static_cast<const char *>(nul) - field) : width;
    return QString::fromUtf8(field, length);
}

} // namespace

iRTelemetryReader::iRTelemetryReader()
{
    resize(kCarSlots);
}

iRTelemetryReader::~iRTelemetryReader() = default;

void iRTelemetryReader::setDiskLoading(bool on)
{
    diskLoading = on;
    // Each car reads its own copy of the flag when it judges lap ends. Slots made later by
    // resize() do not receive it, so it has to be set again after them.
    for (RecorderCar &car : cars)
        car.diskLoading = on;
}

void iRTelemetryReader::setYaml(const char *text)
{
    TYamlTree::setYaml(text);
    // Once settled, the mode survives later session texts until initialize() puts it back to -1.
    if (replayMode != -1)
        return;
    if (const TStringTree *weekend = sub(QStringLiteral("WeekendInfo")))
        replayMode = weekend->value(QStringLiteral("SimMode")) == QLatin1String("replay") ? 1 : 0;
}

void iRTelemetryReader::updateCarList()
{
    // Cleared first, so a text without a usable index leaves no player rather than the previous
    // one.
    m_myCarIdx = -1;
    if (const TStringTree *driverInfo = sub(QStringLiteral("DriverInfo"))) {
        bool ok = false;
        const int idx = driverInfo->value(QStringLiteral("DriverCarIdx")).toInt(&ok, 10);
        // toInt() gives 0 on failure, so without the ok test an unreadable index would select car
        // 0.
        if (ok && idx >= 0 && idx < cars.size())
            m_myCarIdx = idx;
    }

    const TStringTree *drivers = pathSub(QStringLiteral("DriverInfo/Drivers"));
    // Without a driver list the player index is already updated, but the slots keep their ids,
    // names and detail flags.
    if (!drivers)
        return;
    for (int i = 0; i < cars.size(); ++i) {
        RecorderCar &car = cars[i];
        const QString key = QString::number(i);
        car.sample.setCarId(key);
        car.detailedTelemetry = i == m_myCarIdx;
        car.sample.setDetailedTelemetry(car.detailedTelemetry);
        // Entries are looked up by the index as text, "7" for slot 7. A slot without an entry
        // keeps the names it had.
        if (const TStringTree *entry = drivers->sub(key)) {
            car.driverName = entry->value(QStringLiteral("UserName"));
            car.teamName = entry->value(QStringLiteral("TeamName"));
            car.carName = entry->value(QStringLiteral("CarScreenName"));
            car.className = entry->value(QStringLiteral("CarClassShortName"));
        }
    }
}

void iRTelemetryReader::prepareTick()
{
    // The player's map goes back to the decoder, which refills it in place.
    if (m_myCarIdx >= 0 && m_myCarIdx < cars.size())
        m_decoder.recycle(cars[m_myCarIdx].sample.values);
    // Has to follow the recycling: a car's own prepareTick clears its sample, which would destroy
    // the map the decoder wants to reuse.
    for (RecorderCar &car : cars)
        car.prepareTick();
    prevSessionId = curSessionId;
}

void iRTelemetryReader::getRawData(
    const irsdk_header *header, const irsdk_varHeader *descriptors, const char *record)
{
    const int numVars = qMax(header->numVars, 0);
    if (varNames.isEmpty()) {
        varNames.reserve(numVars);
        varUnits.reserve(numVars);
        for (int i = 0; i < numVars; ++i) {
            const irsdk_varHeader &d = descriptors[i];
            varNames.append(fieldText(d.name, sizeof d.name).toLower());
            varUnits.append(fieldText(d.unit, sizeof d.unit));
        }
    }
    // Checked only after the names are read, so they are available even without a player. The
    // upper bound matters because resize() leaves the index as it was.
    if (m_myCarIdx < 0 || m_myCarIdx >= cars.size())
        return;
    m_decoder.fill(
        cars[m_myCarIdx].sample.values, *header, descriptors, record, varNames, varUnits);
}

void iRTelemetryReader::resize(int count)
{
    // Every slot is default-constructed by itself, so no two share a lap object; copies of one car
    // would.
    QVector<RecorderCar> fresh(qMax(count, 0));
    cars.swap(fresh);
}

void iRTelemetryReader::initialize()
{
    resize(kCarSlots);
    m_myCarIdx = -1;
    diskLoading = false;
    curSessionId = 0;
    prevSessionId = 0;
    replayMode = -1;
}

bool iRTelemetryReader::isCarInWorld(int carIdx) const
{
    // A fraction of -0.05 still counts as in the world, -1 does not.
    return double(cars.at(carIdx).cur.lapDistPct) > -0.2;
}

Sample &iRTelemetryReader::sample(int carIdx)
{
    return cars[carIdx].sample;
}

const QString &iRTelemetryReader::driverName(int carIdx) const
{
    return cars.at(carIdx).driverName;
}

const QString &iRTelemetryReader::teamName(int carIdx) const
{
    return cars.at(carIdx).teamName;
}

const QString &iRTelemetryReader::carName(int carIdx) const
{
    return cars.at(carIdx).carName;
}

const QString &iRTelemetryReader::className(int carIdx) const
{
    return cars.at(carIdx).className;
}

CarStatus iRTelemetryReader::status(int carIdx) const
{
    return cars.at(carIdx).cur.status;
}

bool iRTelemetryReader::detailedTelemetry(int carIdx) const
{
    return cars.at(carIdx).detailedTelemetry;
}

int iRTelemetryReader::myCarIdx() const
{
    return m_myCarIdx;
}
