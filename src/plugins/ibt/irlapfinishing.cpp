#include "plugins/ibt/irtelemetryreader.h"

#include "plugins/ibt/lapcapacity.h"
#include "plugins/ibt/lapcutternames.h"

#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::Channel;
using Lapvane::SDK::Lap;
using Lapvane::SDK::LapType;
using Lapvane::SDK::Session;

namespace {

// Stands for a missing lap time: 00:59:59.000.
constexpr float NoLapTime = 3599.0f;

// Whole milliseconds of a time in seconds, multiplied in single precision and truncated
// (64.004 s gives 64003 ms). False when the result is no finite int.
bool lapMilliseconds(float seconds, int &ms)
{
    const float product = seconds * 1000.0f;
    if (!(product > -2147483648.0f && product < 2147483648.0f))
        return false;
    ms = int(product);
    return true;
}

// The first sample of a channel as an int, truncated; false when it is no finite int.
bool firstSampleAsInt(const Channel &channel, int &value)
{
    if (channel.samples.isEmpty())
        return false;
    const double first = channel.samples.first();
    if (!(first > double(std::numeric_limits<int>::min()) - 1.0
            && first < double(std::numeric_limits<int>::max()) + 1.0))
        return false;
    value = int(first);
    return true;
}

} // namespace

void iRTelemetryReader::processLap(int carIdx, bool completed)
{
    RecorderCar &car = cars[carIdx];
    Lap *lap = car.lap.data();
    if (lap->isEmpty())
        return;

    if (car.prev.status == CarStatus::FlyingLap)
        lap->setLapType(LapType::FlyingLap);
    else if (car.prev.status == CarStatus::OutLap)
        lap->setLapType(LapType::OutLap);

    setLapTime(car, completed);

    lap->setLapId(car.prev.lapId);
    lap->setStintId(car.prev.stintId);
    if (completed) {
        lap->setLapInSession(car.prev.lapNumber > 0 ? car.prev.lapNumber - 1 : 0);
        lap->setLapInStint(car.prev.lapInStint);
    } else {
        // A lap counter reset to 0 mid-stint: the lap's own counter says which lap it was.
        if (car.cur.lapNumber == 0 && car.cur.lapInStint > 0) {
            const QSharedPointer<Channel> counter = lap->channel(QStringLiteral("lap"));
            int first = 0;
            if (counter && firstSampleAsInt(*counter, first))
                car.cur.lapNumber = first;
        }
        if (diskLoading) {
            lap->setLapInSession(car.cur.lapNumber);
            lap->setLapInStint(car.cur.lapInStint);
        } else {
            lap->setLapInSession(qMax(car.prev.lapNumber, 0));
            lap->setLapInStint(car.prev.lapInStint);
        }
    }
    lap->setStintInSession(car.prev.stintInSession);
    lap->setCompleted(completed);
    lap->setDetailedTelemetry(car.detailedTelemetry);
    lap->setDateTime(QDateTime::currentDateTime());
    lap->removeValue(LapCutterNames::maxLapDistPct);

    getSessionInfo(carIdx, lap);
    cleanupLap(carIdx);
    preprocessLap(carIdx);
    normalizeChannelBeginning(carIdx, QStringLiteral("lapcurrentlaptime"));
    normalizeChannelBeginning(carIdx, QStringLiteral("energybatterytomgu_klap"));
    normalizeChannelBeginning(carIdx, QStringLiteral("energymgu_klapdeploypct"));
    releaseSpareCapacity(*lap);
    m_lapLengthHint = lap->size();
    car.lapReady = true;
}

void iRTelemetryReader::setLapTime(RecorderCar &car, bool completed)
{
    Lap *lap = car.lap.data();
    float t = car.cur.lastLapTime;
    const bool outLapOutsideRace
        = lap->lapType() == LapType::OutLap && car.cur.sessionType != Session::Race;
    int ms = 0;
    if (t < 0.0f || std::fabs(t) <= 1e-5f || !completed || outLapOutsideRace
        || !lapMilliseconds(t, ms)) {
        // The car remembers the missing time until the cutter reads a new last-lap time.
        t = NoLapTime;
        car.cur.lastLapTime = t;
        lapMilliseconds(t, ms);
    }
    lap->setLapTime(QTime(0, 0, 0, 0).addMSecs(ms));
}

void iRTelemetryReader::cleanupLap(int carIdx)
{
    // A replay's recorded lap timer does not follow the replayed laps; one is rebuilt instead.
    if (replayMode == 1)
        cars[carIdx].lap->removeChannel(QStringLiteral("lapcurrentlaptime"));
}

void iRTelemetryReader::processMyLap(bool completed)
{
    if (m_myCarIdx >= 0 && m_myCarIdx < cars.size())
        processLap(m_myCarIdx, completed);
}

bool iRTelemetryReader::isLapReady(int carIdx) const
{
    return cars.at(carIdx).lapReady;
}

bool iRTelemetryReader::isMyLapReady() const
{
    if (m_myCarIdx < 0 || m_myCarIdx >= cars.size())
        return false;
    return cars.at(m_myCarIdx).lapReady;
}

QSharedPointer<Lap> iRTelemetryReader::lap(int carIdx) const
{
    return cars.at(carIdx).lap;
}

QSharedPointer<Lap> iRTelemetryReader::myLap() const
{
    if (m_myCarIdx < 0 || m_myCarIdx >= cars.size())
        return {};
    return cars.at(m_myCarIdx).lap;
}
