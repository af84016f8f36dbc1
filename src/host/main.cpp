// lapvane-import: imports a data file through an import plug-in, as the host application would,
// and prints the laps it returns.
#include "host/lapprinter.h"
#include "host/pluginhost.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char usage[]
    = "usage: lapvane-import [--json] [--samples] [--format TEXT] PLUGIN-FILE DATA-FILE\n"
      "  --json         print every lap's header, values and channels as JSON\n"
      "  --samples      with --json, also print every channel's samples\n"
      "  --format TEXT  import format (default: the plug-in's first import format)\n";

struct Options
{
    bool json = false;
    bool samples = false;
    // Tells an empty format given on the command line from no format at all; only the latter
    // selects the plug-in's first one.
    bool hasFormat = false;
    QString format;
    QString pluginFile;
    QString dataFile;
};

// Returns false on wrong usage, when `options` may already be partly filled.
bool parseOptions(const QStringList &args, Options &options)
{
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--samples")) {
            options.samples = true;
        } else if (arg == QLatin1String("--format")) {
            // The next argument is taken as the format whatever it looks like, even "--json".
            if (++i >= args.size())
                return false;
            options.hasFormat = true;
            options.format = args.at(i);
        } else if (arg.startsWith(QLatin1String("--format="))) {
            options.hasFormat = true;
            // 9 is the length of "--format=", so "--format=" alone gives an empty format that
            // still counts as given.
            options.format = arg.mid(9);
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return false;
        } else {
            positional << arg;
        }
    }
    if (positional.size() != 2)
        return false;
    options.pluginFile = positional.at(0);
    options.dataFile = positional.at(1);
    return true;
}

void printMessage(const QString &message, int level)
{
    // Messages go to stderr so that stdout carries only the table or JSON.
    std::fprintf(stderr, "message(%d): %s\n", level, message.toUtf8().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseOptions(app.arguments(), options)) {
        std::fputs(usage, stderr);
        return 2;
    }

    // The host owns the loader and hands out the plug-in pointer, which is set only after load()
    // succeeds.
    PluginHost host(options.pluginFile);
    if (!host.load()) {
        std::fprintf(stderr, "lapvane-import: %s: %s\n", options.pluginFile.toUtf8().constData(),
            host.errorString().toUtf8().constData());
        return 2;
    }
    Lapvane::SDK::PluginInterfaceImport *plugin = host.plugin();
    // Connected before the import, or messages sent while it runs would be lost.
    QObject::connect(plugin->dataEmitter(), &Lapvane::SDK::DataEmitter::sendMessage, &printMessage);

    QString format = options.format;
    if (!options.hasFormat) {
        const QStringList formats = plugin->availableImportFormats();
        format = formats.isEmpty() ? QString() : formats.first();
    }
    const LapList laps = plugin->import(options.dataFile, format, {});
    // Messages the plug-in queued to this thread arrive here.
    QCoreApplication::processEvents();

    // --samples has no effect without --json.
    const QByteArray output = options.json ? lapJson(laps, options.samples) : lapTable(laps);
    // An import that returns no laps still prints its output and exits with 0.
    std::fwrite(output.constData(), 1, size_t(output.size()), stdout);
    return 0;
}
