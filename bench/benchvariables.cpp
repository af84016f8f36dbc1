/*
 * Supplies what the generated recording says about itself: its list of variables and its session
 * text. benchVariables() copies the descriptors of an existing recording, and when a check on that
 * file fails it falls back to standInVariables(), which builds a fixed list of 276 entries.
 * benchSessionDescription() stands apart and takes no input, so its text is the same on each call.
 * Some of its values match the simulated session, such as the track length of 4.32 km and the pit
 * position of 0.03.
 */
#include "benchvariables.h"

#include "plugins/ibt/irsdkdefs.h"

#include <QFile>

#include <cstring>

namespace {

// The field is a fixed-width char array, so the search for its end stops at `width`. Without a
// terminator the full width is the text; with "Lap" in the field the zero at index 3 gives a
// length of 3.
QString fieldText(const char *field, int width)
{
    const void *nul = std::memchr(field, '\0', width);
    return QString::fromUtf8(field, nul ? int(static_cast<const char *>(nul) - field) : width);
}

} // namespace

QVector<BenchVariable> benchVariables(const QString &path, QString *origin)
{
    QFile file(path);
    irsdk_header header {};
    // The order matters: the header fields are tested after a full header was read, and the seek
    // comes last. The cap of 4096 bounds the block read next, so a file of another kind cannot ask
    // for a huge buffer.
    if (file.open(QIODevice::ReadOnly)
        && file.read(reinterpret_cast<char *>(&header), sizeof header) == qint64(sizeof header)
        && header.numVars > 0 && header.numVars <= 4096 && header.varHeaderOffset > 0
        && file.seek(header.varHeaderOffset)) {
        const QByteArray block = file.read(qint64(header.numVars) * sizeof(irsdk_varHeader));
        if (block.size() == header.numVars * int(sizeof(irsdk_varHeader))) {
            QVector<BenchVariable> set;
            for (int i = 0; i < header.numVars; ++i) {
                irsdk_varHeader d;
                // Copied out because the bytes in the block need not be aligned for the struct.
                std::memcpy(&d, block.constData() + i * sizeof d, sizeof d);
                // The count is held between 1 and 64, so 0 becomes 1 and 500 becomes 64.
                set.append({ fieldText(d.name, sizeof d.name), d.type, qBound(1, d.count, 64),
                    fieldText(d.unit, sizeof d.unit) });
            }
            *origin = QStringLiteral("descriptors of ") + path;
            return set;
        }
    }
    *origin = QStringLiteral("stand-in set (no readable %1)").arg(path);
    return standInVariables();
}

QVector<BenchVariable> standInVariables()
{
    // The variables the import roads read, then anonymous ones up to the real counts.
    QVector<BenchVariable> set = {
        { "SessionTime", 5, 1, "s" },
        { "SessionTick", 2, 1, "" },
        { "SessionNum", 2, 1, "" },
        { "SessionState", 2, 1, "irsdk_SessionState" },
        { "SessionFlags", 3, 1, "irsdk_Flags" },
        { "IsOnTrack", 1, 1, "" },
        { "PlayerCarInPitStall", 1, 1, "" },
        { "OnPitRoad", 1, 1, "" },
        { "Lap", 2, 1, "" },
        { "LapCompleted", 2, 1, "" },
        { "LapDist", 4, 1, "m" },
        { "LapDistPct", 4, 1, "%" },
        { "LapLastLapTime", 4, 1, "s" },
        { "LapCurrentLapTime", 4, 1, "s" },
        { "Speed", 4, 1, "m/s" },
        { "FuelLevel", 4, 1, "l" },
        { "EnergyBatteryToMGU_KLap", 4, 1, "J" },
        { "EnergyMGU_KLapDeployPct", 4, 1, "%" },
        { "SteeringWheelTorque_ST", 4, 6, "N*m" },
        { "Lat", 5, 1, "deg" },
        { "Lon", 5, 1, "deg" },
    };
    // Indexed by the type number; slot 0 is for type 0, of which the set has none. The numbers
    // count variables, not values: the six-value SteeringWheelTorque_ST is one of the 191 of type
    // 4.
    const int wanted[6] = { 0, 24, 53, 3, 191, 5 };
    int have[6] = {};
    for (const BenchVariable &v : set)
        ++have[v.type];
    // Fills the types up to their targets and numbers the new names from the count already there.
    // Type 1 has 3 named entries, so Channel1_3 to Channel1_23 follow; type 4 has 9, so Channel4_9
    // to Channel4_190 follow. That adds 255 to the 21 named ones. A type already at its target
    // would get none.
    for (int type = 1; type <= 5; ++type) {
        for (int k = have[type]; k < wanted[type]; ++k)
            set.append({ QStringLiteral("Channel%1_%2").arg(type).arg(k), type, 1,
                type == 4 ? QStringLiteral("m/s") : QString() });
    }
    return set;
}

QByteArray benchSessionDescription()
{
    // The text is YAML, where indentation carries the nesting, so the leading spaces in these
    // strings are part of the data.
    QByteArray t;
    t += "---\nWeekendInfo:\n TrackName: bench ring gp\n TrackID: 403\n"
         " TrackLength: 4.32 km\n TrackLengthOfficial: 4.32 km\n"
         " TrackDisplayName: Bench Ring\n TrackDisplayShortName: Bench\n"
         " TrackConfigName: Grand Prix\n TrackCity: Benchtown\n TrackCountry: Nowhere\n"
         " TrackAltitude: 677.30 m\n TrackLatitude: 47.220305 m\n TrackLongitude: 14.766722 m\n"
         " TrackNorthOffset: 1.5876 rad\n TrackNumTurns: 10\n TrackPitSpeedLimit: 80.00 kph\n"
         " TrackType: road course\n TrackDirection: neutral\n TrackWeatherType: Static\n"
         " TrackSkies: Clear\n TrackSurfaceTemp: 38.89 C\n TrackAirTemp: 23.89 C\n"
         " TrackAirPressure: 27.69 Hg\n TrackWindVel: 4.02 m/s\n TrackWindDir: 2.36 rad\n"
         " TrackRelativeHumidity: 55 %\n TrackFogLevel: 0 %\n TrackPrecipitation: 0 %\n"
         " TrackCleanup: 1\n TrackDynamicTrack: 1\n TrackVersion: 2024.05.22.01\n"
         " SeriesID: 0\n SeasonID: 0\n SessionID: 0\n SubSessionID: 0\n LeagueID: 0\n"
         " Official: 0\n RaceWeek: 0\n EventType: Test\n Category: Road\n SimMode: full\n"
         " TeamRacing: 0\n MinDrivers: 0\n MaxDrivers: 0\n DCRuleSet: None\n"
         " QualifierMustStartRace: 0\n NumCarClasses: 1\n NumCarTypes: 1\n HeatRacing: 0\n"
         " BuildType: Release\n BuildTarget: Members\n BuildVersion: 2024.06.10.01\n"
         " WeekendOptions:\n  NumStarters: 0\n  StartingGrid: single file\n"
         "  QualifyScoring: best lap\n  CourseCautions: off\n  StandingStart: 0\n"
         "  ShortParadeLap: 0\n  Restarts: single file\n  WeatherType: Static\n"
         "  Skies: Clear\n  WindDirection: SE\n  WindSpeed: 14.48 km/h\n"
         "  WeatherTemp: 23.89 C\n  RelativeHumidity: 55 %\n  FogLevel: 0 %\n"
         "  TimeOfDay: 12:00 pm\n  Date: 2024-04-01\n  EarthRotationSpeedupFactor: 1\n"
         "  Unofficial: 1\n  CommercialMode: consumer\n  NightMode: variable\n"
         "  IsFixedSetup: 0\n  StrictLapsChecking: default\n  HasOpenRegistration: 0\n"
         "  HardcoreLevel: 1\n  NumJokerLaps: 0\n  IncidentLimit: unlimited\n"
         "  FastRepairsLimit: unlimited\n  GreenWhiteCheckeredLimit: 0\n"
         " TelemetryOptions:\n  TelemetryDiskFile: \"\"\n\n";
    // The one result row points at CarIdx 0, the same car as in DriverInfo, and its lap 4 of
    // 90.6711 appears again under ResultsFastestLap, so these places have to change together.
    t += "SessionInfo:\n Sessions:\n - SessionNum: 0\n   SessionLaps: unlimited\n"
         "   SessionTime: unlimited\n   SessionNumLapsToAvg: 0\n"
         "   SessionType: Offline Testing\n   SessionTrackRubberState: moderate usage\n"
         "   SessionName: TESTING\n   SessionSubType: \n   SessionSkipped: 0\n"
         "   SessionRunGroupsUsed: 0\n   SessionEnforceTireCompoundChange: 0\n"
         "   ResultsPositions:\n   - Position: 1\n     ClassPosition: 0\n     CarIdx: 0\n"
         "     Lap: 4\n     Time: 90.6711\n     FastestLap: 4\n     FastestTime: 90.6711\n"
         "     LastTime: -1.0000\n     LapsLed: 0\n     LapsComplete: 8\n"
         "     JokerLapsComplete: 0\n     LapsDriven: 0.000\n     Incidents: 0\n"
         "     ReasonOutId: 0\n     ReasonOutStr: Running\n   ResultsFastestLap:\n"
         "   - CarIdx: 0\n     FastestLap: 4\n     FastestTime: 90.6711\n"
         "   ResultsAverageLapTime: -1.0000\n   ResultsNumCautionFlags: 0\n"
         "   ResultsNumCautionLaps: 0\n   ResultsNumLeadChanges: 0\n"
         "   ResultsLapsComplete: -1\n   ResultsOfficial: 0\n\n";
    t += "CameraInfo:\n Groups:\n";
    // Writes 22 groups of 3 cameras, 66 in all. The camera name joins both numbers, so camera 2 of
    // group 5 is Cam5x2 and no name repeats.
    for (int g = 1; g <= 22; ++g) {
        t += " - GroupNum: " + QByteArray::number(g) + "\n   GroupName: Group "
            + QByteArray::number(g) + "\n   Cameras:\n";
        for (int c = 1; c <= 3; ++c)
            t += "   - CameraNum: " + QByteArray::number(c) + "\n     CameraName: Cam"
                + QByteArray::number(g) + "x" + QByteArray::number(c) + "\n";
    }
    t += "\nRadioInfo:\n SelectedRadioNum: 0\n Radios:\n - RadioNum: 0\n   HopCount: 2\n"
         "   NumFrequencies: 6\n   TunedToFrequencyNum: 0\n   ScanningIsOn: 1\n"
         "   Frequencies:\n";
    // The frequency names are quoted because a plain YAML value may not start with @.
    for (int f = 0; f < 6; ++f)
        t += "   - FrequencyNum: " + QByteArray::number(f) + "\n     FrequencyName: \"@CHAN"
            + QByteArray::number(f)
            + "\"\n     Priority: 12\n     CarIdx: -1\n"
              "     EntryIdx: -1\n     ClubID: 0\n     CanScan: 1\n     CanSquawk: 1\n"
              "     Muted: 0\n     IsMutable: 1\n     IsDeletable: 0\n";
    // DriverCarIdx refers to the entry in the Drivers list, and both are 0. This string stops
    // right after the Drivers key, so the next append has to be the first list entry.
    t += "\nDriverInfo:\n DriverCarIdx: 0\n DriverUserID: 100001\n PaceCarIdx: -1\n"
         " DriverHeadPosX: 0.386\n DriverHeadPosY: 0.000\n DriverHeadPosZ: 0.341\n"
         " DriverCarIsElectric: 0\n DriverCarIdleRPM: 4000.000\n"
         " DriverCarRedLine: 13000.000\n DriverCarEngCylinderCount: 6\n"
         " DriverCarFuelKgPerLtr: 0.750\n DriverCarFuelMaxLtr: 110.000\n"
         " DriverCarMaxFuelPct: 1.000\n DriverCarGearNumForward: 8\n"
         " DriverCarGearNeutral: 1\n DriverCarGearReverse: 1\n"
         " DriverCarSLFirstRPM: 10560.000\n DriverCarSLShiftRPM: 11057.000\n"
         " DriverCarSLLastRPM: 11473.000\n DriverCarSLBlinkRPM: 11629.000\n"
         " DriverCarVersion: 2024.05.28.02\n DriverPitTrkPct: 0.030000\n"
         " DriverCarEstLapTime: 90.3118\n DriverSetupName: bench.sto\n"
         " DriverSetupIsModified: 0\n DriverSetupLoadTypeName: user\n"
         " DriverSetupPassedTech: 1\n DriverIncidentCount: 0\n Drivers:\n";
    t += " - CarIdx: 0\n   UserName: Bench Driver\n   AbbrevName: \n   Initials: \n"
         "   UserID: 100001\n   TeamID: 0\n   TeamName: Bench Team\n   CarNumber: \"64\"\n"
         "   CarNumberRaw: 64\n   CarPath: benchcar\n   CarClassID: 0\n   CarID: 161\n"
         "   CarIsPaceCar: 0\n   CarIsAI: 0\n   CarIsElectric: 0\n"
         "   CarScreenName: Bench Car Evo\n   CarScreenNameShort: Bench Car\n"
         "   CarClassShortName: \n   CarClassRelSpeed: 0\n   CarClassLicenseLevel: 0\n"
         "   CarClassMaxFuelPct: 1.000 %\n   CarClassWeightPenalty: 0.000 kg\n"
         "   CarClassPowerAdjust: 0.000 %\n   CarClassDryTireSetLimit: 0 %\n"
         "   CarClassColor: 0xffffff\n   CarClassEstLapTime: 90.3118\n   IRating: 1\n"
         "   LicLevel: 1\n   LicSubLevel: 1\n   LicString: R 0.01\n   LicColor: 0xundefined\n"
         "   IsSpectator: 0\n   CarDesignStr: 10,ff00bf,ff00bf,00d1ff\n"
         "   HelmetDesignStr: 53,00d1ff,ff00bf,00d1ff\n"
         "   SuitDesignStr: 17,00d1ff,00d1ff,00d1ff\n   BodyType: 0\n   FaceType: 4\n"
         "   HelmetType: 0\n   CarNumberDesignStr: 0,0,ffffff,777777,000000\n"
         "   CarSponsor_1: 0\n   CarSponsor_2: 0\n   CurDriverIncidentCount: 0\n"
         "   TeamIncidentCount: 0\n\n";
    t += "SplitTimeInfo:\n Sectors:\n";
    for (int s = 0; s < 3; ++s)
        t += " - SectorNum: " + QByteArray::number(s)
            + "\n   SectorStartPct: " + QByteArray::number(s * 0.3, 'f', 6) + "\n";
    t += "\nCarSetup:\n UpdateCount: 11\n TiresAero:\n  TireCompound:\n"
         "   TireCompound: Medium\n";
    const char *corners[4] = { "LeftFront", "LeftRear", "RightFront", "RightRear" };
    // The QByteArray comes first because two plain char pointers cannot be joined with +. The
    // suffix makes keys such as LeftFrontTire under TiresAero; the later loop uses the bare corner
    // names under Chassis.
    for (const char *corner : corners)
        t += QByteArray("  ") + corner
            + "Tire:\n   StartingPressure: 165.5 kPa\n"
              "   LastHotPressure: 24.1 psi\n   LastTempsOMI: 89C, 96C, 101C\n"
              "   TreadRemaining: 99%, 98%, 98%\n";
    t += "  AeroCalculator:\n   FrontRhAtSpeed: 25.0 mm\n   RearRhAtSpeed: 70.0 mm\n"
         "   DownforceBalance: 44.50%\n   LD: 4.12\n Chassis:\n  Front:\n"
         "   FrontMasterCyl: 0.938 in\n   RearMasterCyl: 0.938 in\n   BrakePads: Medium friction\n"
         "   FrontWingAngle: 24.0 deg\n  Rear:\n   FuelLevel: 80.0 L\n   RearWingAngle: 9.5 deg\n";
    for (const char *corner : corners) {
        t += QByteArray("  ") + corner
            + ":\n   CornerWeight: 1802 N\n   RideHeight: 52.0 mm\n"
              "   SpringPerchOffset: 2.250 in\n   SpringRate: 1500 N/mm\n"
              "   BumpStiffness: 10 clicks\n   ReboundStiffness: 10 clicks\n"
              "   Camber: -3.0 deg\n   ToeIn: -0.5 mm\n";
    }
    t += "  InCarDials:\n   DisplayPage: Race 1\n   BrakeBias: 56.0%\n   DiffEntry: 3\n"
         "   DiffMiddle: 4\n   DiffExit: 5\n   EngineBraking: 8\n   MguKDeployMode: Balanced\n";
    // Pads the text with further Chassis entries until it has at least 13800 bytes; the last one
    // can overshoot by less than its own length of some 50 bytes. The running number keeps the
    // keys distinct, as a YAML mapping needs.
    for (int k = 0; t.size() < 13800; ++k)
        t += "  Note" + QByteArray::number(k) + ":\n   Comment: setup notes kept with the car\n";
    t += "\n...\n";
    return t;
}
