/*
 * Moves one simulated car through a cycle of stall, pit exit, laps and pit entry, filling a single
 * tick that is reused between calls. next() advances the clock, lets the current phase set speed
 * and position, and calls crossLine() when the position reaches 1.0. crossLine() sets counters
 * that later calls of next() run down to delay the drop of the lap timer and to push the reported
 * fraction below zero. The constructor's minutes set the record count but not the values.
 */
#include "benchsession.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kPitSpeed = 22.2; // m/s, the pit lane limit
const double kStallFraction = 0.03; // the stall lies just past the line
const double kPitExitFraction = 0.12;
const double kPitEntryFraction = 0.95;
const double kBelowLine = 0.0006; // how far below zero the fraction reads just past the line
const int kLapsPerStint = 18;
const double kStartSeconds = 20.0;
const double kStallSeconds = 25.0;

} // namespace

BenchSession::BenchSession(double minutes)
    : m_records(int(std::lround(minutes * 60.0 * TicksPerSecond)))
{
    m_phaseLeft = kStartSeconds;
    m_position = kStallFraction;
    m_tick.fuelLevel = 90.0;
}

double BenchSession::lapSeconds(int lap) const
{
    // Both waves depend on the lap number alone and keep the result between 88.4 and 91.6; lap 1
    // gives about 91.57.
    return 90.0 + 1.2 * std::sin(lap * 1.7) + 0.4 * std::cos(lap * 0.3);
}

const BenchTick &BenchSession::next()
{
    const double dt = 1.0 / TicksPerSecond;
    BenchTick &t = m_tick;
    // Set before the switch, because crossLine() measures the lap with this record's time.
    t.sessionTime = 0.5 + m_index * dt;
    t.sessionTick = 30 + m_index;
    ++m_index;
    // A small linear congruential generator keeps the files reproducible.
    m_random = m_random * 1664525u + 1013904223u;

    switch (m_phase) {
    case Phase::Stall:
        t.speed = 0;
        t.isOnTrack = false;
        t.onPitRoad = true;
        t.inPitStall = true;
        m_phaseLeft -= dt;
        if (m_phaseLeft <= 0) {
            m_phase = Phase::PitOut;
            t.fuelLevel = 90.0;
        }
        break;
    case Phase::PitOut:
        t.isOnTrack = true;
        t.onPitRoad = true;
        t.inPitStall = false;
        t.speed = kPitSpeed;
        m_position += kPitSpeed * dt / TrackMetres;
        if (m_position >= kPitExitFraction) {
            m_phase = Phase::Track;
            m_outLap = true;
            m_lapsInStint = 0;
            if (t.lap == 0)
                t.lap = 1;
        }
        break;
    case Phase::Track: {
        t.isOnTrack = true;
        t.onPitRoad = false;
        t.inPitStall = false;
        // Faster on the straights, slower in the corners; the mean keeps the lap time.
        const double rate
            = (1.0 + 0.3 * std::sin(2.0 * kPi * 3.0 * m_position)) / lapSeconds(t.lap);
        t.speed = rate * TrackMetres;
        m_position += rate * dt;
        if (m_position >= 1.0)
            crossLine();
        // The position moves by less than 0.0003 a record here, so this window cannot be stepped
        // over.
        if (m_lapsInStint >= kLapsPerStint && m_position >= kPitEntryFraction && m_position < 0.99)
            m_phase = Phase::PitIn;
        break;
    }
    case Phase::PitIn:
        t.isOnTrack = true;
        t.onPitRoad = true;
        t.inPitStall = false;
        t.speed = kPitSpeed;
        m_position += kPitSpeed * dt / TrackMetres;
        if (m_position >= 1.0)
            crossLine();
        // Before the line the position is 0.95 or more, which also passes the first test; the
        // upper bound keeps the car rolling until it has crossed.
        if (m_position >= kStallFraction && m_position < 0.5) {
            m_phase = Phase::Stall;
            m_phaseLeft = kStallSeconds;
        }
        break;
    }

    t.lapDistPct = m_position;
    // The crossing record and the one after it read low: a position of 0.0001 is reported as
    // -0.0005, and lapDist is held at 0.
    if (m_negativeRecords > 0) {
        --m_negativeRecords;
        t.lapDistPct = m_position - kBelowLine;
    }
    if (m_timerOverrun > 0) {
        --m_timerOverrun;
        t.lapCurrentLapTime = m_previousTimer + (t.sessionTime - m_lapStart);
    } else {
        t.lapCurrentLapTime = t.sessionTime - m_lapStart;
    }
    t.fuelLevel -= 0.0007 * dt * t.speed;
    t.lapDist = std::max(0.0, t.lapDistPct) * TrackMetres;
    return t;
}

void BenchSession::crossLine()
{
    BenchTick &t = m_tick;
    const double timer = t.sessionTime - m_lapStart;
    m_position -= 1.0;
    ++t.lap;
    ++t.lapCompleted;
    ++m_lapsInStint;
    // Needs the flag of the lap just ended, so it comes before the flag is set for the new lap. A
    // line crossed in the pit lane starts an out lap, whose time is later given as -1.
    t.lapLastLapTime = m_outLap ? -1.0 : timer;
    m_outLap = m_phase == Phase::PitIn;
    m_previousTimer = timer;
    m_lapStart = t.sessionTime;
    // Gives 3 to 99 records, the crossing record included.
    m_timerOverrun = 3 + int(m_random % 97u);
    m_negativeRecords = 2;
}
