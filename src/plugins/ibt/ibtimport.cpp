#include "plugins/ibt/ibtimport.h"

#include "plugins/ibt/ibtfilereader.h"
#include "plugins/ibt/irtelemetryreader.h"

#include <QElapsedTimer>

#include <vector>

using Lapvane::SDK::Lap;
using LapList = QVector<QSharedPointer<Lap>>;

namespace IbtImport {

namespace {

const int kInfo = 0;
const int kError = -2;

// Header, sub-header, session description and descriptors, each checked just before it is
// read; false after sending the failing block's message.
bool readBlocks(IbtFileReader &file, iRTelemetryReader &reader, const MessageSink &message)
{
    if (!file.readHeader()) {
        message(QStringLiteral("IBT import error:  Error reading irsdk_header"), kError);
        return false;
    }
    if (!file.readSubHeader()) {
        message(QStringLiteral("IBT import error:  Error reading irsdk_diskSubHeader"), kError);
        return false;
    }
    {
        std::vector<char> text;
        if (!file.readSessionInfo(text)) {
            message(QStringLiteral("IBT import error:  Failed to read sessionInfoString"), kError);
            return false;
        }
        reader.setYaml(text.data());
        reader.updateCarList();
    }
    if (!file.readDescriptors()) {
        message(QStringLiteral("IBT import error:  Failed to read irsdk_varHeader"), kError);
        return false;
    }
    return true;
}

// Every record decodes every variable. In a recording each variable has bytes of its own, so
// variables x records stays below the file's size; a file of overlapping variables in short
// records could make it grow with the square of the size. Records past that work (plus a fixed
// margin) are left unread, and the user is told so when a whole record remains.
const qint64 kDecodeMargin = qint64(1) << 24;

// Runs every whole record through the reader, collecting the player's laps as they finish.
void readRecords(
    IbtFileReader &file, iRTelemetryReader &reader, LapList &laps, const MessageSink &message)
{
    if (!file.startRecords())
        return;
    const qint64 perRecord = qMax<qint64>(file.header().numVars, 1);
    const qint64 recordLimit = (file.fileSize() + kDecodeMargin) / perRecord;
    qint64 records = 0;
    for (; records < recordLimit && file.nextRecord(); ++records) {
        reader.prepareTick();
        reader.getRawData(&file.header(), file.descriptors(), file.record());
        reader.processData();
        if (reader.isMyLapReady()) {
            const QSharedPointer<Lap> lap = reader.myLap();
            if (lap && !lap->isEmpty())
                laps.append(lap);
        }
    }
    // The bound, not the file's end or a failed read, stopped the records: say so.
    if (records == recordLimit && file.holdsRecord(records)) {
        message(QStringLiteral("IBT import error:  Reading stopped at record %1: more variables "
                               "than bytes in a record")
                    .arg(records),
            kError);
    }
}

} // namespace

QString pluginName()
{
    return QStringLiteral("Lapvane iRacing ibt import plugin");
}

QString sourceName()
{
    return QStringLiteral("iRacing");
}

QString pluginVersion()
{
    return QStringLiteral("0.2");
}

QString formatName()
{
    return QStringLiteral("iRacing binary telemetry (*.ibt)");
}

LapList importFile(const QString &fileName, const QString &format, const MessageSink &message)
{
    message(QStringLiteral("Importing file ") + fileName + QStringLiteral(" ..."), kInfo);
    message(QStringLiteral("Using format ") + format, kInfo);
    QElapsedTimer timer;
    timer.start();
    if (format != formatName()) {
        message(QStringLiteral("Unknown format"), kError);
        return {};
    }

    LapList laps;
    {
        iRTelemetryReader reader;
        reader.setDiskLoading(true);
        IbtFileReader file;
        if (!file.open(fileName)) {
            message(QStringLiteral("Can't open file ") + fileName, kError);
            return {};
        }
        if (!readBlocks(file, reader, message))
            return {};

        readRecords(file, reader, laps, message);
        if (!reader.isMyLapReady()) {
            // The file ended inside the player's lap: finish it as not completed.
            reader.processMyLap(false);
            const QSharedPointer<Lap> lap = reader.myLap();
            if (lap && !lap->isEmpty())
                laps.append(lap);
        }
    }

    message(QStringLiteral("Done in ") + QString::number(timer.elapsed())
            + QStringLiteral(" ms; Laps readed ") + QString::number(laps.size()),
        kInfo);
    for (const QSharedPointer<Lap> &lap : laps) {
        lap->setSource(sourceName());
        lap->setPlugin(pluginName());
    }
    return laps;
}

} // namespace IbtImport
