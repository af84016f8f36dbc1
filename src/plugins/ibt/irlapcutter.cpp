#include "plugins/ibt/irtelemetryreader.h"

#include "plugins/ibt/lapcapacity.h"
#include "plugins/ibt/lapcutternames.h"
#include "sdk/validity.h"

#include <QtDebug>

#include <cmath>
#include <limits>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::Lap;
using Lapvane::SDK::Sample;
using Lapvane::SDK::Session;
using Lapvane::SDK::Value;

namespace {

// Names looked up in every processed tick; built once.
struct TickNames
{
    const QString sessionNum = QStringLiteral("sessionnum");
    const QString lapDistPct = QStringLiteral("lapdistpct");
    const QString sessionState = QStringLiteral("sessionstate");
    const QString sessionTick = QStringLiteral("sessiontick");
    const QString lap = QStringLiteral("lap");
    const QString inPitStall = QStringLiteral("playercarinpitstall");
    const QString isOnTrack = QStringLiteral("isontrack");
    const QString onPitRoad = QStringLiteral("onpitroad");
    const QString lastLapTime = QStringLiteral("lastlaptime");
    const QString lapLastLapTime = QStringLiteral("laplastlaptime");
    const QString lapCurrentLapTime = QStringLiteral("lapcurrentlaptime");
    const QString speed = QStringLiteral("speed");
    const QString replayPlaySpeed = QStringLiteral("replayplayspeed");
    const QString lapCompleted = QStringLiteral("lapcompleted");
};

const TickNames &names()
{
    static const TickNames n;
    return n;
}

// The value stored under the name, or null when the sample holds none.
const Value *find(const Sample &sample, const QString &name)
{
    const auto it = sample.values.constFind(name);
    return it == sample.values.constEnd() ? nullptr : &it.value();
}

float readFloat(const Sample &sample, const QString &name, float missing)
{
    const Value *v = find(sample, name);
    return v ? v->toFloat() : missing;
}

int readInt(const Sample &sample, const QString &name, int missing)
{
    const Value *v = find(sample, name);
    return v ? v->toInt() : missing;
}

bool readBool(const Sample &sample, const QString &name, bool missing)
{
    const Value *v = find(sample, name);
    return v ? v->toBool() : missing;
}

// The lap after `completed` laps; the largest int stays (no overflow on odd input).
int nextLap(int completed)
{
    return completed < std::numeric_limits<int>::max() ? completed + 1 : completed;
}

// Where a car is at this tick, as the status machine takes it.
struct Position
{
    bool inPitStall = false;
    bool onPitRoad = false;
    bool onTrack = false;
};

// The player's car: lap counter, timers and where it is, from its own sample.
Position playerPosition(RecorderCar &car, int replayMode)
{
    const TickNames &n = names();
    Sample &sample = car.sample;
    car.cur.lapNumber = readInt(sample, n.lap, -1);
    const bool running = replayMode == 0 ? readBool(sample, n.isOnTrack, false)
                                         : !readBool(sample, n.inPitStall, true);
    Position where;
    if (running) {
        where.onPitRoad = readBool(sample, n.onPitRoad, false);
        where.onTrack = !where.onPitRoad;
        car.cur.lastLapTime
            = readFloat(sample, replayMode == 1 ? n.lastLapTime : n.lapLastLapTime, -1.0f);
        car.cur.lapCurrentLapTime
            = readFloat(sample, n.lapCurrentLapTime, float(Lapvane::SDK::InvalidValue));
    } else {
        where.inPitStall = true; // the timers keep their values of the previous tick
    }
    sample.setValue(LapCutterNames::fullTelemetry, QVariant(int(1)), QString());
    return where;
}

// Another car: lap counter and last lap time from the session results, else from its sample;
// on the pit road when the sample says so or does not say. False when there is no session.
// The results are searched from position 1 up to the number of car slots.
bool otherCarPosition(RecorderCar &car, int carIdx, int sessionNum, int carSlots,
    const TStringTree &tree, Position &where)
{
    if (sessionNum < 0)
        return false;
    const TickNames &n = names();
    car.cur.lapNumber = -1;
    const TStringTree *session
        = tree.pathSub(QStringLiteral("SessionInfo/Sessions/%1").arg(sessionNum));
    const TStringTree *results
        = session ? session->sub(QStringLiteral("ResultsPositions")) : nullptr;
    if (results) {
        for (int k = 1; k <= carSlots; ++k) {
            const TStringTree *entry = results->sub(QString::number(k));
            if (!entry || entry->value(QStringLiteral("CarIdx")).toInt(nullptr, 10) != carIdx)
                continue;
            car.cur.lapNumber
                = nextLap(entry->value(QStringLiteral("LapsComplete")).toInt(nullptr, 10));
            car.cur.lastLapTime = float(entry->value(QStringLiteral("LastTime")).toDouble());
            break;
        }
    }
    const Sample &sample = car.sample;
    if (car.cur.lapNumber == -1) {
        car.cur.lapNumber = nextLap(readInt(sample, n.lapCompleted, 0));
        const Value *last = find(sample, n.lastLapTime);
        car.cur.lastLapTime = last ? float(last->toDouble()) : 0.0f;
    }
    if (readBool(sample, n.onPitRoad, true)) {
        where.onPitRoad = true;
        const float moved = car.cur.lapDistPct - car.prev.lapDistPct;
        where.inPitStall = double(std::fabs(moved)) < 0.001;
    } else {
        where.onTrack = true;
    }
    return true;
}

// Adds the sample; a lap that starts with it reserves its channels for `lengthHint` samples.
void addToLap(Lap &lap, const Sample &sample, int lengthHint)
{
    const bool starts = lap.recordedChannels.isEmpty();
    lap.addSample(sample);
    if (starts)
        reserveChannels(lap, lengthHint);
}

// Puts this tick's sample into the current lap, into the next lap past the line, or nowhere.
void placeSample(RecorderCar &car, int replayMode, int lengthHint)
{
    const TickNames &n = names();
    const CarStatus status = car.cur.status;
    if (status == CarStatus::WaitingForStart)
        return;
    Lap &lap = *car.lap;
    if (lap.isEmpty() && (status == CarStatus::InPitStall || status == CarStatus::InPitlane))
        return;
    const Sample &sample = car.sample;
    if (const Value *speed = find(sample, n.speed)) {
        if (speed->toFloat() < 1.0f)
            return;
    }

    // The running maximum of the fraction tells a wrap at the line from a small step back.
    const double p = car.cur.lapDistPct;
    const auto max = lap.values.find(LapCutterNames::maxLapDistPct);
    if (max == lap.values.end()) {
        lap.setValue(LapCutterNames::maxLapDistPct, QVariant(car.cur.lapDistPct), QString());
    } else {
        const double m = max->toDouble();
        if (p > m) {
            *max = Value(QVariant(car.cur.lapDistPct), QString());
        } else if (p <= m && m > 0.9 && m - p > 0.5) {
            // The lap being left is about as long as the one this sample starts.
            addToLap(*car.nextLap, sample, qMax(lengthHint, lap.size()));
            return;
        }
    }

    if (car.detailedTelemetry && replayMode == 1) {
        const Value *speed = find(sample, n.replayPlaySpeed);
        const double r = speed ? speed->toDouble() : 0.0;
        if (std::fabs(r - 1.0) > 0.001) {
            // Anything but 1x breaks the lap: start over with an out lap.
            if (!lap.isEmpty()) {
                lap.clear();
                car.nextLap->clear();
                car.cur.status = CarStatus::OutLap;
                qDebug("Replay lap abprted");
            }
            return;
        }
    }
    addToLap(lap, sample, lengthHint);
}

} // namespace

bool iRTelemetryReader::isSessionRestarted() const
{
    if (curSessionId != prevSessionId)
        return true;
    for (const RecorderCar &car : cars) {
        if (car.cur.sessionNum >= 0 && car.prev.sessionNum >= 0
            && car.cur.sessionNum != car.prev.sessionNum)
            return true;
    }
    return false;
}

void iRTelemetryReader::processData()
{
    const TickNames &n = names();
    const bool hasPlayer = m_myCarIdx >= 0 && m_myCarIdx < cars.size();
    const int sessionNum = hasPlayer ? readInt(cars[m_myCarIdx].sample, n.sessionNum, 0) : -1;
    const bool restarted = isSessionRestarted();
    const bool everyTickIsNew = !hasSessionTickVariable();

    for (int i = 0; i < cars.size(); ++i) {
        RecorderCar &car = cars[i];
        if (car.driverName.isEmpty())
            continue;
        const Sample &sample = car.sample;
        car.cur.lapDistPct = readFloat(sample, n.lapDistPct, -1.0f);
        car.cur.sessionState = readInt(sample, n.sessionState, 0);
        const Value *tick = find(sample, n.sessionTick);
        car.cur.sessionTick = tick ? tick->toULongLong() : 0;

        // Without a tick counter every record of the player's car is a tick of its own.
        const bool newTick
            = car.cur.sessionTick != car.prev.sessionTick || (i == m_myCarIdx && everyTickIsNew);
        if (!newTick)
            continue;
        if (!(car.cur.lapDistPct > -0.5f)) {
            car.cur.status = CarStatus::NotInWorld;
            continue;
        }

        Position where;
        if (i == m_myCarIdx)
            where = playerPosition(car, replayMode);
        else if (!otherCarPosition(car, i, sessionNum, cars.size(), *this, where))
            continue;

        if (car.cur.sessionType == Session::Undefined)
            car.cur.sessionType = sessionFromText(
                pathValue(QStringLiteral("SessionInfo/Sessions/%1/SessionType").arg(sessionNum)));

        car.updateCarStatus(where.inPitStall, where.onPitRoad, where.onTrack);

        if (car.isLapAborted()) {
            car.cur.lapAborted = true;
            processLap(i, false);
            continue;
        }
        car.cur.lapAborted = false;
        if (restarted) {
            processLap(i, false);
            continue;
        }
        if (car.cur.lapCompleted) {
            processLap(i, true);
            continue;
        }
        placeSample(car, replayMode, m_lapLengthHint);
    }
}

bool iRTelemetryReader::hasSessionTickVariable()
{
    // A tick counter the decoder skips never reaches the sample: every record would read tick
    // 0, pass as a repeat and every lap be lost, so it counts as no counter. The decoder's
    // variables are fixed once the first record is decoded; ask once per plan.
    if (m_sessionTickCheckedPlan != m_decoder.plans()) {
        m_sessionTickCheckedPlan = m_decoder.plans();
        m_hasSessionTick = m_decoder.decodes(names().sessionTick);
    }
    return m_hasSessionTick;
}
