#include "demosession.h"

#include "ibt/ibtwriter.h"

#include <algorithm>
#include <cmath>

using IbtTest::IbtWriter;

namespace {

constexpr double TickRate = 60.0;
constexpr double Dt = 1.0 / TickRate;
constexpr double TrackLength = 2400.0; // metres
constexpr double TopSpeed = 62.0; // m/s
constexpr double Acceleration = 6.5; // m/s^2 at full throttle
constexpr double Deceleration = 14.0; // m/s^2 at full brake
constexpr double PitSpeedLimit = 16.0; // m/s
constexpr double PitBox = 0.04; // the stall sits just past the line, in the pit lane
constexpr double PitExit = 0.10;
constexpr double PitEntry = 0.93;
constexpr int TimerLag = 6; // records past the line before the lap timer drops
constexpr double Pi = 3.14159265358979323846;

// Apex of a corner as a lap fraction and the fastest speed through it.
struct Corner
{
    double pct;
    double speed;
};
const Corner Corners[] = { { 0.12, 24.0 }, { 0.27, 36.0 }, { 0.40, 19.0 }, { 0.55, 41.0 },
    { 0.69, 26.0 }, { 0.84, 31.0 } };

const double GearTopSpeed[] = { 0.0, 16.0, 25.0, 34.0, 43.0, 53.0, 99.0 };

const char *const Description = R"(---
WeekendInfo:
 TrackName: lakesidering
 TrackID: 901
 TrackLength: 2.40 km
 TrackDisplayName: Lakeside Ring
 TrackDisplayShortName: Lakeside
 TrackConfigName: Full Course
 TrackCity: Millbrook
 TrackCountry: Nowhere
 TrackNumTurns: 6
 TrackNorthOffset: 1.2500 rad
 TrackSkies: Partly Cloudy
 TrackSurfaceTemp: 31.40 C
 TrackAirTemp: 22.80 C
 SessionID: 4021
 SubSessionID: 17
 Official: 0
 Category: Road
 SimMode: full
 WeekendOptions:
  WeatherTemp: 22.80 C
SessionInfo:
 Sessions:
 - SessionNum: 0
   SessionLaps: unlimited
   SessionType: Practice
   SessionName: PRACTICE
CarSetup:
 TiresAero:
  AeroCalculator:
   FrontRhAtSpeed: 42.0 mm
   RearRhAtSpeed: 61.5 mm
   DownforceBalance: 41.20%
 Chassis:
  Rear:
   FuelLevel: 20.0 L
DriverInfo:
 DriverCarIdx: 0
 DriverCarFuelKgPerLtr: 0.750
 DriverCarFuelMaxLtr: 40.000
 DriverCarMaxFuelPct: 1.000
 Drivers:
 - CarIdx: 0
   UserName: Demo Driver
   AbbrevName: Driver, D
   Initials: DD
   UserID: 100001
   TeamName: Demo Team
   CarScreenName: Demo Roadster
   CarPath: demoroadster
   CarID: 42
   CarClassID: 7
   CarClassShortName: Roadster
   IRating: 1500
   LicString: D 2.50
   LicColor: 0xfeec04
   ClubName: Demo Club
   DivisionName: Division 1
...
)";

// Distance in metres from a fraction forward to another, across the line if need be.
double ahead(double from, double to)
{
    const double d = to - from;
    return (d < 0.0 ? d + 1.0 : d) * TrackLength;
}

// The fastest speed at a fraction that still lets the car brake for every corner ahead.
double trackSpeed(double pct, double pace)
{
    double v = TopSpeed * pace;
    for (const Corner &c : Corners) {
        const double apex = c.speed * pace;
        v = std::min(v, std::sqrt(apex * apex + 2.0 * Deceleration * ahead(pct, c.pct)));
    }
    return v;
}

// Fills the records tick by tick while the car drives through the session's phases.
class DemoDriver
{
public:
    DemoDriver() { declareVariables(); }

    QByteArray run()
    {
        w.setSessionInfo(Description);
        hold(3.0); // sitting in the stall
        leaveThePits();
        const double paces[] = { 0.86, 1.0, 0.993, 1.004 }; // out lap, then three flying laps
        for (double pace : paces)
            driveLap(pace);
        returnToThePits();
        hold(4.0);
        return w.bytes();
    }

private:
    void declareVariables()
    {
        vTick = w.addVariable("SessionTick", IbtVarType::Int, 1, "");
        vTime = w.addVariable("SessionTime", IbtVarType::Double, 1, "s");
        vNum = w.addVariable("SessionNum", IbtVarType::Int, 1, "");
        vState = w.addVariable("SessionState", IbtVarType::Int, 1, "irsdk_SessionState");
        vLap = w.addVariable("Lap", IbtVarType::Int, 1, "");
        vPct = w.addVariable("LapDistPct", IbtVarType::Float, 1, "%");
        vDist = w.addVariable("LapDist", IbtVarType::Float, 1, "m");
        vTimer = w.addVariable("LapCurrentLapTime", IbtVarType::Float, 1, "s");
        vLast = w.addVariable("LapLastLapTime", IbtVarType::Float, 1, "s");
        vOnTrack = w.addVariable("IsOnTrack", IbtVarType::Bool, 1, "");
        vPitRoad = w.addVariable("OnPitRoad", IbtVarType::Bool, 1, "");
        vStall = w.addVariable("PlayerCarInPitStall", IbtVarType::Bool, 1, "");
        vSpeed = w.addVariable("Speed", IbtVarType::Float, 1, "m/s");
        vThrottle = w.addVariable("Throttle", IbtVarType::Float, 1, "%");
        vBrake = w.addVariable("Brake", IbtVarType::Float, 1, "%");
        vGear = w.addVariable("Gear", IbtVarType::Int, 1, "");
        vRpm = w.addVariable("RPM", IbtVarType::Float, 1, "revs/min");
        vFuel = w.addVariable("FuelLevel", IbtVarType::Float, 1, "l");
        vSteer = w.addVariable("SteeringWheelAngle", IbtVarType::Float, 1, "rad");
    }

    void hold(double seconds)
    {
        speed = 0.0;
        throttle = 0.0;
        brake = 1.0;
        for (int i = int(seconds * TickRate); i > 0; --i)
            record();
    }

    // From the stall along the pit lane to its exit, at the speed limit.
    void leaveThePits()
    {
        onPitRoad = true;
        inStall = false;
        while (pct < PitExit)
            step(PitSpeedLimit, 1.0);
        onPitRoad = false;
    }

    // One lap from wherever the car is to the line and across it.
    void driveLap(double pace)
    {
        const int lapAtStart = lap;
        while (lap == lapAtStart)
            step(trackSpeed(pct, pace), pace);
    }

    // Into the pit lane before the line, across it, and to a stop in the stall.
    void returnToThePits()
    {
        while (pct < PitEntry)
            step(trackSpeed(pct, 0.8), 0.8);
        onPitRoad = true;
        const int lapAtEntry = lap;
        while (lap == lapAtEntry || pct < PitBox - 0.0004) {
            const double toBox
                = lap == lapAtEntry ? ahead(pct, PitBox) : (PitBox - pct) * TrackLength;
            step(std::min(PitSpeedLimit, std::sqrt(2.0 * 3.0 * std::max(toBox, 0.0))), 1.0);
            if (speed < 0.3 && lap != lapAtEntry)
                break;
        }
        inStall = true;
    }

    // Advances one record towards `target` speed; crossing the line counts the lap at once
    // and drops the lap timer some records later, when the last-lap time changes.
    void step(double target, double pace)
    {
        const double previous = speed;
        if (target > speed) {
            speed = std::min(target, speed + Acceleration * pace * Dt);
            throttle = speed < target ? 1.0 : 0.55;
            brake = 0.0;
        } else {
            speed = std::max(target, speed - Deceleration * Dt);
            throttle = 0.0;
            brake = std::min(1.0, (previous - speed) / (Deceleration * Dt));
        }
        const double before = pct;
        pct += speed * Dt / TrackLength;
        if (pct >= 1.0) {
            pct -= 1.0;
            ++lap;
            // The moment the car crossed, interpolated within the record.
            const double fraction = (1.0 - before) / (pct + 1.0 - before);
            const double crossing = time + fraction * Dt;
            pendingLapTime = lapStart < 0.0 ? -1.0 : crossing - lapStart;
            lapStart = crossing;
            timerDropIn = TimerLag;
        }
        record();
    }

    void record()
    {
        time += Dt;
        ++tick;
        if (timerDropIn > 0 && --timerDropIn == 0) {
            timerStart = lapStart;
            lastLapTime = pendingLapTime;
        }
        fuel -= (0.0002 + 0.0011 * throttle) * (speed > 0.0 ? 1.0 : 0.2);

        int gear = 1;
        while (gear < 6 && speed > GearTopSpeed[gear])
            ++gear;
        const double low = GearTopSpeed[gear - 1];
        const double span = GearTopSpeed[gear] - low;
        const double rpm
            = speed < 0.5 ? 900.0 : 3800.0 + 3400.0 * std::min(1.0, (speed - low) / span);
        const double steer = std::sin(pct * 2.0 * Pi * 6.0) * 0.6 * (speed > 0.5 ? 1.0 : 0.0);

        const int r = w.addRecord();
        w.setValue(r, vTick, double(tick));
        w.setValue(r, vTime, time);
        w.setValue(r, vNum, 0);
        w.setValue(r, vState, 4);
        w.setValue(r, vLap, lap);
        w.setValue(r, vPct, pct);
        w.setValue(r, vDist, pct * TrackLength);
        w.setValue(r, vTimer, time - timerStart);
        w.setValue(r, vLast, lastLapTime);
        w.setValue(r, vOnTrack, 1);
        w.setValue(r, vPitRoad, onPitRoad ? 1 : 0);
        w.setValue(r, vStall, inStall ? 1 : 0);
        w.setValue(r, vSpeed, speed);
        w.setValue(r, vThrottle, throttle);
        w.setValue(r, vBrake, brake);
        w.setValue(r, vGear, speed < 0.5 ? 0 : gear);
        w.setValue(r, vRpm, rpm);
        w.setValue(r, vFuel, fuel);
        w.setValue(r, vSteer, steer);
    }

    IbtWriter w;
    int vTick, vTime, vNum, vState, vLap, vPct, vDist, vTimer, vLast, vOnTrack, vPitRoad, vStall,
        vSpeed, vThrottle, vBrake, vGear, vRpm, vFuel, vSteer;

    qint64 tick = 2000;
    double time = 120.0;
    double pct = PitBox;
    int lap = 0;
    double speed = 0.0, throttle = 0.0, brake = 0.0;
    double fuel = 20.0;
    bool onPitRoad = true;
    bool inStall = true;
    double timerStart = 120.0; // the lap timer runs from the start of the recording
    double lapStart = -1.0; // no line crossed yet
    double lastLapTime = -1.0;
    double pendingLapTime = -1.0;
    int timerDropIn = 0;
};

} // namespace

QByteArray demoRecording()
{
    return DemoDriver().run();
}
