#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

namespace CsvTest {

// How the lines are written. Real exports quote every cell and end lines in CRLF.
struct CsvStyle
{
    bool quoted = true;
    bool crlf = true;
};

// Writes a MoTeC-layout CSV export line by line onto a device (UTF-8): header rows, then
// channels (two empty lines, the name row, the unit row, two empty lines), then data rows.
// Nothing checks the order, so broken files can be written as well.
class MotecCsvWriter
{
public:
    explicit MotecCsvWriter(QIODevice *device, CsvStyle style = {});

    // One header row: the key cell followed by the given cells.
    void writeHeader(const QString &key, const QStringList &cells);
    // The empty lines, the name row and the unit row, and the empty lines after them.
    void writeChannels(const QStringList &names, const QStringList &units);
    // One data row; numbers are written so they read back as the same double.
    void writeRow(const QVector<double> &values);
    // One row of cells as given (quoted when the style says so).
    void writeCells(const QStringList &cells);
    // One line exactly as given, without quoting, followed by the line end.
    void writeLine(const QByteArray &line);

private:
    QIODevice *m_device;
    CsvStyle m_style;
    QByteArray m_buffer;
};

// A synthetic session: laps of equal row count, the lap-distance fraction in percent ramping
// from 0 to just under 100, a lap timer that (as real exports show) runs on into the first
// rows of the next lap before it drops, and a last-lap-time column that holds -1 until the
// first lap is done and then the time of the lap before.
struct SessionPlan
{
    QString venue = QStringLiteral("Test Circuit");
    QString vehicle = QStringLiteral("Test Car");
    QString driver = QStringLiteral("Test Driver");
    QString sampleRate = QStringLiteral("60.000");
    int laps = 3;
    int rowsPerLap = 60;
    double lapSeconds = 80.0; // the first lap; each later one 0.25 s longer
    int timerOverrun = 2; // rows at the start of a lap that still show the previous time
    int extraChannels = 0; // further numeric columns, for wide files
};

// The time of lap k (0-based) of a SessionPlan, in seconds.
double sessionLapSeconds(const SessionPlan &plan, int lap);
// Writes the whole session of the plan.
void writeSession(MotecCsvWriter &writer, const SessionPlan &plan);
// The whole session of the plan as bytes.
QByteArray sessionBytes(const SessionPlan &plan, CsvStyle style = {});

// An ".ldx" side file in the layout the analysis tool writes: a Details block of
// <String Id="..." Value="..."/> entries, attribute texts escaped.
QByteArray ldxDetails(const QVector<QPair<QString, QString>> &entries);

// Writes bytes to a file; false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace CsvTest
