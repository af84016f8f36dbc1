#include "irtelemetryreader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::Sample;
using Lapvane::SDK::Value;

namespace {

const int kCarSlots = 64;

// A fixed-width text field: up to its first NUL or its end, UTF-8.
QString fieldText(const char *field, int width)
{
    const void *nul = std::memchr(field, '\0', width);
    const int length = nul ? int(static_cast<const char *>(nul) - field) : width;
    return QString::fromUtf8(field, length);
}

template <typename T> T load(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Decodes the last element of a variable: under one name every element overwrites the one
// before, so only the last one remains. False when the type is unknown, there is no
// element, or any element would lie outside the record.
bool decodeLastElement(const irsdk_varHeader &d, const char *record, int bufLen, QVariant &out)
{
    int width = 0;
    switch (static_cast<IbtVarType>(d.type)) {
    case IbtVarType::Char:
    case IbtVarType::Bool:
        width = 1;
        break;
    case IbtVarType::Int:
    case IbtVarType::BitField:
    case IbtVarType::Float:
        width = 4;
        break;
    case IbtVarType::Double:
        width = 8;
        break;
    default:
        return false;
    }
    const std::int64_t count = d.type == int(IbtVarType::Char) ? 1 : d.count;
    if (count < 1 || d.offset < 0 || d.offset + count * width > std::int64_t(bufLen))
        return false;

    const char *p = record + d.offset + (count - 1) * width;
    switch (static_cast<IbtVarType>(d.type)) {
    case IbtVarType::Char:
        out = QVariant(int(load<std::int8_t>(p)));
        break;
    case IbtVarType::Bool:
        out = QVariant(*p != 0);
        break;
    case IbtVarType::Int:
    case IbtVarType::BitField:
        out = QVariant(int(load<std::int32_t>(p)));
        break;
    case IbtVarType::Float:
        out = QVariant(load<float>(p));
        break;
    case IbtVarType::Double:
        out = QVariant(load<double>(p));
        break;
    }
    return true;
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
    for (RecorderCar &car : cars)
        car.diskLoading = on;
}

void iRTelemetryReader::setYaml(const char *text)
{
    TYamlTree::setYaml(text);
    if (replayMode != -1)
        return;
    if (const TStringTree *weekend = sub(QStringLiteral("WeekendInfo")))
        replayMode = weekend->value(QStringLiteral("SimMode")) == QLatin1String("replay") ? 1 : 0;
}

void iRTelemetryReader::updateCarList()
{
    m_myCarIdx = -1;
    if (const TStringTree *driverInfo = sub(QStringLiteral("DriverInfo"))) {
        bool ok = false;
        const int idx = driverInfo->value(QStringLiteral("DriverCarIdx")).toInt(&ok, 10);
        if (ok && idx >= 0 && idx < cars.size())
            m_myCarIdx = idx;
    }

    const TStringTree *drivers = pathSub(QStringLiteral("DriverInfo/Drivers"));
    if (!drivers)
        return;
    for (int i = 0; i < cars.size(); ++i) {
        RecorderCar &car = cars[i];
        const QString key = QString::number(i);
        car.sample.setCarId(key);
        car.detailedTelemetry = i == m_myCarIdx;
        car.sample.setDetailedTelemetry(car.detailedTelemetry);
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
    if (m_decodeOrder.size() != varNames.size()) {
        m_decodeOrder.resize(varNames.size());
        std::iota(m_decodeOrder.begin(), m_decodeOrder.end(), 0);
        std::stable_sort(m_decodeOrder.begin(), m_decodeOrder.end(),
            [this](int a, int b) { return varNames.at(a) < varNames.at(b); });
    }
    if (m_myCarIdx < 0 || m_myCarIdx >= cars.size())
        return;

    // In name order every insert lands at the map's end, where the hint makes it cheap; a
    // name already present (an equal name, or a sample not emptied) is simply overwritten,
    // so the later descriptor of equal names wins.
    QMap<QString, Value> &values = cars[m_myCarIdx].sample.values;
    QVariant element;
    for (const int i : qAsConst(m_decodeOrder)) {
        if (i < numVars && decodeLastElement(descriptors[i], record, header->bufLen, element))
            values.insert(values.constEnd(), varNames.at(i), Value(element, varUnits.at(i)));
    }
}

void iRTelemetryReader::resize(int count)
{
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
