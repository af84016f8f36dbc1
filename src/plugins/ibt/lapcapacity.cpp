#include "plugins/ibt/lapcapacity.h"

#include <algorithm>
#include <limits>

namespace {

static_assert(QT_VERSION_MAJOR == 5, "a vector's block is counted in an int in Qt 5");

// Qt 5 keeps a vector's header, padding and elements in one block of at most INT_MAX bytes; asked
// for more it calls malloc with SIZE_MAX and throws. The most samples a channel can hold:
constexpr qint64 BlockHeader = qint64(sizeof(QArrayData))
    + std::max<qint64>(0, qint64(alignof(double)) - qint64(alignof(QArrayData)));
constexpr qint64 MaxCapacity
    = (std::numeric_limits<int>::max() - BlockHeader) / qint64(sizeof(double));

} // namespace

void reserveChannels(Lapvane::SDK::Lap &lap, int length)
{
    if (length <= 0)
        return;
    // A little beyond the previous lap, so a slightly longer one does not double its channels;
    // counted in 64 bits, as the spare takes the longest lengths past INT_MAX.
    const qint64 capacity = qint64(length) + length / 16;
    if (capacity > MaxCapacity)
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
