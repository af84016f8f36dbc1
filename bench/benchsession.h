#pragma once

#include <cstdint>

// The player's car through one generated session at 60 Hz: twenty seconds in the pit stall,
// the pit exit, laps of about 90 s, a pit stop every 18 laps. At the line the lap counter
// and the last lap time change at once while the lap timer runs on for a few to a hundred
// records before it drops, and the fraction reads slightly negative just after the line,
// as real recordings have it. Both generated files take their rows from here.
struct BenchTick
{
    double sessionTime = 0;
    int sessionTick = 0;
    int lap = 0;
    int lapCompleted = 0;
    double lapDistPct = 0; // fraction 0 to 1
    double lapDist = 0; // metres
    double lapCurrentLapTime = 0;
    double lapLastLapTime = -1;
    double speed = 0; // m/s
    double fuelLevel = 0;
    bool isOnTrack = false;
    bool onPitRoad = false;
    bool inPitStall = true;
};

class BenchSession
{
public:
    static constexpr int TicksPerSecond = 60;
    static constexpr double TrackMetres = 4318.0;

    explicit BenchSession(double minutes);

    int records() const { return m_records; }
    // The state of the next record; call records() times.
    const BenchTick &next();

private:
    enum class Phase
    {
        Stall,
        PitOut,
        Track,
        PitIn
    };

    void crossLine();
    double lapSeconds(int lap) const;

    int m_records;
    int m_index = 0;
    Phase m_phase = Phase::Stall;
    double m_phaseLeft = 0; // seconds left in the stall
    int m_lapsInStint = 0;
    double m_lapStart = 0; // session time of the last line crossing
    int m_timerOverrun = 0; // records the lap timer still runs on past the line
    double m_previousTimer = 0;
    int m_negativeRecords = 0; // records that still read a fraction just below 0
    double m_position = 0; // true fraction along the lap
    bool m_outLap = true;
    std::uint32_t m_random = 12345;
    BenchTick m_tick;
};
