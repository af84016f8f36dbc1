#pragma once

#include "sdk/channel.h"
#include "sdk/lapheader.h"
#include "sdk/sample.h"

#include <QMap>
#include <QSharedPointer>

namespace Lapvane {
namespace SDK {

// A lap: header, recorded and calculated channels, calculated values.
// Copies share their Channel objects; a channel added later belongs to one lap only.
class Lap : public LapHeader
{
public:
    using ChannelMap = QMap<QString, QSharedPointer<Channel>>;

    Lap() = default;

    // Recorded channel by name, shared; null when absent.
    QSharedPointer<Channel> channel(const QString &name) { return recordedChannels.value(name); }
    QSharedPointer<Channel> calculatedChannel(const QString &name)
    {
        return calculatedChannels.value(name);
    }
    QStringList getAvailableChannels() const { return recordedChannels.keys(); }
    QStringList getAvailableCalculatedChannels() const { return calculatedChannels.keys(); }

    // Takes ownership of a non-null channel, replacing one of the same name.
    void addChannel(Channel *channel, const QString &name);
    // The pointer must not be null: size() reads the first channel unchecked.
    void addChannel(QSharedPointer<Channel> channel, const QString &name);
    void addCalculatedChannel(QSharedPointer<Channel> channel, const QString &name);
    void removeChannel(const QString &name) { recordedChannels.remove(name); }
    void removeCalculatedChannel(const QString &name) { calculatedChannels.remove(name); }
    bool containsRecordedChannel(const QString &name) { return recordedChannels.contains(name); }
    bool containsCalculatedChannel(const QString &name)
    {
        return calculatedChannels.contains(name);
    }
    bool containsChannel(const QString &name)
    {
        return containsRecordedChannel(name) || containsCalculatedChannel(name);
    }

    QStringList calculatedValuesNames() const { return calculatedValues.valueNameList(); }
    bool containsCalculatedValue(const QString &name) const
    {
        return calculatedValues.containsValue(name);
    }
    Value calculatedValue(const QString &name) { return calculatedValues.value(name); }
    void setCalculatedValue(const QString &name, const Value &value)
    {
        calculatedValues.setValue(name, value);
    }
    void setCalculatedValue(const QString &name, const QVariant &value, const QString &unit)
    {
        calculatedValues.setValue(name, value, unit);
    }
    void removeCalculatedValue(const QString &name) { calculatedValues.removeValue(name); }
    void removeAllCalculatedValues() { calculatedValues.removeValues(); }

    // A header value; else the lap time for "Lap time"; else a calculated value; else Value().
    Value value(const QString &name) const;

    // Appends one entry to every recorded channel in one ordered walk; channels first seen
    // here are back-filled with InvalidValue, missing names get InvalidValue.
    void addSample(const Sample &sample);
    // Length of the first recorded channel, else of the first calculated one, else 0.
    int size() const;
    bool isEmpty() const { return recordedChannels.isEmpty() && calculatedChannels.isEmpty(); }
    // Drops channels, header values and calculated values; header fields stay.
    void clear();

    ChannelMap recordedChannels;
    ChannelMap calculatedChannels;
    DynamicData calculatedValues;
};

} // namespace SDK
} // namespace Lapvane
