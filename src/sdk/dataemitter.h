#pragma once

#include "sdk/lap.h"
#include "sdk/lapheader.h"
#include "sdk/liveplugininfo.h"
#include "sdk/sample.h"
#include "sdk/sessioninfo.h"

#include <QObject>
#include <QSharedPointer>
#include <QVector>

namespace Lapvane {
namespace SDK {

// Carries a plug-in's output to the host. The signals match by index across copies of the
// SDK, so their order is part of the binary contract: never reorder or insert.
class DataEmitter : public QObject
{
    Q_OBJECT
public:
    explicit DataEmitter(QObject *parent);

signals:
    void sendConnected();
    void sendDisconnected();
    void sendNotConnected();
    void sendConnectivityAvailable(bool available);
    void sendTelemetryLap(QSharedPointer<Lapvane::SDK::Lap> lap);
    void sendTelemetryLapHeader(const Lapvane::SDK::LapHeader &header);
    void sendCarListChanged(const Lapvane::SDK::LivePluginInfo &pluginInfo);
    void sendSample(const Lapvane::SDK::Sample &sample);
    void sendSamples(QVector<Lapvane::SDK::Sample> samples);
    void sendSessionInfo(Lapvane::SDK::SessionInfo sessionInfo);
    // verbose: 0 information, -2 error.
    void sendMessage(const QString &message, int verbose);
    void sendProgress(int percent);
};

} // namespace SDK
} // namespace Lapvane
