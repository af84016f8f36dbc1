#include "lapprinter.h"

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

QJsonValue jsonOf(const QVariant &value)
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
        return value.toDouble();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value.isValid() ? QJsonValue(value.toString()) : QJsonValue();
    }
}

QJsonObject valuesJson(const Lapvane::SDK::DynamicData &data)
{
    QJsonObject object;
    for (auto it = data.values.constBegin(); it != data.values.constEnd(); ++it)
        object.insert(it.key(),
            QJsonObject { { "value", jsonOf(it.value()) }, { "unit", it.value().unit() } });
    return object;
}

QJsonObject channelsJson(const Lap::ChannelMap &channels, bool withSamples)
{
    QJsonObject object;
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
        QJsonObject channel { { "unit", it.value()->unit() },
            { "length", it.value()->samples.size() } };
        if (withSamples) {
            QJsonArray samples;
            for (double sample : it.value()->samples)
                samples.append(std::isfinite(sample) ? QJsonValue(sample) : QJsonValue());
            channel.insert("samples", samples);
        }
        object.insert(it.key(), channel);
    }
    return object;
}

QJsonObject lapJsonObject(const Lap &lap, bool withSamples)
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
        { "values", valuesJson(lap) },
        { "calculatedValues", valuesJson(lap.calculatedValues) },
        { "channels", channelsJson(lap.recordedChannels, withSamples) },
        { "calculatedChannels", channelsJson(lap.calculatedChannels, withSamples) },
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
    QJsonArray array;
    for (const auto &lap : laps)
        array.append(lapJsonObject(*lap, withSamples));
    return QJsonDocument(QJsonObject { { "laps", array } }).toJson(QJsonDocument::Indented);
}
