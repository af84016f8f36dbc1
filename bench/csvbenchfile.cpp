/*
 * Writes the simulated session to a text file as quoted CSV columns. columnsFor() picks ten fixed
 * columns and then synthetic ones named after the given variables. Names and units go out first,
 * then one line per tick from BenchSession::next(), with valueOf() turning a column and a tick
 * into a number. The order of the column list ties names, units and values together.
 */
#include "csvbenchfile.h"

#include "benchsession.h"

#include "csv/moteccsvwriter.h"

#include <QFile>

#include <cmath>

namespace {

enum class Source
{
    Time,
    Lap,
    LapDistPct,
    CurrentLapTime,
    LastLapTime,
    Speed,
    LapDist,
    FuelLevel,
    OnPitRoad,
    IsOnTrack,
    Synthetic
};

struct Column
{
    QString name;
    QString unit;
    Source source;
    int decimals;
    // Phase and rate matter to Synthetic columns alone; the fixed ones leave them at 0.
    double phase = 0;
    double rate = 0;
};

double valueOf(const Column &c, const BenchTick &t)
{
    switch (c.source) {
    case Source::Time:
        return t.sessionTime;
    case Source::Lap:
        return t.lap;
    case Source::LapDistPct:
        return t.lapDistPct * 100.0;
    case Source::CurrentLapTime:
        return t.lapCurrentLapTime;
    case Source::LastLapTime:
        return t.lapLastLapTime;
    case Source::Speed:
        return t.speed;
    case Source::LapDist:
        return t.lapDist;
    case Source::FuelLevel:
        return t.fuelLevel;
    case Source::OnPitRoad:
        return t.onPitRoad;
    case Source::IsOnTrack:
        return t.isOnTrack;
    case Source::Synthetic:
        break;
    }
    // The wave stays between 10 and 90 and, for a given column, depends on the session time alone,
    // so a rerun gives the same values.
    return 50.0 + 40.0 * std::sin(c.phase + c.rate * t.sessionTime);
}

// The ten fixed columns are there even when `wanted` is smaller, and the list stays shorter than
// `wanted` when the variables run out. The added columns come from type 4 variables with a single
// value.
QVector<Column> columnsFor(const QVector<BenchVariable> &variables, int wanted)
{
    QVector<Column> columns = {
        { "Time", "s", Source::Time, 3 },
        { "Lap Number", "", Source::Lap, 0 },
        { "Lap Dist Pct", "%", Source::LapDistPct, 3 },
        { "Lap Current Lap Time", "s", Source::CurrentLapTime, 3 },
        { "Lap Last Lap Time", "s", Source::LastLapTime, 3 },
        { "Speed", "m/s", Source::Speed, 3 },
        { "Lap Dist", "m", Source::LapDist, 1 },
        { "Fuel Level", "l", Source::FuelLevel, 3 },
        { "On Pit Road", "", Source::OnPitRoad, 0 },
        { "Is On Track", "", Source::IsOnTrack, 0 },
    };
    // Lower-case names of variables that the fixed columns already carry; without this check Speed
    // would appear twice.
    static const char *const taken[] = { "sessiontime", "lap", "lapdistpct", "lapcurrentlaptime",
        "laplastlaptime", "speed", "lapdist", "fuellevel" };
    for (int i = 0; i < variables.size() && columns.size() < wanted; ++i) {
        const BenchVariable &v = variables.at(i);
        bool used = v.type != 4 || v.count != 1;
        for (const char *name : taken)
            used = used || v.name.toLower() == QLatin1String(name);
        // The index sets the wave: 40 gives phase 24.4 and rate 0.05 + 0.013 * 3 = 0.089, so
        // neighbouring columns differ.
        if (!used)
            columns.append(
                { v.name, v.unit, Source::Synthetic, 3, i * 0.61, 0.05 + 0.013 * (i % 37) });
    }
    return columns;
}

} // namespace

bool writeCsvBenchFile(const QString &path, const QVector<BenchVariable> &variables, double minutes,
    int channels, qint64 *rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    CsvTest::MotecCsvWriter writer(&file);
    BenchSession session(minutes);
    // Ten minutes make 36000 records and a duration of 600.000.
    const QString duration = QString::number(session.records() / 60.0, 'f', 3);
    writer.writeHeader("Format", { "CSV File", "", "", "Workbook", "Bench" });
    writer.writeHeader("Venue", { "Bench Ring", "", "", "Worksheet", "Lap Analysis" });
    writer.writeHeader("Vehicle", { "Bench Car Evo", "", "", "Vehicle Desc", "" });
    writer.writeHeader("Driver", { "Bench Driver", "", "", "Engine ID", "" });
    writer.writeHeader("Device", { "Logger", "", "", "Session", "Practice" });
    writer.writeHeader("Comment", { "", "", "", "Origin Time", "0.000", "s" });
    writer.writeHeader("Log Date", { "01/04/2024", "", "", "Start Time", "0.000", "s" });
    writer.writeHeader("Log Time", { "12:00:00", "", "", "End Time", duration, "s" });
    writer.writeHeader("Sample Rate", { "60.000", "Hz", "", "Duration", duration, "s" });
    writer.writeHeader("Range", { "entire outing", "", "", "", "", "" });
    writer.writeHeader("Beacon Markers", { "90.123", "180.456", "270.789" });

    const QVector<Column> columns = columnsFor(variables, channels);
    QStringList names, units;
    for (const Column &c : columns) {
        names << c.name;
        units << c.unit;
    }
    writer.writeChannels(names, units);

    QByteArray line;
    for (int r = 0; r < session.records(); ++r) {
        // The reference is to the tick inside the session, which the next call overwrites, so the
        // line is built before moving on.
        const BenchTick &t = session.next();
        line.clear();
        for (int k = 0; k < columns.size(); ++k) {
            if (k > 0)
                line += ',';
            line += '"';
            line += QByteArray::number(valueOf(columns.at(k), t), 'f', columns.at(k).decimals);
            line += '"';
        }
        writer.writeLine(line);
    }
    *rows = session.records();
    // The row count is set even when this returns false for a write error, but not when the file
    // failed to open.
    return file.error() == QFileDevice::NoError;
}
