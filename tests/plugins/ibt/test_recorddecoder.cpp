// The player's sample is refilled in place from record to record. Whatever was done to its
// entries between two records (names added or removed, values replaced, the map copied or
// emptied), the next record leaves it holding exactly what a fresh reader decodes from that
// record: the same names, variant types, values and units.
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"
#include "plugins/ibt/irtelemetryreader.h"

#include <gtest/gtest.h>

#include <functional>

using IbtTest::IbtImage;
using IbtTest::IbtWriter;
using Lapvane::SDK::Sample;
using Lapvane::SDK::Value;

namespace {

IbtImage twoRecords()
{
    IbtWriter w;
    const int gear = w.addVariable("Gear", int(IbtVarType::Char), 1, "");
    const int pit = w.addVariable("OnPitRoad", int(IbtVarType::Bool), 1, "");
    const int lap = w.addVariable("Lap", int(IbtVarType::Int), 1, "");
    const int speed = w.addVariable("Speed", int(IbtVarType::Float), 1, "m/s");
    const int time = w.addVariable("SessionTime", int(IbtVarType::Double), 1, "s");
    const int shock = w.addVariable("Shock", int(IbtVarType::Float), 3, "m");
    for (int r = 0; r < 2; ++r) {
        w.addRecord();
        w.setValue(r, gear, 3 + r);
        w.setValue(r, pit, r);
        w.setValue(r, lap, 10 + r);
        w.setValue(r, speed, 41.5 + r);
        w.setValue(r, time, 100.25 + r);
        w.setValue(r, shock, 0.01 * (r + 1), 2);
    }
    return w.image();
}

void decode(iRTelemetryReader &reader, const IbtImage &image, int record)
{
    reader.prepareTick();
    reader.getRawData(&image.header, image.descriptors.constData(),
        image.records.constData() + record * image.header.bufLen);
}

void start(iRTelemetryReader &reader)
{
    reader.setYaml(IbtTest::sessionDescription("0").constData());
    reader.updateCarList();
    reader.setDiskLoading(true);
}

void expectSameSample(const Sample &got, const Sample &expected)
{
    ASSERT_EQ(got.values.keys(), expected.values.keys());
    for (auto it = expected.values.constBegin(); it != expected.values.constEnd(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        const Value &value = got.values.value(it.key());
        EXPECT_EQ(value.userType(), it.value().userType());
        EXPECT_EQ(value.isNull(), it.value().isNull());
        EXPECT_EQ(value, static_cast<const QVariant &>(it.value()));
        EXPECT_EQ(value.unit(), it.value().unit());
    }
}

} // namespace

TEST(RecordDecoder, NextRecordRefillsTheSampleWhateverHappenedToIt)
{
    Sample kept; // holds a copy for the case that shares the map
    const struct
    {
        const char *what;
        std::function<void(Sample &)> change;
    } cases[] = {
        { "nothing", [](Sample &) {} },
        { "a name added", [](Sample &s) { s.setValue("extra", QVariant(1), "x"); } },
        { "a name added before all others", [](Sample &s) { s.setValue("Aaa", QVariant(1), ""); } },
        { "a decoded name removed", [](Sample &s) { s.removeValue("lap"); } },
        { "removed and another added",
            [](Sample &s) {
                s.removeValue("speed");
                s.setValue("spee", QVariant(2.0), "m/s");
            } },
        { "a value replaced by text", [](Sample &s) { s.setValue("gear", QVariant("N"), "txt"); } },
        { "a value replaced by a null of its type",
            [](Sample &s) { s.setValue("sessiontime", QVariant(QVariant::Double), "s"); } },
        { "emptied", [](Sample &s) { s.clear(); } },
        { "copied", [&kept](Sample &s) { kept = s; } },
    };
    const IbtImage image = twoRecords();
    iRTelemetryReader fresh;
    start(fresh);
    decode(fresh, image, 1);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        iRTelemetryReader reader;
        start(reader);
        decode(reader, image, 0);
        c.change(reader.sample(0));
        decode(reader, image, 1);
        expectSameSample(reader.sample(0), fresh.sample(0));
        // And once more after the lap cutter has had the tick.
        reader.processData();
        decode(reader, image, 1);
        expectSameSample(reader.sample(0), fresh.sample(0));
    }
}
