// Writes the seed corpora of the fuzz targets, one folder per target under the folder given on
// the command line. Binary and text inputs are built here with the test writers, so nothing of
// a real recording or export enters the repository.
#include "csv/moteccsvwriter.h"
#include "ibt/ibtwriter.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <initializer_list>

using IbtTest::IbtWriter;

namespace {

// main sets this before it calls the seed functions, because seed() builds its paths from it.
QString g_root;
// Counts seeds that could not be written. A failed seed does not stop the later ones; main turns a
// non-zero count into exit status 1.
int g_failures = 0;

// Replaces a seed of the same name, so a rerun refreshes the corpus in place. A string literal
// passed as `bytes` is converted up to its first NUL, so seeds that contain NUL bytes have to
// arrive as a QByteArray built with an explicit length.
void seed(const char *target, const char *name, const QByteArray &bytes)
{
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    // The result is not checked here: without the folder the open below fails, and that is what
    // gets counted.
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s/%s\n", target, name);
        ++g_failures;
    }
}

// A session description with every block the reader looks at; the player's car is `carIdx`.
QByteArray sessionText(
    const QByteArray &simMode, const QByteArray &carIdx, const QByteArray &lineEnd = "\n")
{
    // Driver 1 lacks the team, class, licence and rating lines that driver 0 has, so choosing the
    // player's car also chooses between a full and a sparse entry.
    const QList<QByteArray> lines = {
        "---",
        "WeekendInfo:",
        " TrackDisplayName: Test Circuit",
        " TrackDisplayShortName: Test",
        " TrackConfigName: Grand Prix",
        " TrackCity: Testville",
        " TrackLength: 3.70 km",
        " TrackNorthOffset: 1.2345 rad",
        " TrackAirTemp: 21.50 C",
        " TrackSurfaceTemp: 30.10 C",
        " SessionID: 123",
        " SubSessionID: 4567",
        " SimMode: " + simMode,
        " WeekendOptions:",
        "  WeatherTemp: 21.50 C",
        "",
        "DriverInfo:",
        " DriverCarIdx: " + carIdx,
        " DriverCarFuelKgPerLtr: 0.75",
        " DriverCarFuelMaxLtr: 100.0",
        " DriverCarMaxFuelPct: 1.000",
        " Drivers:",
        " - CarIdx: 0",
        "   UserName: Driver A",
        "   TeamName: Team A",
        "   CarScreenName: Car X",
        "   CarClassShortName: Class X",
        "   LicColor: 0xfc0706",
        "   IRating: 1500",
        " - CarIdx: 1",
        "   UserName: Driver B",
        "   CarScreenName: Car Y",
        "",
        "SessionInfo:",
        " Sessions:",
        " - SessionNum: 0",
        "   SessionType: Race",
        "   ResultsPositions:",
        "   - Position: 1",
        "     CarIdx: 1",
        "     LapsComplete: 3",
        "     LastTime: 81.250",
        "",
        "CarSetup:",
        " TiresAero:",
        "  AeroCalculator:",
        "   FrontRhAtSpeed: 40.6 mm",
        "   DownforceBalance: 45.20%",
        " Chassis:",
        "  Rear:",
        "   FuelLevel: 45.0 Kg",
        "...",
        "",
    };
    // join() puts the separator between elements only; the empty last element is what gives the
    // "..." line its own line end.
    return lines.join(lineEnd);
}

// A short recording: the player leaves the pit road and runs `laps` laps of `perLap` records.
QByteArray recording(const QByteArray &simMode, int laps, int perLap)
{
    IbtWriter w;
    // Each addVariable() result is kept because setValue() addresses a variable by it in the
    // record loop.
    const int sessionTime = w.addVariable("SessionTime", int(IbtVarType::Double), 1, "s");
    const int sessionTick = w.addVariable("SessionTick", int(IbtVarType::Int));
    const int sessionNum = w.addVariable("SessionNum", int(IbtVarType::Int));
    const int sessionState
        = w.addVariable("SessionState", int(IbtVarType::Int), 1, "irsdk_SessionState");
    const int lap = w.addVariable("Lap", int(IbtVarType::Int));
    const int lapCompleted = w.addVariable("LapCompleted", int(IbtVarType::Int));
    const int lapDistPct = w.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
    const int lapDist = w.addVariable("LapDist", int(IbtVarType::Float), 1, "m");
    const int current = w.addVariable("LapCurrentLapTime", int(IbtVarType::Float), 1, "s");
    const int last = w.addVariable("LapLastLapTime", int(IbtVarType::Float), 1, "s");
    const int replayLast = w.addVariable("LastLapTime", int(IbtVarType::Float), 1, "s");
    const int speed = w.addVariable("Speed", int(IbtVarType::Float), 1, "m/s");
    const int onTrack = w.addVariable("IsOnTrack", int(IbtVarType::Bool));
    const int pitRoad = w.addVariable("OnPitRoad", int(IbtVarType::Bool));
    const int pitStall = w.addVariable("PlayerCarInPitStall", int(IbtVarType::Bool));
    const int playSpeed = w.addVariable("ReplayPlaySpeed", int(IbtVarType::Int));
    const int fuel = w.addVariable("FuelLevel", int(IbtVarType::Float), 1, "l");
    const int gear = w.addVariable("Gear", int(IbtVarType::Char));
    const int flags = w.addVariable("SessionFlags", int(IbtVarType::BitField), 1, "irsdk_Flags");
    const int energy = w.addVariable("EnergyBatteryToMGU_KLap", int(IbtVarType::Float), 1, "kWh");
    const int carPct = w.addVariable("CarIdxLapDistPct", int(IbtVarType::Float), 4, "%");
    const int carOnPit = w.addVariable("CarIdxOnPitRoad", int(IbtVarType::Bool), 4);

    // Three records beyond the last full lap move the lap counter on once more, so the last full
    // lap is followed by the start of another. With 2 laps of 20 there are 43 records, and records
    // 40 to 42 have lapIndex 2.
    const int total = laps * perLap + 3;
    for (int r = 0; r < total; ++r) {
        const int rec = w.addRecord();
        const int lapIndex = r / perLap;
        // The position restarts at 0 with each lap: record 25 at 20 per lap is lapIndex 1, pct
        // 0.25. perLap must not be 0.
        const double pct = double(r % perLap) / perLap;
        // Session time advances 1/60 s per record, so record 30 is at 1.5 s.
        const double t = 1.0 + r / 60.0;
        const double lapTime = 60.0 + lapIndex * 0.5;
        w.setValue(rec, sessionTime, t);
        w.setValue(rec, sessionTick, 100 + r);
        w.setValue(rec, sessionNum, 0);
        w.setValue(rec, sessionState, 4);
        w.setValue(rec, lap, lapIndex + 1);
        w.setValue(rec, lapCompleted, lapIndex);
        w.setValue(rec, lapDistPct, pct);
        w.setValue(rec, lapDist, pct * 3700.0);
        // The lap clock follows the position rather than the session time: at lapIndex 1 and pct
        // 0.25 it reads 0.25 * 60.5 = 15.125 s.
        w.setValue(rec, current, pct * lapTime);
        // Each lap is 0.5 s slower than the one before, so subtracting 0.5 gives the previous
        // lap's time: 60.0 during lapIndex 1. Until a lap is complete the value is -1.
        w.setValue(rec, last, lapIndex > 0 ? lapTime - 0.5 : -1.0);
        w.setValue(rec, replayLast, lapIndex > 0 ? lapTime - 0.5 : -1.0);
        // The thresholds here and below form one sequence: records 0 and 1 stand in the stall, 2
        // and 3 drive along the pit road, and from record 4 the car is out on the track. Change
        // them together, and keep perLap above 4 if the exit is to fall within the first lap.
        w.setValue(rec, speed, r < 2 ? 0.0 : 40.0);
        w.setValue(rec, onTrack, r < 2 ? 0 : 1);
        w.setValue(rec, pitRoad, r < 4 ? 1 : 0);
        w.setValue(rec, pitStall, r < 2 ? 1 : 0);
        w.setValue(rec, playSpeed, 1);
        w.setValue(rec, fuel, 40.0 - r * 0.01);
        w.setValue(rec, gear, r < 2 ? 0 : 3);
        w.setValue(rec, flags, 0x10000000);
        // Climbs by 0.1 per record and wraps below 1.0, so record 13 holds about 0.3.
        w.setValue(rec, energy, std::fmod(r * 0.1, 1.0));
        for (int c = 0; c < 4; ++c) {
            // Car c runs c tenths of a lap ahead and wraps at the line: pct 0.95 gives car 1 about
            // 0.05. Car 0 has the player's own position, which matches the car index "0" in the
            // session text below.
            w.setValue(rec, carPct, std::fmod(pct + c * 0.1, 1.0), c);
            w.setValue(rec, carOnPit, c == 3 ? 1 : 0, c);
        }
    }
    w.setSessionInfo(sessionText(simMode, "0"));
    return w.bytes();
}

void ibtSeeds()
{
    seed("ibt_import", "two-laps", recording("full", 2, 20));
    seed("ibt_import", "replay", recording("replay", 2, 12));

    // Declares a variable and a session but adds no record, so the file has a description and no
    // samples.
    IbtWriter noRecords;
    noRecords.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
    noRecords.setSessionInfo(sessionText("full", "0"));
    seed("ibt_import", "no-records", noRecords.bytes());

    // The session text has no DriverInfo block and so names no player car. Speed also differs from
    // recording(): a Double with two elements, of which only element 1 is set.
    IbtWriter noPlayer;
    const int v = noPlayer.addVariable("Speed", int(IbtVarType::Double), 2, "m/s");
    noPlayer.setValue(noPlayer.addRecord(), v, 12.5, 1);
    noPlayer.setSessionInfo("---\nWeekendInfo:\n TrackDisplayName: X\n...\n");
    seed("ibt_import", "no-player", noPlayer.bytes());
}

void sessionSeeds()
{
    seed("session_info", "full", sessionText("full", "0"));
    // Combines CRLF line ends with driver 1, the sparse entry.
    seed("session_info", "replay-crlf", sessionText("replay", "1", "\r\n"));
    // 63 is one of the fixed car indexes the session_info target asks for; car 0, the other one,
    // is absent from this list.
    seed("session_info", "small",
        "---\nDriverInfo:\n DriverCarIdx: 63\n Drivers:\n - CarIdx: 63\n   UserName: Z\n...\n");
}

void csvSeeds()
{
    CsvTest::SessionPlan plan;
    plan.laps = 3;
    plan.rowsPerLap = 8;
    const QByteArray quoted = CsvTest::sessionBytes(plan);
    // This seed and the next hold the same CSV and differ only in the byte in front of it.
    // QByteArray(1, '\0') is needed for the zero byte, since a "\0" literal would convert to an
    // empty array.
    seed("csv_import", "quoted-with-side-file", QByteArray(1, '\1') + quoted);
    seed("csv_import", "quoted", QByteArray(1, '\0') + quoted);
    // The plan is reused, so fields not set again keep their values; `quoted` was already built
    // and does not change.
    plan.sampleRate = QStringLiteral("360.000");
    plan.rowsPerLap = 24;
    plan.laps = 2;
    plan.extraChannels = 2;
    seed("csv_import", "plain-360",
        QByteArray(1, '\0') + CsvTest::sessionBytes(plan, { false, false }));
}

void ldxSeeds()
{
    seed("ldx_sidefile", "details",
        CsvTest::ldxDetails({ { QStringLiteral("Event"), QStringLiteral("Test") },
            { QStringLiteral("Session"), QStringLiteral("Practice") },
            { QStringLiteral("Venue"), QStringLiteral("Test Circuit") } }));
    // Here the words Event and Session stand in Value and the texts in Id, the reverse of the
    // String element in the "markers" seed.
    seed("ldx_sidefile", "event-by-id",
        "<?xml version=\"1.0\"?><LDXFile><Layers><Details>"
        "<String Id=\"Qualify\" Value=\"Event\"/><String Id=\"Race\" Value=\"Session\"/>"
        "</Details></Layers></LDXFile>");
    // A beacon marker comes before the details. The ldx_sidefile target aborts if a side file
    // changes the number of laps, so the marker must not add one.
    seed("ldx_sidefile", "markers",
        "<?xml version=\"1.0\"?>\n<LDXFile Version=\"1.6\">\n <Layers>\n  <Layer>\n"
        "   <MarkerBlock>\n    <MarkerGroup Name=\"Beacons\" Index=\"3\">\n"
        "     <Marker Version=\"100\" ClassName=\"BCN\" Name=\"Manual.1\" Flags=\"77\" "
        "Time=\"80.5e+06\"/>\n    </MarkerGroup>\n   </MarkerBlock>\n  </Layer>\n"
        "  <Details>\n   <String Id=\"Session\" Value=\"Warmup\"/>\n  </Details>\n"
        " </Layers>\n</LDXFile>\n");
}

// Command-line arguments as the fuzz target takes them: joined by NUL.
QByteArray arguments(std::initializer_list<const char *> list)
{
    QByteArrayList parts;
    for (const char *argument : list)
        parts.append(argument);
    // No NUL follows the last argument, because the updater_args target would split off an extra
    // empty one. { "-m", "update" } becomes 9 bytes and splits back into two arguments.
    return parts.join('\0');
}

void updaterSeeds()
{
    seed("version_json", "remote",
        "{\"major\": 1, \"minor\": 2, \"micro\": 3, \"platforms\": "
        "{\"mac\": \"download/mac/Lapvane%201.2.3.dmg\", \"win\": \"download/win/setup.exe\"}}");
    seed("version_json", "local", "{\"major\":0,\"minor\":9,\"micro\":12,\"platforms\":{}}\n");
    seed("version_json", "edges",
        "{\"major\": 2147483647, \"minor\": -2147483648, \"micro\": 0.0, \"platforms\": "
        "{\"mac\": null, \"x\": [1, {\"y\": \"\\u00e9\\ud83d\\ude00\"}]}}");

    seed("updater_args", "check", arguments({ "--mode=check", "-f", "--no-cleanup" }));
    // Mixes a value in the next argument, a value after "=", and an option-like word behind "--".
    seed("updater_args", "short", arguments({ "-m", "update", "-t=/tmp/x", "--", "--help" }));
    seed("updater_args", "download-path", "download/mac/Lapvane%201.2.3%2Edmg");
    // Decoded, the escapes spell "../" and a NUL, and %zz is not valid hex. The target aborts if a
    // name that is returned is not a single path component.
    seed("updater_args", "escapes", "a/b/%2e%2E%2F%00%zz");

    seed("http_response", "ok-latin1",
        "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=ISO-8859-1\r\n"
        "Content-Length: 12\r\n\r\n{\"a\":\"\xe9\"}");
    // A redirect followed by the final response in one input. The UTF-16LE body needs the explicit
    // length 4, or it would end at its first NUL.
    seed("http_response", "redirect-utf16",
        QByteArray("HTTP/1.1 301 Moved Permanently\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"
                   "HTTP/2 200\r\ncontent-type: text/plain;Charset=UTF-16LE\r\n\r\n")
            + QByteArray("{\0}\0", 4));
    seed("http_response", "error",
        "HTTP/1.0 500 Internal Server Error\nContent-Type: text/html; charset=UTF-8\n\n<p>x</p>");
}

} // namespace

int main(int argc, char **argv)
{
    // Status 2 means wrong usage, 1 that some seed was not written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIR\n", argv[0]);
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    ibtSeeds();
    sessionSeeds();
    csvSeeds();
    ldxSeeds();
    updaterSeeds();
    return g_failures ? 1 : 0;
}
