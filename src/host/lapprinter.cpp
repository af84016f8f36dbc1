#include "host/lapprinter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>

using Lapvane::SDK::Lap;

namespace {

QString timeText(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("hh:mm:ss.zzz")) : QStringLiteral("-");
}

QString typeText(Lapvane::SDK::LapType type)
{
    switch (type) {
    case Lapvane::SDK::LapType::OutLap:
        return QStringLiteral("out");
    case Lapvane::SDK::LapType::FlyingLap:
        return QStringLiteral("flying");
    default:
        return QStringLiteral("-");
    }
}

// QJsonDocument drops the sign of a zero: -0.0 would be written as 0 and not read back as the
// same double. Each -0.0 goes into the document as a marker text instead, and the marker's quoted
// form is replaced by -0.0 in the written text (lapJson).
class JsonNumbers
{
public:
    explicit JsonNumbers(const QString &marker)
        : m_marker(marker)
    { }

    QJsonValue operator()(double number)
    {
        if (number == 0.0 && std::signbit(number)) {
            ++m_negativeZeros;
            return m_marker;
        }
        return number;
    }
    int negativeZeros() const { return m_negativeZeros; }

private:
    QString m_marker;
    int m_negativeZeros = 0;
};

QJsonValue jsonOf(const QVariant &value, JsonNumbers &numbers)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return numbers(value.toDouble());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value.isValid() ? QJsonValue(value.toString()) : QJsonValue();
    }
}

QJsonObject valuesJson(const Lapvane::SDK::DynamicData &data, JsonNumbers &numbers)
{
    QJsonObject object;
    for (auto it = data.values.constBegin(); it != data.values.constEnd(); ++it)
        object.insert(it.key(),
            QJsonObject {
                { "value", jsonOf(it.value(), numbers) }, { "unit", it.value().unit() } });
    return object;
}

QJsonObject channelsJson(const Lap::ChannelMap &channels, bool withSamples, JsonNumbers &numbers)
{
    QJsonObject object;
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        QJsonObject channel { { "unit", it.value()->unit() },
            { "length", it.value()->samples.size() } };
        if (withSamples) {
            QJsonArray samples;
            for (double sample : it.value()->samples)
                samples.append(std::isfinite(sample) ? numbers(sample) : QJsonValue());
            channel.insert("samples", samples);
        }
        object.insert(it.key(), channel);
    }
    return object;
}

QJsonObject lapJsonObject(const Lap &lap, bool withSamples, JsonNumbers &numbers)
{
    return QJsonObject {
        { "carId", lap.carId() },
        { "trackName", lap.trackName() },
        { "trackConfig", lap.trackConfig() },
        { "sourceName", lap.sourceName() },
        { "carName", lap.carName() },
        { "className", lap.className() },
        { "driverName", lap.driverName() },
        { "teamName", lap.teamName() },
        { "status", int(lap.status()) },
        { "detailedTelemetry", lap.detailedTelemetry() },
        { "dateTime", lap.dateTime().toString(Qt::ISODateWithMs) },
        { "fileName", lap.fileName() },
        { "lapTime", lap.lapTime().isValid() ? QJsonValue(timeText(lap.lapTime())) : QJsonValue() },
        { "source", lap.source() },
        { "pluginName", lap.pluginName() },
        { "lapId", lap.lapId().toString(QUuid::WithoutBraces) },
        { "stintId", lap.stintId().toString(QUuid::WithoutBraces) },
        { "sessionId", lap.sessionId().toString(QUuid::WithoutBraces) },
        { "lapInSession", lap.lapInSession() },
        { "lapInStint", lap.lapInStint() },
        { "stintInSession", lap.stintInSession() },
        { "session", int(lap.session()) },
        { "lapType", int(lap.lapType()) },
        { "completed", lap.isCompleted() },
        { "size", lap.size() },
        { "values", valuesJson(lap, numbers) },
        { "calculatedValues", valuesJson(lap.calculatedValues, numbers) },
        { "channels", channelsJson(lap.recordedChannels, withSamples, numbers) },
        { "calculatedChannels", channelsJson(lap.calculatedChannels, withSamples, numbers) },
    };
}

} // namespace

QByteArray lapTable(const LapList &laps)
{
    QString text;
    QTextStream out(&text);
    out << "index\tlapInSession\tlapInStint\tstint\ttype\tcompleted\tlapTime\tsamples\tchannels"
           "\tsession\ttrack\tcar\tdriver\n";
    for (int i = 0; i < laps.size(); ++i) {
        const Lap &lap = *laps.at(i);
        out << i << '\t' << lap.lapInSession() << '\t' << lap.lapInStint() << '\t'
            << lap.stintInSession() << '\t' << typeText(lap.lapType()) << '\t'
            << (lap.isCompleted() ? "yes" : "no") << '\t' << timeText(lap.lapTime()) << '\t'
            << lap.size() << '\t' << lap.recordedChannels.size() << '\t' << int(lap.session())
            << '\t' << lap.trackName() << '\t' << lap.carName() << '\t' << lap.driverName() << '\n';
    }
    out << laps.size() << " laps\n";
    out.flush();
    return text.toUtf8();
}

QByteArray lapJson(const LapList &laps, bool withSamples)
{
    // A text of the laps that quotes like the marker (the marker itself, or a text ending in a
    // double quote and the marker) shows as more quoted markers than there are -0.0 numbers; the
    // document is then written again with a longer marker, until it is longer than every text.
    for (QString marker = QStringLiteral("-0.0");; marker += QLatin1Char('-')) {
        JsonNumbers numbers(marker);
        QJsonArray array;
        for (const auto &lap : laps)
            array.append(lapJsonObject(*lap, withSamples, numbers));
        QByteArray text
            = QJsonDocument(QJsonObject { { "laps", array } }).toJson(QJsonDocument::Indented);
        if (numbers.negativeZeros() == 0)
            return text;
        const QByteArray quoted = '"' + marker.toUtf8() + '"';
        if (text.count(quoted) == numbers.negativeZeros())
            return text.replace(quoted, "-0.0");
    }
}
