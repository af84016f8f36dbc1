#pragma once

#include "plugins/ibt/irsdkdefs.h"
#include "plugins/ibt/recorddecoder.h"
#include "plugins/ibt/recordercar.h"
#include "plugins/ibt/tyamltree.h"

#include "sdk/carinfo.h"
#include "sdk/lap.h"
#include "sdk/sample.h"

#include <QSharedPointer>
#include <QString>
#include <QUuid>
#include <QVector>

// Reader of one IBT recording: the session description (the reader is its tree), the
// variables' names and units, and one RecorderCar slot per car index 0 to 63. One reader
// lives for one import; it sends no messages and throws nothing of its own.
class iRTelemetryReader : public TYamlTree
{
public:
    iRTelemetryReader();
    ~iRTelemetryReader();

    // Sets disk loading on the reader and on every car slot present.
    void setDiskLoading(bool on);
    // Parses the session description; the first text with a WeekendInfo section settles
    // replayMode (1 when its SimMode is exactly "replay", else 0).
    void setYaml(const char *text);
    // Takes the player's car index and each car's identity and names from DriverInfo.
    void updateCarList();
    // Starts a tick: every car's cur becomes prev, its sample is emptied, a finished lap
    // is replaced by the next one.
    void prepareTick();
    // Decodes one record of header->bufLen bytes into the player's sample. Names and units
    // are taken from the descriptors on the first call only. Elements reaching outside the
    // record and unknown types are skipped.
    void getRawData(
        const irsdk_header *header, const irsdk_varHeader *descriptors, const char *record);
    // Replaces the car slots by `count` fresh ones.
    void resize(int count);
    // 64 fresh cars and the scalar fields back to their initial values; the session tree
    // and the name lists stay.
    void initialize();
    // Whether the car's lap-distance fraction in cur is above -0.2.
    bool isCarInWorld(int carIdx) const;

    // Per-car queries; carIdx must lie within 0 to 63 (not checked).
    Lapvane::SDK::Sample &sample(int carIdx);
    const QString &driverName(int carIdx) const;
    const QString &teamName(int carIdx) const;
    const QString &carName(int carIdx) const;
    const QString &className(int carIdx) const;
    Lapvane::SDK::CarStatus status(int carIdx) const;
    bool detailedTelemetry(int carIdx) const;
    // The player's car index, -1 when the recording names none.
    int myCarIdx() const;

    // Lap cutter: once per record, after prepareTick and getRawData.
    void processData();
    // The restart test of the lap cutter on its own.
    bool isSessionRestarted() const;

    // Finishes the car's current lap (nothing for a lap without channels) and flags it ready.
    void processLap(int carIdx, bool completed);
    // In a replay recording, drops the lap's recorded "lapcurrentlaptime".
    void cleanupLap(int carIdx);
    // processLap for the player's car when there is one.
    void processMyLap(bool completed);
    bool isLapReady(int carIdx) const;
    // False when there is no player's car.
    bool isMyLapReady() const;
    // The car's current lap, shared.
    QSharedPointer<Lapvane::SDK::Lap> lap(int carIdx) const;
    // The player's current lap, shared; null when there is no player's car.
    QSharedPointer<Lapvane::SDK::Lap> myLap() const;

    // Derived channels and unit relabelling of the car's current lap.
    void preprocessLap(int carIdx);
    // Lap-start repair of the named channel of the car's current lap, in place.
    void normalizeChannelBeginning(int carIdx, const QString &name);

    // Copies the recording's details into the lap of the car; sets curSessionId.
    void getSessionInfo(int carIdx, Lapvane::SDK::Lap *lap);
    // The joined session numbers, left-filled with '0' to 32 characters, as a UUID.
    static QUuid sessionId(const QString &text);

    // Fields, in this order; the lap cutter, lap finishing and the tests work on them.
    int replayMode = -1; // -1 undetermined, 1 replay, 0 any other recording
    QVector<QString> varNames; // lower-cased, one per descriptor; filled by the first record
    QVector<QString> varUnits; // same order as varNames
    QVector<RecorderCar> cars; // one slot per car index
    int m_myCarIdx = -1; // -1, or 0 to cars.size() - 1
    bool diskLoading = false;
    quint64 curSessionId = 0;
    quint64 prevSessionId = 0; // curSessionId as it stood when the tick began

private:
    Q_DISABLE_COPY(iRTelemetryReader)

    // Fills the player's sample from each record, reusing the previous record's map.
    RecordDecoder m_decoder;
    // Samples of the last finished lap: what a new lap reserves for its channels.
    int m_lapLengthHint = 0;

    // Lap cutting, finishing and session details (irlapcutter.cpp, irlapfinishing.cpp,
    // irderivedchannels.cpp, irsessiondetails.cpp)
    // Session type of a session-type text; Undefined for any text it does not know.
    static Lapvane::SDK::Session sessionFromText(const QString &text);
    // Whether the file has a "sessiontick" variable that the decoder decodes; one it skips
    // counts as absent. Looked up once per decoder plan.
    bool hasSessionTickVariable();
    int m_sessionTickCheckedPlan = -1;
    bool m_hasSessionTick = false;
    // Blocks of getSessionInfo: the weekend rows (also curSessionId), the player's car rows
    // and the driver rows of the car's entry.
    void setWeekendInfo(const TStringTree &weekend, Lapvane::SDK::Lap *lap);
    void setPlayerInfo(const TStringTree &driverInfo, Lapvane::SDK::Lap *lap);
    static void setDriverInfo(const TStringTree &entry, Lapvane::SDK::Lap *lap);
    // The lap-time rule of a finished lap; writes a missing time back into cur.lastLapTime.
    static void setLapTime(RecorderCar &car, bool completed);
};
