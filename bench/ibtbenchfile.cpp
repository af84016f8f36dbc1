/*
 * Generates the recording in two steps. A plan is built first, with one slot per variable that
 * joins the writer's byte offset to a source of values. Then the header image goes to disk,
 * followed by the records, which are filled here from successive session ticks and bypass the
 * writer. The writer therefore supplies just the layout and the header, and the record counts have
 * to be patched into its image.
 */
#include "ibtbenchfile.h"

#include "benchsession.h"

#include "ibt/ibtwriter.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// What a variable's bytes come from: the session's own state, or a synthetic signal.
enum class Source
{
    SessionTime,
    SessionTick,
    Zero,
    SessionState,
    IsOnTrack,
    InPitStall,
    OnPitRoad,
    Lap,
    LapCompleted,
    LapDist,
    LapDistPct,
    LastLapTime,
    CurrentLapTime,
    Speed,
    FuelLevel,
    LapEnergy,
    Synthetic
};

// One variable's place in a record and the signal that fills it. The offset counts from the start
// of the record, and phase and rate matter just to synthetic variables.
struct Slot
{
    Source source = Source::Synthetic;
    int type = 4;
    int offset = 0;
    int count = 1;
    double phase = 0;
    double rate = 0;
};

// Looks for an exact match, so the name must already be in lower case. The scan is linear, but it
// runs once per variable while planning and not per record.
Source sourceOf(const QString &lowerName)
{
    static const struct
    {
        const char *name;
        Source source;
    } known[] = {
        { "sessiontime", Source::SessionTime },
        { "sessiontick", Source::SessionTick },
        { "sessionnum", Source::Zero },
        { "sessionstate", Source::SessionState },
        { "isontrack", Source::IsOnTrack },
        { "isontrackcar", Source::IsOnTrack },
        { "playercarinpitstall", Source::InPitStall },
        { "onpitroad", Source::OnPitRoad },
        { "lap", Source::Lap },
        { "lapcompleted", Source::LapCompleted },
        { "lapdist", Source::LapDist },
        { "lapdistpct", Source::LapDistPct },
        { "laplastlaptime", Source::LastLapTime },
        { "lapcurrentlaptime", Source::CurrentLapTime },
        { "speed", Source::Speed },
        { "fuellevel", Source::FuelLevel },
        { "energybatterytomgu_klap", Source::LapEnergy },
        { "energymgu_klapdeploypct", Source::LapEnergy },
        { "replayplayspeed", Source::Zero },
        { "playercaridx", Source::Zero },
    };
    for (const auto &k : known) {
        if (lowerName == QLatin1String(k.name))
            return k.source;
    }
    return Source::Synthetic;
}

// Copies bytes because an offset need not be aligned for T. T also sets how many bytes are
// written, so it must match the width of the stored type.
template <typename T> void put(char *record, int offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

// The element index affects synthetic signals alone; an array fed from the session state repeats
// one value in all its elements.
double valueOf(const Slot &slot, const BenchTick &t, int element)
{
    switch (slot.source) {
    case Source::SessionTime:
        return t.sessionTime;
    case Source::SessionTick:
        return t.sessionTick;
    case Source::Zero:
        return 0;
    case Source::SessionState:
        return 4; // racing
    case Source::IsOnTrack:
        return t.isOnTrack;
    case Source::InPitStall:
        return t.inPitStall;
    case Source::OnPitRoad:
        return t.onPitRoad;
    case Source::Lap:
        return t.lap;
    case Source::LapCompleted:
        return t.lapCompleted;
    case Source::LapDist:
        return t.lapDist;
    case Source::LapDistPct:
        return t.lapDistPct;
    case Source::LastLapTime:
        return t.lapLastLapTime;
    case Source::CurrentLapTime:
        return t.lapCurrentLapTime;
    case Source::Speed:
        return t.speed;
    case Source::FuelLevel:
        return t.fuelLevel;
    case Source::LapEnergy:
        return t.lapCurrentLapTime * 1000.0;
    case Source::Synthetic:
        break;
    }
    // Depends on nothing but the slot, the session time and the element, so a rerun gives the same
    // signal. Elements of an array lie one radian apart.
    const double x = std::sin(slot.phase + slot.rate * t.sessionTime + element);
    switch (slot.type) {
    case 1:
        // True for roughly 44 % of a sine period.
        return x > 0.2;
    case 2:
        return std::floor(5.0 + 5.0 * x);
    case 3:
        // Keeps the low eight bits of the whole seconds: 300 s gives 44.
        return double(std::int64_t(t.sessionTime) & 0xff);
    default:
        // Stays between 10 and 90, which also fits the single byte of type 0.
        return 50.0 + 40.0 * x;
    }
}

void fill(char *record, const Slot &slot, const BenchTick &t)
{
    for (int e = 0; e < slot.count; ++e) {
        const double v = valueOf(slot, t, e);
        const int offset = slot.offset + e * IbtTest::IbtWriter::elementWidth(slot.type);
        switch (slot.type) {
        case 0:
        case 1:
            put(record, offset, std::int8_t(v));
            break;
        case 4:
            put(record, offset, float(v));
            break;
        case 5:
            put(record, offset, v);
            break;
        default:
            put(record, offset, std::int32_t(v));
            break;
        }
    }
}

} // namespace

bool writeIbtBenchFile(
    const QString &path, const QVector<BenchVariable> &variables, double minutes, qint64 *records)
{
    IbtTest::IbtWriter writer;
    QVector<Slot> plan;
    for (const BenchVariable &v : variables) {
        const int index = writer.addVariable(v.name, v.type, v.count, v.unit);
        Slot slot;
        slot.source = sourceOf(v.name.toLower());
        slot.type = v.type;
        slot.offset = writer.variableOffset(index);
        // Type 0 gets its first byte alone; the rest of the field keeps the zeros of the block.
        slot.count = v.type == 0 ? 1 : v.count;
        slot.phase = index * 0.61;
        // Spreads the rates from 0.05 to 0.518 rad/s; index 40 gives 40 % 37 = 3 and so 0.089.
        slot.rate = 0.05 + 0.013 * (index % 37);
        plan.append(slot);
    }
    writer.setSessionInfo(benchSessionDescription());

    BenchSession session(minutes);
    IbtTest::IbtImage image = writer.image();
    // No record was ever added to the writer, so the counts and the end time come from the session
    // and must be set before the image is written.
    image.subHeader.sessionRecordCount = session.records();
    image.header.varBuf[0].tickCount = session.records();
    image.subHeader.sessionEndTime = session.records() / double(BenchSession::TicksPerSecond);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(image.bytes()) < 0)
        return false;

    // Records go out in blocks of about 1 MiB.
    const int length = writer.recordLength();
    // A record length of 5000 bytes gives 209 records per block. The lower bound of one keeps the
    // loop moving when a record is longer than 1 MiB.
    const int perBlock = qMax(1, (1 << 20) / length);
    QByteArray block;
    for (int r = 0; r < session.records();) {
        const int n = qMin(perBlock, session.records() - r);
        // Resizes the block, so the last one may be shorter, and clears bytes that no slot writes.
        block.fill('\0', n * length);
        for (int k = 0; k < n; ++k, ++r) {
            // Advances the session, so it is called exactly once per record, before the slots are
            // filled.
            const BenchTick &t = session.next();
            char *record = block.data() + k * length;
            for (const Slot &slot : plan)
                fill(record, slot, t);
        }
        // A short write counts as a failure too.
        if (file.write(block) != block.size())
            return false;
    }
    *records = session.records();
    return true;
}
