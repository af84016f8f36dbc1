/*
 * Produces MoTeC-style CSV text and LDX detail files as test input. MotecCsvWriter turns cells
 * into lines on a device, with quoting and line ends chosen by CsvStyle. writeSession drives it in
 * the order the format needs: header lines, channel block, then the rows computed from a
 * SessionPlan. sessionBytes collects the result in memory, and writeFile puts bytes on disk.
 * Nothing random enters, so equal plans and styles give equal bytes.
 */
#include "csv/moteccsvwriter.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <cmath>

namespace CsvTest {

// Lines go straight to the device, so it must be open for writing and stay alive as long as the
// writer is used.
MotecCsvWriter::MotecCsvWriter(QIODevice *device, CsvStyle style)
    : m_device(device)
    , m_style(style)
{ }

void MotecCsvWriter::writeHeader(const QString &key, const QStringList &cells)
{
    writeCells(QStringList { key } + cells);
}

// Names and units are matched by column only, so both lists need the same length and order. The
// two blank lines on either side are part of the layout.
void MotecCsvWriter::writeChannels(const QStringList &names, const QStringList &units)
{
    writeLine({});
    writeLine({});
    writeCells(names);
    writeCells(units);
    writeLine({});
    writeLine({});
}

void MotecCsvWriter::writeRow(const QVector<double> &values)
{
    m_buffer.clear();
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_buffer += ',';
        if (m_style.quoted)
            m_buffer += '"';
        // 17 significant digits are enough to read back exactly the same double; 0.1 is written as
        // 0.10000000000000001.
        m_buffer += QByteArray::number(values.at(i), 'g', 17);
        if (m_style.quoted)
            m_buffer += '"';
    }
    writeLine(m_buffer);
}

// Cells are written unescaped: they must not contain a quote character, nor a comma when quoting
// is off. An empty list gives a blank line.
void MotecCsvWriter::writeCells(const QStringList &cells)
{
    QByteArray line;
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        if (m_style.quoted)
            line += '"' + cells.at(i).toUtf8() + '"';
        else
            line += cells.at(i).toUtf8();
    }
    writeLine(line);
}

void MotecCsvWriter::writeLine(const QByteArray &line)
{
    m_device->write(line);
    m_device->write(m_style.crlf ? "\r\n" : "\n");
}

// Each lap is a quarter second longer than the one before: with lapSeconds 60 the laps take 60,
// 60.25, 60.5 and so on.
double sessionLapSeconds(const SessionPlan &plan, int lap)
{
    return plan.lapSeconds + 0.25 * lap;
}

void writeSession(MotecCsvWriter &writer, const SessionPlan &plan)
{
    writer.writeHeader(QStringLiteral("Format"), { QStringLiteral("MoTeC CSV File") });
    writer.writeHeader(QStringLiteral("Venue"), { plan.venue });
    writer.writeHeader(QStringLiteral("Vehicle"), { plan.vehicle });
    writer.writeHeader(QStringLiteral("Driver"), { plan.driver });
    writer.writeHeader(QStringLiteral("Sample Rate"),
        { plan.sampleRate, QStringLiteral("Hz"), QString(), QStringLiteral("Duration"),
            QStringLiteral("0"), QStringLiteral("s") });

    // The order must match the row indexes 0 to 6 filled below; extra channels follow from index
    // 7.
    QStringList names { "Time", "Lap Number", "Lap Dist Pct", "Lap Current Lap Time",
        "Lap Last Lap Time", "Speed", "Throttle" };
    QStringList units { "s", "", "%", "s", "s", "km/h", "%" };
    for (int c = 0; c < plan.extraChannels; ++c) {
        names << QStringLiteral("Extra Channel %1").arg(c);
        units << QStringLiteral("V");
    }
    writer.writeChannels(names, units);

    QVector<double> row(names.size());
    double time = 0.0;
    // Stands for "no finished lap yet" throughout the first lap.
    double lastLapTime = -1.0;
    for (int lap = 0; lap < plan.laps; ++lap) {
        const double lapSeconds = sessionLapSeconds(plan, lap);
        const double step = lapSeconds / plan.rowsPerLap;
        const double previous = lap > 0 ? sessionLapSeconds(plan, lap - 1) : 0.0;
        for (int r = 0; r < plan.rowsPerLap; ++r) {
            // With 4 rows per lap this runs 0, 0.25, 0.5, 0.75. It never reaches 1, so the
            // distance falls from 75 to 0 at the next lap.
            const double fraction = double(r) / plan.rowsPerLap;
            double timer = r * step;
            // Lets the lap timer run on for a few rows after the lap number has changed. With
            // lapSeconds 60, 4 rows and an overrun of 1, lap 1 starts at 60 and its second row
            // reads 15.0625 (60.25 / 4). The first lap has no predecessor to run on from.
            if (lap > 0 && r < plan.timerOverrun)
                timer = previous + r * step;
            row[0] = time;
            row[1] = lap;
            row[2] = fraction * 100.0;
            row[3] = timer;
            row[4] = lastLapTime;
            // Three full waves per lap between 80 and 160; the throttle below makes five between 0
            // and 100.
            row[5] = 120.0 + 40.0 * std::sin(fraction * 6.283185307179586 * 3);
            row[6] = 50.0 + 50.0 * std::cos(fraction * 6.283185307179586 * 5);
            for (int c = 0; c < plan.extraChannels; ++c)
                row[7 + c] = c + fraction;
            writer.writeRow(row);
            // Session time keeps adding up across laps, unlike the lap timer.
            time += step;
        }
        lastLapTime = lapSeconds;
    }
}

QByteArray sessionBytes(const SessionPlan &plan, CsvStyle style)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        MotecCsvWriter writer(&buffer, style);
        writeSession(writer, plan);
    }
    return bytes;
}

QByteArray ldxDetails(const QVector<QPair<QString, QString>> &entries)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n"
                     "<LDXFile Locale=\"English_United States.1252\" DefaultLocale=\"C\" "
                     "Version=\"1.6\">\n"
                     " <Layers>\n"
                     "  <Details>\n";
    // Entries keep their order, and repeated ids are written again. Escaping covers <, >, & and
    // the double quote, so such text cannot end the attribute early.
    for (const auto &entry : entries) {
        xml += "   <String Id=\"" + entry.first.toHtmlEscaped().toUtf8() + "\" Value=\""
            + entry.second.toHtmlEscaped().toUtf8() + "\"/>\n";
    }
    xml += "  </Details>\n"
           " </Layers>\n"
           "</LDXFile>\n";
    return xml;
}

// Replaces existing content. A failed open and a short write both return false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace CsvTest
