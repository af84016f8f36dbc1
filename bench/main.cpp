// The import benchmark: generates a recording of each length as an IBT file and as a CSV
// export, then runs each import through its plug-in object and the least-work baseline on the
// same file, each run in a forked child, and prints the medians as a table.

#include "childrun.h"
#include "csvbaseline.h"
#include "csvbenchfile.h"
#include "ibtbaseline.h"
#include "ibtbenchfile.h"

#include "host/pluginhost.h"
#include "sdk/lap.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using Lapvane::SDK::Lap;
using Lapvane::SDK::PluginInterfaceImport;

namespace {

// One import under test. The plug-in pointer is borrowed from a PluginHost in main, which has to
// outlive the road.
struct Road
{
    const char *name;
    PluginInterfaceImport *plugin;
    QString format;
    double targetRatio;
};

// One recording length on one road. It is filled in stages: main sets the facts about the file,
// measureOnce appends the raw times, and takeMedians reduces them to the figures that are printed.
struct Row
{
    double minutes = 0;
    QString road;
    const Road *plugin = nullptr;
    QString path;
    struct
    {
        // Entries with the same index come from the same round.
        std::vector<double> importCpu, importWall, baseCpu, baseWall;
    } runs;
    qint64 inputBytes = 0;
    qint64 records = 0;
    double importCpu = 0, importWall = 0, baseCpu = 0, baseWall = 0;
    long peakRssKiB = 0;
    qint64 sampleBytes = 0;
    int laps = 0;
    // Once false it stays false, so a single bad run marks the whole row.
    bool ok = true;
};

// Sorts its own copy, leaving the caller's runs in the order they were taken. An even count
// averages the middle two: 3, 1, 2, 4 gives 2.5. No values give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty()   ? 0
        : v.size() % 2 ? v[v.size() / 2]
                       : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// Runs inside a child, so the laps themselves stay there and the result carries just counts. The
// sample bytes cover recorded and calculated channels at their size in use, not their reserved
// capacity.
WorkResult importWork(PluginInterfaceImport *plugin, const QString &path, const QString &format)
{
    const QVector<QSharedPointer<Lap>> laps = plugin->import(path, format, {});
    WorkResult r;
    r.laps = laps.size();
    for (const QSharedPointer<Lap> &lap : laps) {
        for (const auto &c : lap->recordedChannels)
            r.sampleBytes += qint64(c->samples.size()) * qint64(sizeof(double));
        for (const auto &c : lap->calculatedChannels)
            r.sampleBytes += qint64(c->samples.size()) * qint64(sizeof(double));
    }
    // An import that returns laps without a single sample counts as failed.
    r.ok = r.laps > 0 && r.sampleBytes > 0;
    return r;
}

// One baseline run and one import run of the row's file, each in a child of its own.
void measureOnce(Row &row)
{
    const bool csv = row.road == QLatin1String("CSV");
    const ChildRun base = runInChild([&] {
        const BaselineResult b = csv ? csvBaseline(row.path, row.records) : ibtBaseline(row.path);
        WorkResult r;
        r.records = b.records;
        // The baseline must have read as many records as the generator wrote; one that stopped
        // early would look too fast and spoil the ratio.
        r.ok = b.records == row.records && b.values > 0;
        return r;
    });
    const ChildRun imp
        = runInChild([&] { return importWork(row.plugin->plugin, row.path, row.plugin->format); });
    // Both levels count: whether the child itself ended well, and whether the work it did was
    // valid.
    row.ok = row.ok && base.ok && base.result.ok && imp.ok && imp.result.ok;
    // Times are stored for failed runs as well, which keeps the four lists equally long.
    row.runs.baseCpu.push_back(base.cpuSeconds);
    row.runs.baseWall.push_back(base.wallSeconds);
    row.runs.importCpu.push_back(imp.cpuSeconds);
    row.runs.importWall.push_back(imp.wallSeconds);
    // The worst peak of all rounds is kept, for the import alone, while the sample bytes and laps
    // below are those of the latest round.
    row.peakRssKiB = std::max(row.peakRssKiB, imp.peakRssKiB);
    row.sampleBytes = imp.result.sampleBytes;
    row.laps = imp.result.laps;
}

// Call it after the last round; the table and the growth lines read these medians and never the
// raw runs.
void takeMedians(Row &row)
{
    row.importCpu = median(row.runs.importCpu);
    row.importWall = median(row.runs.importWall);
    row.baseCpu = median(row.runs.baseCpu);
    row.baseWall = median(row.runs.baseWall);
}

void printTable(const std::vector<Row> &rows, int runs)
{
    std::printf("Medians of %d runs; CPU and wall in seconds; ratio = import CPU / baseline CPU; "
                "records/s from the import's CPU time; peak RSS of the import's own child.\n\n",
        runs);
    std::printf("| length | road | input bytes | records | laps | import CPU | import wall | "
                "baseline CPU | baseline wall | ratio | records/s | peak RSS MiB | "
                "sample MiB | RSS limit MiB |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row &r : rows) {
        const double sampleMiB = r.sampleBytes / 1048576.0;
        // The ratio and the rate print as 0 when their divisor is 0. The limit in the last column
        // is 1.2 times the sample data plus 64 MiB, so 100 MiB of samples give 184 MiB. It is
        // there to be compared by the reader and does not affect the exit status.
        std::printf("| %g min | %s | %lld | %lld | %d | %.3f | %.3f | %.3f | %.3f | %.2fx | %.0f | "
                    "%.1f | %.1f | %.1f |%s\n",
            r.minutes, qPrintable(r.road), (long long)r.inputBytes, (long long)r.records, r.laps,
            r.importCpu, r.importWall, r.baseCpu, r.baseWall,
            r.baseCpu > 0 ? r.importCpu / r.baseCpu : 0.0,
            r.importCpu > 0 ? r.records / r.importCpu : 0.0, r.peakRssKiB / 1024.0, sampleMiB,
            1.2 * sampleMiB + 64.0, r.ok ? "" : " FAILED");
    }
}

// Records per second of the longest recording against the shortest, per road.
void printGrowth(const std::vector<Row> &rows)
{
    for (const char *road : { "IBT", "CSV" }) {
        const Row *shortest = nullptr, *longest = nullptr;
        for (const Row &r : rows) {
            if (r.road != QLatin1String(road))
                continue;
            // Strict comparisons keep the first row among equal lengths, so both pointers meet on
            // one row when there is nothing to compare.
            if (!shortest || r.minutes < shortest->minutes)
                shortest = &r;
            if (!longest || r.minutes > longest->minutes)
                longest = &r;
        }
        // Skips a road with no rows or a single length, as in a smoke run, and avoids dividing by
        // a zero time.
        if (!shortest || shortest == longest || shortest->importCpu <= 0 || longest->importCpu <= 0)
            continue;
        // For example, 54000 records in 0.5 s are 108000 per second and 216000 in 2.4 s are 90000,
        // which prints as 83 %.
        const double a = shortest->records / shortest->importCpu;
        const double b = longest->records / longest->importCpu;
        std::printf("%s records/s at %g min: %.0f %% of that at %g min\n", road, longest->minutes,
            100.0 * b / a, shortest->minutes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Import benchmark of both import roads"));
    parser.addHelpOption();
    const QCommandLineOption minutesOpt(
        "minutes", "Recording lengths, comma-separated.", "list", "15,30,60");
    const QCommandLineOption runsOpt("runs", "Runs per measurement (median).", "n", "5");
    const QCommandLineOption dirOpt(
        "dir", "Folder for the generated files (default: temporary).", "dir");
    const QCommandLineOption varsOpt("variables", "IBT file whose variable set is used.", "file",
        QStringLiteral(LAPVANE_SHARED_DATA "/ibt/short-test-session.ibt"));
    const QCommandLineOption pluginsOpt(
        "plugins", "Folder of the plug-in files.", "dir", QStringLiteral(LAPVANE_PLUGIN_DIR));
    const QCommandLineOption channelsOpt("channels", "Channels of the CSV export.", "n", "100");
    const QCommandLineOption smokeOpt("smoke",
        "One run on a 2-minute recording; fails on a "
        "run that yields no laps or a short baseline.");
    parser.addOptions({ minutesOpt, runsOpt, dirOpt, varsOpt, pluginsOpt, channelsOpt, smokeOpt });
    // Handles --help and unknown options itself by ending the program, so the code below sees
    // valid options.
    parser.process(app);

    const bool smoke = parser.isSet(smokeOpt);
    QStringList lengths = parser.value(minutesOpt).split(',', Qt::SkipEmptyParts);
    // Text that is not a number converts to 0 and is raised to one run.
    int runs = qMax(1, parser.value(runsOpt).toInt());
    // Overrides --minutes and --runs, even when they are given as well.
    if (smoke) {
        lengths = QStringList { "2" };
        runs = 1;
    }

    // Both hosts stay alive until main returns because the roads keep raw pointers to their
    // plug-ins.
    PluginHost ibtHost(parser.value(pluginsOpt) + "/libsimlog.so");
    PluginHost csvHost(parser.value(pluginsOpt) + "/libtextlog.so");
    if (!ibtHost.load() || !csvHost.load()) {
        std::fprintf(stderr, "cannot load the plug-ins: %s %s\n", qPrintable(ibtHost.errorString()),
            qPrintable(csvHost.errorString()));
        // Status 2 means the benchmark could not be set up; status 1 is kept for runs that failed.
        return 2;
    }
    // Takes the first format the plug-in offers, or an empty string if it offers none.
    const Road ibt { "IBT", ibtHost.plugin(), ibtHost.plugin()->availableImportFormats().value(0),
        3 };
    const Road csv { "CSV", csvHost.plugin(), csvHost.plugin()->availableImportFormats().value(0),
        6 };

    // Removes its folder when main returns. It is created even when --dir names another place.
    QTemporaryDir temp;
    const QString dir = parser.isSet(dirOpt) ? parser.value(dirOpt) : temp.path();
    QString origin;
    // Read once and used for every file, so all lengths and both roads share one variable set.
    const QVector<BenchVariable> variables = benchVariables(parser.value(varsOpt), &origin);
    std::printf("Variable set: %d variables, %s\n", variables.size(), qPrintable(origin));

    std::vector<Row> rows;
    for (const QString &text : lengths) {
        const double minutes = text.toDouble();
        // The length goes into the name as typed: 30 gives bench-30min.ibt.
        const QString ibtPath = QStringLiteral("%1/bench-%2min.ibt").arg(dir, text);
        const QString csvPath = QStringLiteral("%1/bench-%2min.csv").arg(dir, text);
        // Written by a child of its own, so the measured children are forked from a parent
        // whose heap holds nothing but the plug-ins: their allocations then lie as they would
        // in a fresh process.
        const int channels = parser.value(channelsOpt).toInt();
        // What the child assigns to its variables is lost to the parent, so the record count has
        // to travel back in the result.
        const ChildRun written = runInChild([&] {
            qint64 ibtRecords = 0, csvRows = 0;
            WorkResult r;
            // Equal counts are required because both files must hold the same session for the
            // roads to be comparable.
            r.ok = writeIbtBenchFile(ibtPath, variables, minutes, &ibtRecords)
                && writeCsvBenchFile(csvPath, variables, minutes, channels, &csvRows)
                && ibtRecords == csvRows;
            r.records = ibtRecords;
            return r;
        });
        if (!written.ok || !written.result.ok) {
            std::fprintf(stderr, "cannot write the files in %s\n", qPrintable(dir));
            return 2;
        }
        for (const Road *road : { &ibt, &csv }) {
            Row row;
            row.minutes = minutes;
            row.road = QString::fromLatin1(road->name);
            row.plugin = road;
            row.path = road == &ibt ? ibtPath : csvPath;
            row.inputBytes = QFileInfo(row.path).size();
            // The count reported by the generator becomes the number each baseline run is checked
            // against.
            row.records = written.result.records;
            rows.push_back(row);
        }
    }
    // Round by round over every file, baseline and import alternately, so drift in the
    // machine's speed hits every length and both sides of a ratio alike.
    for (int i = 0; i < runs; ++i) {
        // By reference, since the runs accumulate in the row from round to round.
        for (Row &row : rows)
            measureOnce(row);
    }
    for (Row &row : rows) {
        takeMedians(row);
        // Generated files are kept only when the user chose the folder.
        if (!parser.isSet(dirOpt))
            QFile::remove(row.path);
    }
    printTable(rows, runs);
    printGrowth(rows);
    // Checked after printing, so a failed row still appears in the table with its mark.
    for (const Row &r : rows) {
        if (!r.ok)
            return 1;
    }
    return 0;
}
