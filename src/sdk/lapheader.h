/*
 * Joins the car fields of CarInfo and the named values of DynamicData with typed metadata for one
 * lap; Lap adds the channels. Typed fields and named values are separate stores: the setters here
 * enter nothing in the values map, and DynamicData::clear() leaves the fields as they are. No ids
 * are generated and nothing is cross-checked, so the caller keeps ids, counters, type and
 * completed flag consistent.
 */
#pragma once

#include "sdk/carinfo.h"
#include "sdk/dynamicdata.h"
#include "sdk/laptype.h"
#include "sdk/session.h"

#include <QDateTime>
#include <QTime>
#include <QUuid>

namespace Lapvane {
namespace SDK {

// Lap metadata; the DynamicData part holds the lap's header values.
class LapHeader : public CarInfo, public DynamicData
{
public:
    LapHeader() = default;

    QDateTime dateTime() const { return m_dateTime; }
    QString fileName() const { return m_fileName; }
    // Lap::value("Lap time") falls back to this field. DynamicData::value() is not virtual, so the
    // same call through a LapHeader reference sees only the named values.
    QTime lapTime() const { return m_lapTime; }
    QString source() const { return m_source; }
    QString pluginName() const { return m_pluginName; }
    QUuid lapId() const { return m_lapId; }
    QUuid stintId() const { return m_stintId; }
    QUuid sessionId() const { return m_sessionId; }
    int lapInSession() const { return m_lapInSession; }
    int lapInStint() const { return m_lapInStint; }
    int stintInSession() const { return m_stintInSession; }
    Session session() const { return m_session; }
    LapType lapType() const { return m_lapType; }
    bool isCompleted() const { return m_completed; }

    void setDateTime(const QDateTime &dateTime) { m_dateTime = dateTime; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    void setLapTime(const QTime &lapTime) { m_lapTime = lapTime; }
    // Independent of CarInfo::setSourceName(), which fills another field.
    void setSource(const QString &source) { m_source = source; }
    void setPlugin(const QString &pluginName) { m_pluginName = pluginName; }
    void setLapId(const QUuid &lapId) { m_lapId = lapId; }
    void setStintId(const QUuid &stintId) { m_stintId = stintId; }
    void setSessionId(const QUuid &sessionId) { m_sessionId = sessionId; }
    void setLapInSession(int lapInSession) { m_lapInSession = lapInSession; }
    void setLapInStint(int lapInStint) { m_lapInStint = lapInStint; }
    void setStintInSession(int stintInSession) { m_stintInSession = stintInSession; }
    void setSession(const Session &session) { m_session = session; }
    void setLapType(const LapType &lapType) { m_lapType = lapType; }
    void setCompleted(bool completed) { m_completed = completed; }

private:
    QDateTime m_dateTime;
    QString m_fileName;
    // QTime counts whole milliseconds within one day: 83.456 s is QTime(0, 1, 23, 456). The
    // default is a null time, not midnight.
    QTime m_lapTime;
    QString m_source;
    QString m_pluginName;
    // Null until set, so two unfilled headers have equal ids.
    QUuid m_lapId;
    QUuid m_stintId;
    QUuid m_sessionId;
    // An unset counter reads 0 and looks like a real 0, while RecorderSample starts its lap
    // numbers at -1.
    int m_lapInSession = 0;
    int m_lapInStint = 0;
    int m_stintInSession = 0;
    Session m_session = Session::Undefined;
    LapType m_lapType = LapType::Undefined;
    bool m_completed = false;
};

} // namespace SDK
} // namespace Lapvane
