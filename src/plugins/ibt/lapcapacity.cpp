#include "plugins/ibt/lapcapacity.h"

#include "sdk/qt5internals.h"

void reserveChannels(Lapvane::SDK::Lap &lap, int length)
{
    if (length <= 0)
        return;
    // A little beyond the previous lap, so a slightly longer one does not double its channels;
    // counted in 64 bits, as the spare takes the longest lengths past INT_MAX.
    const qint64 capacity = qint64(length) + length / 16;
    if (capacity > Lapvane::SDK::maxVectorCapacity<double>())
        return;
    for (const auto &channel : qAsConst(lap.recordedChannels)) {
        QVector<double> &samples = channel->samples;
        if (samples.isDetached() && samples.capacity() < capacity)
            samples.reserve(int(capacity));
    }
}

void releaseSpareCapacity(Lapvane::SDK::Lap &lap)
{
    // A shrink copies the samples, so only clearly spare capacity (beyond an eighth) goes.
    for (const auto &channel : qAsConst(lap.recordedChannels)) {
        QVector<double> &samples = channel->samples;
        if (samples.isDetached() && samples.capacity() - samples.size() > samples.size() / 8)
            samples.squeeze();
    }
}
