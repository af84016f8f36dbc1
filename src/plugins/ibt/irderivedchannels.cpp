/*
 * Adds computed channels to a lap that processLap has just closed. Every lap gets the fuel and
 * unit steps, while time steps, lap timer, distance and speed are built only for other cars or
 * when replayMode is 1. The density and track length are read from the lap's own values, so
 * getSessionInfo must have filled them before preprocessLap runs.
 */
#include "plugins/ibt/irtelemetryreader.h"

#include "plugins/common/lapstartrepair.h"

#include <QtDebug>

#include <cmath>

using Lapvane::SDK::Channel;
using Lapvane::SDK::Lap;

namespace {

// Fuel mass per sample from the fuel level and the density of the session description.
void addFuelWeight(Lap &lap)
{
    const QSharedPointer<Channel> level = lap.channel(QStringLiteral("fuellevel"));
    const double density = lap.value(QStringLiteral("Kg per fuel litre")).toDouble();
    if (!level || std::fabs(density) <= 1e-12)
        return;
    auto *weight = new Channel;
    weight->setUnit(QStringLiteral("kg"));
    weight->samples.reserve(level->samples.size());
    for (double litres : qAsConst(level->samples))
        weight->samples.append(litres * density);
    lap.addChannel(weight, QStringLiteral("fuelweight"));
}

// Only the unit text changes; the samples keep their numbers.
void relabelPercentUnits(Lap &lap)
{
    for (const QSharedPointer<Channel> &channel : qAsConst(lap.recordedChannels)) {
        if (channel->unit() == QLatin1String("%"))
            channel->setUnit(QStringLiteral("pu"));
    }
}

// Differences of neighbouring entries divided by `steps` (none: plain differences); the last
// entry repeats the one before, and a single entry is 0.
Channel *forwardDifferences(const QVector<double> &x, const QVector<double> *steps, int n)
{
    auto *channel = new Channel;
    channel->samples.reserve(n);
    // Samples 10, 10.5, 11.5 give 0.5, 1.0 and a repeated 1.0, so the result is as long as the
    // input and stays aligned with it. Both vectors must hold at least n entries.
    for (int j = 0; j + 1 < n; ++j) {
        const double d = x.at(j + 1) - x.at(j);
        channel->samples.append(steps ? d / steps->at(j) : d);
    }
    if (n > 0)
        channel->samples.append(n > 1 ? channel->samples.at(n - 2) : 0.0);
    return channel;
}

// A speed sample that jumps away from both neighbours and comes back becomes their mean.
void fixSpeedSpikes(QVector<double> &v)
{
    const int n = v.size();
    // Speeds 50, 80, 51 give a = 30 and b = -29: the signs differ, 59 exceeds 5 * 1, and a is
    // above 5, so 80 becomes 50.5. The repair is made in place, so the next round compares with
    // the mended value. The first and last samples are never changed.
    for (int k = 2; k < n; ++k) {
        const double a = v[k - 1] - v[k - 2];
        const double b = v[k] - v[k - 1];
        if (a * b < 0 && std::fabs(a) + std::fabs(b) > 5.0 * std::fabs(a + b)
            && (a > 5.0 || b > 5.0)) {
            qDebug() << "peak detected" << k - 1 << v[k - 2] << v[k - 1] << v[k];
            v[k - 1] = (v[k - 2] + v[k]) * 0.5;
            qDebug() << "peak fixed" << v[k - 1];
        }
    }
}

} // namespace

void iRTelemetryReader::preprocessLap(int carIdx)
{
    Lap &lap = *cars[carIdx].lap;
    addFuelWeight(lap);
    relabelPercentUnits(lap);
    if (carIdx == m_myCarIdx && replayMode != 1)
        return;

    const QSharedPointer<Channel> fraction = lap.channel(QStringLiteral("lapdistpct"));
    const QSharedPointer<Channel> time = lap.channel(QStringLiteral("sessiontime"));
    if (!fraction || !time)
        return;
    const QVector<double> &p = fraction->samples;
    // The two channels may differ in length; the shorter one bounds every index below.
    const int n = qMin(p.size(), time->samples.size());
    if (n == 0)
        return;

    Channel *dt = forwardDifferences(time->samples, nullptr, n);
    // A lap that begins beyond the first hundredth of the track gets no rebuilt timer, as its
    // start time at the line is unknown.
    if (p.at(0) < 0.01) {
        // The lap starts at the line: rebuild the lap timer from the time steps.
        auto *timer = new Channel;
        timer->samples.reserve(n);
        double sum = 0.0;
        for (double step : qAsConst(dt->samples)) {
            // Appending before adding makes the timer start at 0 and keeps the repeated last step
            // out of it: steps 0.5, 1, 1 give 0, 0.5, 1.5.
            timer->samples.append(sum);
            sum += step;
        }
        lap.addChannel(timer, QStringLiteral("lapcurrentlaptime"));
    }

    const Lapvane::SDK::Value trackLength = lap.value(QStringLiteral("Track length"));
    if (replayMode == 0 && trackLength.isValid()) {
        const double length = trackLength.toDouble();
        auto *distance = new Channel;
        distance->setUnit(QStringLiteral("m"));
        distance->samples.reserve(n);
        // The track length counts as kilometres: fraction 0.5 of 3.7 gives 1850 m.
        for (int j = 0; j < n; ++j)
            distance->samples.append((p.at(j) * length) * 1000.0);
        Channel *speed = forwardDifferences(distance->samples, &dt->samples, n);
        speed->setUnit(QStringLiteral("m/") + time->unit());
        fixSpeedSpikes(speed->samples);
        lap.addChannel(speed, QStringLiteral("speed"));
        lap.addChannel(distance, QStringLiteral("lapdist"));
    }
    lap.addChannel(dt, QStringLiteral("dt"));
}

// Has to follow preprocessLap, which may put a new lapcurrentlaptime channel in the lap; a repair
// made earlier would be lost with the old channel.
void iRTelemetryReader::normalizeChannelBeginning(int carIdx, const QString &name)
{
    repairLapStart(*cars[carIdx].lap, name);
}
