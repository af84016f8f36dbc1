#pragma once

#include "sdk/lap.h"
#include "sdk/sample.h"
#include "sdk/session.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringRef>
#include <QVector>

class QTextStream;

// Turns one MoTeC-layout CSV export (and the session type of its ".ldx" side file) into laps:
// header rows, a row of channel names, a row of units, one skipped line, then one sample per
// data row; a lap ends where the lap-distance fraction falls back by more than 0.75. Serves
// one import; its messages go through `message`, at level 0 but for the error (-2) that tells
// the rows past the reader's work bound were left unread.
class TextLogReader : public QObject
{
    Q_OBJECT

public:
    explicit TextLogReader(QObject *parent);
    ~TextLogReader() override;

    // The whole import. A file that is missing or cannot be opened gives no laps; the closing
    // message is sent in any case. The laps come in file order.
    QVector<QSharedPointer<Lapvane::SDK::Lap>> importLaps(const QString &fileName);

signals:
    void message(const QString &string, int verbose);

private:
    // Where a column's values go: the slot of its channel name in `sample`.
    struct ChannelSlot
    {
        QString name;
        QVector<int> columns; // ascending; the last one present in a row wins
        QMap<QString, Lapvane::SDK::Value>::iterator entry; // valid while `present`
        bool present = false;
        int unitColumn = -1; // the column whose unit the entry holds, -1 when not known
    };
    enum class Phase
    {
        Header,
        Channels,
        Skip,
        Data
    };

    void readSideFile(const QString &fileName);
    void readLines(QTextStream &stream);
    void processHeader(const QString &line);
    void takeChannelRows();
    void processRow(QString &line);
    void processData();
    void processLap(bool completed);
    void startLap();
    void startStint();
    void preprocessLap();
    void setLapTimes();
    // The lap-timer repair of "lapcurrentlaptime" against "lapdistpct".
    static void fixLapTime(Lapvane::SDK::Lap *lap);

    void setSlot(ChannelSlot &slot, const Lapvane::SDK::Value &value);
    void setSlot(ChannelSlot &slot, double number, int column);
    void relinkSlots();

    Lapvane::SDK::Sample sample;
    Lapvane::SDK::Lap lap;
    QVector<QSharedPointer<Lapvane::SDK::Lap>> laps;
    QString vehicle;
    QString driver;
    QString venue;
    QString sessionType;
    Lapvane::SDK::Session session = Lapvane::SDK::Session::Undefined;
    double lastLapDistPct = 0;
    int lapInStint = -1;
    bool decimate360 = false;

    // Per-import reading state, resolved once when the channel rows are in.
    Phase m_phase = Phase::Header;
    bool m_haveNames = false;
    QStringList m_names;
    QStringList m_units;
    QVector<QString> m_columnUnits; // unit of each named column
    QVector<ChannelSlot> m_slots;
    int m_lapDistSlot = -1;
    qint64 m_dataLines = 0;
    // Columns and slots the data rows may still visit; the rows after it runs out are not read,
    // which is reported.
    qint64 m_slotBudget = 0;
    QVector<QStringRef> m_fields;
};
