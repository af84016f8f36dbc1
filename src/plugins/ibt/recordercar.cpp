/*
 * Follows one car from tick to tick and decides when its laps and stints begin and end.
 * prepareTick moves cur into prev, the caller then fills cur, and updateCarStatus derives the new
 * status by comparing the two. A new lap begins either at once, when a stint starts, or at the
 * next prepareTick after lapReady was set.
 */
#include "plugins/ibt/recordercar.h"

#include "sdk/validity.h"

#include <cmath>

using Lapvane::SDK::CarStatus;
using Lapvane::SDK::Lap;
using Lapvane::SDK::Session;

namespace {

// A timer reading this close to zero counts as zero (single precision on purpose).
constexpr float TimerZero = 1e-5f;
// A lap timer falling by more than this many seconds means the lap ended.
constexpr float TimerFall = 5.0f;

// WaitingForStart counts as running here, so isLapAborted has to rule it out for the current
// status beforehand.
bool isRunning(CarStatus status)
{
    return status != CarStatus::Undefined && status != CarStatus::NotInWorld
        && status != CarStatus::InPitStall && status != CarStatus::InPitlane;
}

} // namespace

// nextLap exists from the start and startLap refills it, so the lap taken over is never null.
RecorderCar::RecorderCar()
    : lap(QSharedPointer<Lap>::create())
    , nextLap(QSharedPointer<Lap>::create())
{ }

// Copies share the lap objects through their pointers; a change to a lap shows in both cars.
RecorderCar::RecorderCar(const RecorderCar &other) = default;
RecorderCar &RecorderCar::operator=(const RecorderCar &other) = default;
RecorderCar::RecorderCar(RecorderCar &&other) noexcept = default;
RecorderCar &RecorderCar::operator=(RecorderCar &&other) noexcept = default;
RecorderCar::~RecorderCar() = default;

void RecorderCar::updateCarStatus(bool inPitStall, bool onPitRoad, bool onTrack)
{
    // The stall is tested before the pit road, so it wins when both flags are set.
    if (inPitStall) {
        cur.status = CarStatus::InPitStall;
        return;
    }
    if (onPitRoad) {
        cur.status = CarStatus::InPitlane;
        return;
    }
    if (!onTrack)
        return;

    const bool race = cur.sessionType == Session::Race;
    const int state = cur.sessionState;
    const double pct = cur.lapDistPct;
    bool newStint = false;

    // A car without an out lap waits at 0.9 of the lap, but starts its out lap and a stint at 0.1.
    if (race && state >= 1 && state <= 3) {
        // Before the start: a car not yet on its out lap waits when it stands late in the lap.
        if (prev.status == CarStatus::OutLap)
            cur.status = CarStatus::OutLap;
        else if (pct > 0.65)
            cur.status = CarStatus::WaitingForStart;
        else {
            cur.status = CarStatus::OutLap;
            newStint = true;
        }
    } else if (race && state == 4 && prev.status == CarStatus::OutLap) {
        // Racing: the out lap turns into a flying lap once the car crosses the line.
        cur.status = pct > 0.65 ? CarStatus::OutLap : CarStatus::FlyingLap;
    } else if (prev.status == CarStatus::Undefined || prev.status == CarStatus::WaitingForStart
        || prev.status == CarStatus::InPitStall) {
        cur.status = CarStatus::OutLap;
        newStint = true;
    } else if (prev.status == CarStatus::InPitlane) {
        // Joining the track beyond the line's approach: wait for the line before the out lap.
        if (pct > 0.8)
            cur.status = CarStatus::WaitingForStart;
        else {
            cur.status = CarStatus::OutLap;
            newStint = true;
        }
    }

    if (newStint) {
        startLap();
        startStint();
    }

    // Runs once the status is final, since a change from out lap to flying lap itself counts as
    // completion.
    cur.lapCompleted = isLapCompleted();
    if (cur.lapCompleted && cur.status == CarStatus::OutLap)
        cur.status = CarStatus::FlyingLap;
}

void RecorderCar::startLap()
{
    // Anyone still holding the old pointer keeps the finished lap intact.
    lap = nextLap;
    nextLap = QSharedPointer<Lap>::create();
    lapReady = false;
    cur.lapInStint += 1;
    // When called from prepareTick, cur still holds the last tick's values: if the number rose
    // from 3 to 4 there, the new lap gets 4.
    lap->setLapInSession(cur.lapNumber);
    cur.lapId = QUuid::createUuid();
    lap->setLapInStint(cur.lapInStint);
}

void RecorderCar::startStint()
{
    cur.stintId = QUuid::createUuid();
    cur.lapInStint = 0;
    cur.stintInSession += 1;
}

bool RecorderCar::isLapCompleted() const
{
    if (prev.lapNumber < 0)
        return false;
    if (cur.status == CarStatus::WaitingForStart || prev.status == CarStatus::WaitingForStart)
        return false;
    if (prev.lapAborted)
        return false;
    if (!detailedTelemetry)
        return cur.lapNumber != prev.lapNumber;
    if (cur.status == CarStatus::FlyingLap && prev.status == CarStatus::OutLap)
        return true;

    const float t = cur.lapCurrentLapTime;
    // A zeroed timer alone proves nothing; the lap number must also have risen.
    if (std::fabs(t) <= TimerZero)
        return cur.lapNumber > prev.lapNumber;

    const float p = prev.lapCurrentLapTime;
    if (!diskLoading && !(t > 0.0f && p > 0.0f))
        return false;
    const float fall = p - t;
    // From 92.4 s to 0.4 s is a fall of 92 and ends the lap; from 3 s to 0.5 s does not.
    return fall > TimerFall && Lapvane::SDK::isValidValue(p);
}

bool RecorderCar::isLapAborted() const
{
    if (prev.lapNumber < 0)
        return false;
    if (cur.status == CarStatus::WaitingForStart)
        return false;
    // From disk only the lap number decides: 7 to 0 aborts, 7 to 8 does not.
    if (diskLoading)
        return prev.lapNumber > 0 && cur.lapNumber == 0;
    return isRunning(prev.status) && !isRunning(cur.status);
}

void RecorderCar::prepareTick()
{
    // Copied before startLap touches cur, so prev keeps the finished lap's id and counters.
    prev = cur;
    if (!sample.isEmpty())
        sample.clear();
    // The swap waits for this tick, leaving the finished lap readable as the current one until
    // then.
    if (lapReady) {
        startLap();
        lapReady = false;
    }
}
