#include "sdk/lap.h"
#include "sdk/qt5internals.h"

namespace Lapvane {
namespace SDK {

namespace {

// The number types plug-ins store are read straight from the variant, as toDouble() would
// convert them; any other type (text, invalid) goes through toDouble() and its conversions.
double sampleNumber(const Value &value)
{
    double number;
    return readNumberInPlace(value, number) ? number : value.toDouble();
}

QSharedPointer<Channel> newChannel(int invalidCount, const Value &value)
{
    // One block for the channel and its reference counts.
    QSharedPointer<Channel> channel = QSharedPointer<Channel>::create();
    channel->samples.reserve(invalidCount + 1);
    channel->samples.fill(InvalidValue, invalidCount);
    channel->samples.append(sampleNumber(value));
    channel->setUnit(value.unit());
    return channel;
}

// Names of a plug-in's samples usually share their string data with the channel keys made from
// them, so shared data settles the comparison without reading the strings at all.
int compareNames(const QString &a, const QString &b)
{
    if (a.isSharedWith(b))
        return 0;
    return QString::compare(a, b, Qt::CaseSensitive);
}

Lap::ChannelMap::iterator nextEntry(Lap::ChannelMap::iterator it)
{
    return nextMapEntry<QString, QSharedPointer<Channel>>(it);
}

QMap<QString, Value>::const_iterator nextEntry(QMap<QString, Value>::const_iterator it)
{
    return nextMapEntry<QString, Value>(it);
}

} // namespace

void Lap::addChannel(Channel *channel, const QString &name)
{
    recordedChannels.insert(name, QSharedPointer<Channel>(channel));
}

void Lap::addChannel(QSharedPointer<Channel> channel, const QString &name)
{
    recordedChannels.insert(name, channel);
}

void Lap::addCalculatedChannel(QSharedPointer<Channel> channel, const QString &name)
{
    calculatedChannels.insert(name, channel);
}

Value Lap::value(const QString &name) const
{
    const auto header = values.constFind(name);
    if (header != values.constEnd())
        return header.value();
    if (name == QLatin1String("Lap time"))
        return Value(QVariant::fromValue(lapTime()), QString());
    return calculatedValues.value(name);
}

void Lap::addSample(const Sample &sample)
{
    const QMap<QString, Value> &input = sample.values;
    if (recordedChannels.isEmpty()) {
        for (auto it = input.constBegin(); it != input.constEnd(); ++it)
            recordedChannels.insert(recordedChannels.end(), it.key(), newChannel(0, it.value()));
        return;
    }

    const int existing = recordedChannels.first()->samples.size();
    // begin() detaches the map once; the walk then inserts by hint without further copies, so
    // neither map's end moves during the walk.
    auto channelIt = recordedChannels.begin();
    const auto channelEnd = recordedChannels.end();
    auto sampleIt = input.constBegin();
    const auto sampleEnd = input.constEnd();
    while (channelIt != channelEnd || sampleIt != sampleEnd) {
        const int order = sampleIt == sampleEnd ? 1
            : channelIt == channelEnd           ? -1
                                                : compareNames(sampleIt.key(), channelIt.key());
        if (order < 0) {
            // insert() before the hint keeps channelIt valid and pointing at the same channel.
            recordedChannels.insert(
                channelIt, sampleIt.key(), newChannel(existing, sampleIt.value()));
            ++sampleIt;
        } else if (order > 0) {
            channelIt.value()->samples.append(InvalidValue);
            ++channelIt;
        } else {
            channelIt.value()->samples.append(sampleNumber(sampleIt.value()));
            channelIt = nextEntry(channelIt);
            sampleIt = nextEntry(sampleIt);
        }
    }
}

int Lap::size() const
{
    if (!recordedChannels.isEmpty())
        return recordedChannels.first()->samples.size();
    if (!calculatedChannels.isEmpty())
        return calculatedChannels.first()->samples.size();
    return 0;
}

void Lap::clear()
{
    recordedChannels.clear();
    calculatedChannels.clear();
    values.clear();
    calculatedValues.clear();
}

} // namespace SDK
} // namespace Lapvane
