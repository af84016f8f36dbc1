#include "host/lapprinter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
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

    QJsonValue operator()(double number) const
    {
        if (number == 0.0 && std::signbit(number))
            return m_marker;
        return number;
    }

private:
    QString m_marker;
};

// The marker is "-0.0" and a run of '-'. Its quoted form shows in the written text where a -0.0
// number is, and where a text is the marker or ends in a double quote and the marker (written
// \"-0.0...); either text ends in "-0.0" and exactly the marker's run of '-'. A run one longer
// than every run that follows a final "-0.0" in a text keeps all texts out.
class NegativeZeroMarker
{
public:
    void note(const QString &text)
    {
        int end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char('-'))
            --end;
        if (text.leftRef(end).endsWith(QLatin1String("-0.0")))
            m_length = std::max(m_length, text.size() - end + 1);
    }
    QString text() const { return QStringLiteral("-0.0") + QString(m_length, QLatin1Char('-')); }

private:
    int m_length = 0;
};

bool isNumber(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A value that is not a number: a flag, a time, a text or null.
QJsonValue otherJson(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value.isValid() ? QJsonValue(value.toString()) : QJsonValue();
    }
}

QJsonValue jsonOf(const QVariant &value, const JsonNumbers &numbers)
{
    return isNumber(value) ? numbers(value.toDouble()) : otherJson(value);
}

QJsonObject valuesJson(const Lapvane::SDK::DynamicData &data, const JsonNumbers &numbers)
{
    QJsonObject object;
    for (auto it = data.values.constBegin(); it != data.values.constEnd(); ++it)
        object.insert(it.key(),
            QJsonObject {
                { "value", jsonOf(it.value(), numbers) }, { "unit", it.value().unit() } });
    return object;
}

QJsonObject channelsJson(
    const Lap::ChannelMap &channels, bool withSamples, const JsonNumbers &numbers)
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

// The lap's header fields: texts, flags and whole numbers.
QJsonObject headerJson(const Lap &lap)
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
    };
}

void noteTexts(const Lapvane::SDK::DynamicData &data, NegativeZeroMarker &marker)
{
    for (auto it = data.values.constBegin(); it != data.values.constEnd(); ++it) {
        marker.note(it.key());
        marker.note(it.value().unit());
        if (!isNumber(it.value()))
            marker.note(otherJson(it.value()).toString());
    }
}

void noteTexts(const Lap::ChannelMap &channels, NegativeZeroMarker &marker)
{
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        marker.note(it.key());
        marker.note(it.value()->unit());
    }
}

// The marker for the laps' document, from one pass over every text it holds besides its fixed
// keys.
QString markerFor(const LapList &laps, const QVector<QJsonObject> &headers)
{
    NegativeZeroMarker marker;
    for (const QJsonObject &header : headers)
        for (const QJsonValue &field : header)
            marker.note(field.toString());
    for (const auto &lap : laps) {
        noteTexts(*lap, marker);
        noteTexts(lap->calculatedValues, marker);
        noteTexts(lap->recordedChannels, marker);
        noteTexts(lap->calculatedChannels, marker);
    }
    return marker.text();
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
    QVector<QJsonObject> headers;
    headers.reserve(laps.size());
    for (const auto &lap : laps)
        headers.append(headerJson(*lap));
    const QString marker = markerFor(laps, headers);
    const JsonNumbers numbers(marker);

    QJsonArray array;
    for (int i = 0; i < laps.size(); ++i) {
        const Lap &lap = *laps.at(i);
        QJsonObject object = headers.at(i);
        object.insert("values", valuesJson(lap, numbers));
        object.insert("calculatedValues", valuesJson(lap.calculatedValues, numbers));
        object.insert("channels", channelsJson(lap.recordedChannels, withSamples, numbers));
        object.insert(
            "calculatedChannels", channelsJson(lap.calculatedChannels, withSamples, numbers));
        array.append(object);
    }
    QByteArray text
        = QJsonDocument(QJsonObject { { "laps", array } }).toJson(QJsonDocument::Indented);
    return text.replace('"' + marker.toUtf8() + '"', "-0.0");
}
