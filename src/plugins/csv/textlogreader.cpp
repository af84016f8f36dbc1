#include "plugins/csv/textlogreader.h"

#include "plugins/common/lapstartrepair.h"
#include "plugins/csv/fieldnumber.h"
#include "plugins/csv/textlogsidefile.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QTime>
#include <QUuid>

using Lapvane::SDK::Lap;
using Lapvane::SDK::LapType;
using Lapvane::SDK::Value;

namespace {

const QTime midnight(0, 0, 0, 0);

// The system's stand-in for a lap without a time.
QTime missingLapTime()
{
    return midnight.addSecs(3599);
}

// Column names become channel names: lower case, without blanks and '-'.
QString channelName(const QString &column)
{
    QString name = column.toLower();
    name.remove(QLatin1Char(' '));
    name.remove(QLatin1Char('-'));
    return name;
}

// True when nothing but double quotes is left of the line.
bool onlyQuotes(const QString &line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char('"'))
            return false;
    }
    return true;
}

// Splits at every ',' (empty fields kept) into refs on the line, reusing the vector.
// Fields are short, so a plain scan beats a search call per field.
void splitFields(const QString &line, QVector<QStringRef> &fields)
{
    fields.clear();
    const QChar *text = line.constData();
    const int size = line.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        if (text[i] == QLatin1Char(',')) {
            fields.append(QStringRef(&line, start, i - start));
            start = i + 1;
        }
    }
    fields.append(QStringRef(&line, start, size - start));
}

// Every data row visits every column and channel slot and gives the lap a sample in every
// channel, also when the row is short. In an export each row holds a field per column, so
// columns x rows stays below the file's size; a wide name row over many short rows could make
// time and memory grow with the square of the size. Rows past that work (twice the file's size
// plus a fixed margin) are left unread, as if the file ended there, and the user is told.
const qint64 kSlotMargin = qint64(1) << 24;

} // namespace

TextLogReader::TextLogReader(QObject *parent)
    : QObject(parent)
{ }

TextLogReader::~TextLogReader() = default;

QVector<QSharedPointer<Lap>> TextLogReader::importLaps(const QString &fileName)
{
    lastLapDistPct = 0;
    decimate360 = false;
    laps.clear();

    QFile file(fileName);
    if (QFile::exists(fileName) && file.open(QIODevice::ReadOnly)) {
        readSideFile(fileName);
        m_slotBudget = 2 * file.size() + kSlotMargin;
        QTextStream stream(&file);
        startStint();
        lap.setSessionId(QUuid::createUuid());
        readLines(stream);
        processLap(false);
    }
    setLapTimes();
    emit message(QStringLiteral("Done; Laps readed ") + QString::number(laps.size()), 0);
    return laps;
}

void TextLogReader::readSideFile(const QString &fileName)
{
    const QString path = TextLogSideFile::pathFor(fileName);
    QFile file(path);
    if (!QFile::exists(path) || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit message(QStringLiteral("Additional file not found, continuing reading"), 0);
        return;
    }
    emit message(
        QStringLiteral("Additional file ") + path + QStringLiteral(" found. Reading session info"),
        0);
    TextLogSideFile sideFile;
    sideFile.sessionType = sessionType;
    sideFile.session = session;
    sideFile.read(&file);
    sessionType = sideFile.sessionType;
    session = sideFile.session;
}

void TextLogReader::readLines(QTextStream &stream)
{
    m_phase = Phase::Header;
    m_haveNames = false;
    m_dataLines = 0;
    qint64 lineNumber = 0;
    QString line;
    while (stream.readLineInto(&line)) {
        ++lineNumber;
        if (m_phase == Phase::Data) {
            processRow(line);
            if (m_slotBudget < 0) {
                // The row of this line was refused: it is the first one missing from the laps.
                emit message(QStringLiteral("Reading stopped at line ")
                        + QString::number(lineNumber)
                        + QStringLiteral(": the rows are too short for the name row"),
                    -2);
                break;
            }
            continue;
        }
        line.remove(QLatin1Char('"'));
        switch (m_phase) {
        case Phase::Header:
            if (line.isEmpty())
                m_phase = Phase::Channels;
            else
                processHeader(line);
            break;
        case Phase::Channels:
            if (!m_haveNames) {
                if (!line.isEmpty()) {
                    m_names = line.split(QLatin1Char(','));
                    m_haveNames = true;
                }
            } else {
                m_units = line.split(QLatin1Char(','));
                takeChannelRows();
                m_phase = Phase::Skip;
            }
            break;
        case Phase::Skip:
            m_phase = Phase::Data;
            break;
        case Phase::Data:
            break;
        }
    }
}

void TextLogReader::processHeader(const QString &line)
{
    const QVector<QStringRef> fields = line.splitRef(QLatin1Char(','));
    if (fields.size() < 2)
        return;
    const QStringRef &key = fields.at(0);
    if (key == QLatin1String("Venue"))
        venue = fields.at(1).toString();
    else if (key == QLatin1String("Vehicle"))
        vehicle = fields.at(1).toString();
    else if (key == QLatin1String("Driver"))
        driver = fields.at(1).toString();
    else if (key == QLatin1String("Sample Rate"))
        decimate360 = fields.at(1).contains(QLatin1String("360"));
}

// Resolves, once per file, which columns feed which channel name and with which unit, so a
// data row costs no lookup by name.
void TextLogReader::takeChannelRows()
{
    m_columnUnits.clear();
    m_slots.clear();
    sample.removeValues();
    QHash<QString, int> slotOf;
    for (int k = 0; k < m_names.size(); ++k) {
        m_columnUnits.append(k < m_units.size() ? m_units.at(k) : QString());
        const QString name = channelName(m_names.at(k));
        auto found = slotOf.constFind(name);
        if (found == slotOf.constEnd()) {
            found = slotOf.insert(name, m_slots.size());
            m_slots.append(ChannelSlot { name, {}, {}, false });
        }
        m_slots[found.value()].columns.append(k);
    }
    // Every sample carries a lap-distance fraction, also when the file has no such column.
    const QString lapDist = QStringLiteral("lapdistpct");
    m_lapDistSlot = slotOf.value(lapDist, -1);
    if (m_lapDistSlot < 0) {
        m_lapDistSlot = m_slots.size();
        m_slots.append(ChannelSlot { lapDist, {}, {}, false });
    }
}

void TextLogReader::processRow(QString &line)
{
    if (onlyQuotes(line))
        return;
    // Of a 360 Hz export only every sixth row is used; the others are dropped unconverted.
    const qint64 count = m_dataLines++;
    if (decimate360 && count % 6 != 0)
        return;
    // The slots share the columns among them: a row visits each column once, plus each slot.
    m_slotBudget -= m_names.size() + m_slots.size();
    if (m_slotBudget < 0)
        return;

    line.remove(QLatin1Char('"'));
    splitFields(line, m_fields);
    const int fieldCount = qMin(m_fields.size(), m_names.size());

    if (!sample.values.isDetached())
        relinkSlots();
    for (int s = 0; s < m_slots.size(); ++s) {
        ChannelSlot &slot = m_slots[s];
        int column = -1;
        for (int i = slot.columns.size() - 1; i >= 0 && column < 0; --i) {
            if (slot.columns.at(i) < fieldCount)
                column = slot.columns.at(i);
        }
        if (column >= 0) {
            setSlot(slot, fieldNumber(m_fields.at(column)), column);
        } else if (s == m_lapDistSlot) {
            setSlot(slot, Value());
        } else if (slot.present) {
            sample.values.erase(slot.entry);
            slot.present = false;
        }
    }
    processData();
}

void TextLogReader::setSlot(ChannelSlot &slot, const Value &value)
{
    if (slot.present) {
        slot.entry.value() = value;
    } else {
        slot.entry = sample.values.insert(slot.name, value);
        slot.present = true;
    }
    slot.unitColumn = -1;
}

// The same as setSlot(slot, Value(number, unit of the column)), written into the entry in place:
// the variant keeps its storage and the unit is assigned only when it comes from another column.
void TextLogReader::setSlot(ChannelSlot &slot, double number, int column)
{
    if (!slot.present) {
        setSlot(slot, Value(number, m_columnUnits.at(column)));
    } else {
        Value &value = slot.entry.value();
        value.setValue(number);
        if (slot.unitColumn != column)
            value.setUnit(m_columnUnits.at(column));
    }
    slot.unitColumn = column;
}

// The slots point into the sample's map; should the map ever be shared, detach it and find
// the entries again.
void TextLogReader::relinkSlots()
{
    sample.values.detach();
    for (ChannelSlot &slot : m_slots) {
        slot.entry = sample.values.find(slot.name);
        slot.present = slot.entry != sample.values.end();
        slot.unitColumn = -1;
    }
}

void TextLogReader::processData()
{
    Value &fraction = m_slots[m_lapDistSlot].entry.value();
    const double p = fraction.toDouble() * 0.01;
    fraction = Value(p, QString());
    m_slots[m_lapDistSlot].unitColumn = -1;
    if (lastLapDistPct - p > 0.75)
        processLap(true);
    lastLapDistPct = p;
    lap.addSample(sample);
}

void TextLogReader::processLap(bool completed)
{
    lap.setCompleted(completed);
    if (!completed)
        lap.setLapTime(missingLapTime());
    lap.setDriverName(driver);
    lap.setCarName(vehicle);
    lap.setTrackName(venue);
    lap.setSession(session);
    preprocessLap();
    // Copies the header and the channel pointers; startLap() then leaves the new lap the only
    // holder of its channels.
    auto finished = QSharedPointer<Lap>::create();
    *finished = lap;
    laps.append(finished);
    startLap();
}

void TextLogReader::startLap()
{
    lap.clear();
    lap.setLapId(QUuid::createUuid());
    ++lapInStint;
    lap.setLapInStint(lapInStint);
    lap.setLapInSession(sample.value(QStringLiteral("lapnumber")).toInt());
    lap.setLapType(LapType::FlyingLap);
}

void TextLogReader::startStint()
{
    lapInStint = -1;
    startLap();
    lap.setStintId(QUuid::createUuid());
    lap.setLapType(LapType::OutLap);
    lap.setStintInSession(1);
}

void TextLogReader::preprocessLap()
{
    const QSharedPointer<Lapvane::SDK::Channel> fractions
        = lap.channel(QStringLiteral("lapdistpct"));
    if (fractions)
        fractions->setUnit(QStringLiteral("pu"));
}

// Each lap but the last takes its time from the last "laplastlaptime" sample of the lap after
// it; a lap after which that channel is missing keeps its (null) time.
void TextLogReader::setLapTimes()
{
    const QString lastLapTime = QStringLiteral("laplastlaptime");
    for (int k = 0; k + 1 < laps.size(); ++k) {
        const QSharedPointer<Lapvane::SDK::Channel> following
            = laps.at(k + 1)->channel(lastLapTime);
        if (!following || following->samples.isEmpty())
            continue;
        Lap &target = *laps.at(k);
        const double ms = following->samples.last() * 1000.0;
        // A negative time (the simulator writes -1 after an out lap), NaN, an infinity or a
        // count beyond an int is no clock time: the lap gets the missing lap time.
        if (ms >= 0.0 && ms < 2147483648.0)
            target.setLapTime(midnight.addMSecs(int(ms)));
        else
            target.setLapTime(missingLapTime());
        fixLapTime(&target);
        if (target.lapTime().isNull() || target.lapTime() == midnight)
            target.setLapTime(missingLapTime());
    }
}

void TextLogReader::fixLapTime(Lap *lap)
{
    repairLapStart(*lap, QStringLiteral("lapcurrentlaptime"));
}
