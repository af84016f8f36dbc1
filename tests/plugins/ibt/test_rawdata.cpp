// Decoding of records into the player's sample.
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"
#include "plugins/ibt/irtelemetryreader.h"

#include <gtest/gtest.h>

#include <cstring>

using IbtTest::IbtImage;
using IbtTest::IbtWriter;
using Lapvane::SDK::Sample;

namespace {

// Feeds hand-built record images straight into the telemetry reader and checks the values, types
// and units that land in the player's sample. Decoded does the set-up in the order a tick needs:
// session description, car list, disk mode, start of the tick, then the raw record. Several tests
// alter the image's header or descriptors after the writer has laid it out, to get descriptors the
// writer would not produce by itself. Tests over more than one record repeat the start of the tick
// before each record.
const int kChar = int(IbtVarType::Char);
const int kBool = int(IbtVarType::Bool);
const int kInt = int(IbtVarType::Int);
const int kBitField = int(IbtVarType::BitField);
const int kFloat = int(IbtVarType::Float);
const int kDouble = int(IbtVarType::Double);

// A reader whose player's car is `carIdx`, fed with one record of the image.
struct Decoded
{
    explicit Decoded(const IbtImage &image, int record = 0, const QByteArray &carIdx = "0")
    {
        // The description names the player's car, so it has to be set before the car list is
        // updated; the record is then decoded into that car's sample.
        reader.setYaml(IbtTest::sessionDescription(carIdx).constData());
        reader.updateCarList();
        reader.setDiskLoading(true);
        reader.prepareTick();
        // Records lie back to back, bufLen bytes each. Record 0 is found even when a test has
        // changed bufLen.
        reader.getRawData(&image.header, image.descriptors.constData(),
            image.records.constData() + record * image.header.bufLen);
    }
    const Sample &sample(int car = 0) { return reader.sample(car); }

    iRTelemetryReader reader;
};

TEST(RawData, EachTypeDecodesToItsVariant)
{
    IbtWriter w;
    const int c = w.addVariable("Gear", kChar, 1, "");
    const int b = w.addVariable("OnPitRoad", kBool, 1, "");
    const int i = w.addVariable("Lap", kInt, 1, "");
    const int f = w.addVariable("EngineWarnings", kBitField, 1, "irsdk_EngineWarnings");
    const int fl = w.addVariable("Speed", kFloat, 1, "m/s");
    const int d = w.addVariable("SessionTime", kDouble, 1, "s");
    w.addRecord();
    w.setValue(0, c, -1);
    // Written as a raw byte, since the point is a true value other than 1.
    w.setBytes(0, w.variableOffset(b), QByteArray(1, '\x02'));
    w.setValue(0, i, 123456);
    // Little-endian bytes of 0x80000001. With the top bit set, the value is negative when read as
    // an int.
    w.setBytes(0, w.variableOffset(f), QByteArray("\x01\x00\x00\x80", 4));
    w.setValue(0, fl, 0.1);
    w.setValue(0, d, 0.1);

    Decoded r(w.image());
    const Sample &s = r.sample();
    EXPECT_EQ(s.value("gear").type(), QVariant::Int);
    EXPECT_EQ(s.value("gear").toInt(), -1);
    EXPECT_EQ(s.value("onpitroad").type(), QVariant::Bool);
    EXPECT_TRUE(s.value("onpitroad").toBool()); // any non-zero byte is true
    EXPECT_EQ(s.value("lap").toInt(), 123456);
    EXPECT_EQ(s.value("enginewarnings").toInt(), int(0x80000001)); // all 32 bits, not split
    EXPECT_EQ(s.value("enginewarnings").unit(), QStringLiteral("irsdk_EngineWarnings"));
    // QVariant::Type has no entry for float, hence the comparison as plain ints.
    EXPECT_EQ(int(s.value("speed").type()), int(QMetaType::Float));
    EXPECT_EQ(s.value("speed").toDouble(), double(0.1f)); // widened, not the nearest double
    EXPECT_EQ(s.value("speed").unit(), QStringLiteral("m/s"));
    EXPECT_EQ(s.value("sessiontime").type(), QVariant::Double);
    EXPECT_EQ(s.value("sessiontime").toDouble(), 0.1);
    // One value per variable: decoding adds nothing of its own to the sample.
    EXPECT_EQ(s.values.size(), 6);
}

TEST(RawData, ArraysKeepTheirLastElementAndCharReadsOneByte)
{
    IbtWriter w;
    // This single byte puts the floats at offset 1 and the last int at 1 + 256 + 32 = 289, so
    // reading them through an aligned pointer would be undefined.
    const int pad = w.addVariable("Pad", kBool, 1); // everything after it is unaligned
    const int arr = w.addVariable("CarIdxLapDistPct", kFloat, 64, "%");
    const int chars = w.addVariable("Name", kChar, 32);
    const int after = w.addVariable("After", kInt, 1);
    w.addRecord();
    // Element k holds k + 0.5, so a result of 63.5 can come only from index 63.
    for (int k = 0; k < 64; ++k)
        w.setValue(0, arr, k + 0.5, k);
    // The literal is split because b and c are hex digits and would be taken into the \xff escape.
    // The first byte alone must decode, as a signed char, to -1.
    w.setBytes(0, w.variableOffset(chars),
        QByteArray("\xff"
                   "bc",
            3));
    w.setValue(0, after, 77);
    ASSERT_EQ(w.variableOffset(arr), 1);
    ASSERT_EQ(w.recordLength(), 1 + 64 * 4 + 32 + 4);
    Q_UNUSED(pad);

    Decoded r(w.image());
    EXPECT_EQ(r.sample().value("caridxlapdistpct").toDouble(), 63.5);
    EXPECT_EQ(r.sample().value("caridxlapdistpct").unit(), QStringLiteral("%"));
    EXPECT_EQ(r.sample().value("name").toInt(), -1);
    EXPECT_EQ(r.sample().value("after").toInt(), 77);
}

TEST(RawData, NamesAreLowerCasedUtf8AndTheLaterDuplicateWins)
{
    IbtWriter w;
    const int first = w.addVariable("Speed", kFloat, 1, "m/s");
    const int second = w.addVariable("SPEED", kInt, 1, "km/h");
    const int umlaut
        = w.addVariable(QString::fromUtf8("Ölstand"), kInt, 1, QString::fromUtf8("°C"));
    w.addRecord();
    w.setValue(0, first, 1.5);
    w.setValue(0, second, 9);
    w.setValue(0, umlaut, 3);

    Decoded r(w.image());
    // Both spellings stay in the list, so its indices keep matching the descriptors. The sample
    // has a single "speed" key, which ends up with the later variable's value, type and unit.
    EXPECT_EQ(
        r.reader.varNames, (QVector<QString> { "speed", "speed", QString::fromUtf8("ölstand") }));
    // Units keep their case, unlike names.
    EXPECT_EQ(r.reader.varUnits, (QVector<QString> { "m/s", "km/h", QString::fromUtf8("°C") }));
    EXPECT_EQ(r.sample().value("speed").toInt(), 9);
    EXPECT_EQ(r.sample().value("speed").unit(), QStringLiteral("km/h"));
    EXPECT_EQ(r.sample().value(QString::fromUtf8("ölstand")).toInt(), 3);
}

TEST(RawData, TextFieldsWithoutNulEndAtTheirField)
{
    IbtWriter w;
    w.addVariable("x", kInt);
    w.addRecord();
    IbtImage image = w.image();
    // No NUL is left in either field, so the reader has to stop at the field's 32 bytes instead of
    // searching on into what follows.
    std::memset(image.descriptors[0].name, 'N', sizeof image.descriptors[0].name);
    std::memset(image.descriptors[0].unit, 'u', sizeof image.descriptors[0].unit);
    Decoded r(image);
    EXPECT_EQ(r.reader.varNames.value(0), QString(32, 'n'));
    EXPECT_EQ(r.reader.varUnits.value(0), QString(32, 'u'));
}

TEST(RawData, DescriptorsOutsideTheRecordOrOfUnknownTypeAreSkipped)
{
    struct Case
    {
        const char *what;
        int type;
        int offset; // relative to the variable's own offset
        int count;
        bool decoded;
    };
    // "Before" takes bytes 0 to 3, the probe starts at 4 and bufLen is 12. Two ints end at 4 + 8 =
    // 12 and fit; three would end at 16. The huge count of doubles needs 0x7fffffff * 8 bytes,
    // which wraps to -8 in 32 bits and would seem to fit, so the range has to be worked out in a
    // wider type. A char reads one byte whatever its count.
    const Case cases[] = {
        { "in range", kDouble, 0, 1, true },
        { "negative offset", kInt, -1000, 1, false },
        { "offset past the end", kInt, 8, 1, false },
        { "two ints fill the room exactly", kInt, 0, 2, true },
        { "a third int lies past the end", kInt, 0, 3, false },
        { "count reaching 2^31 elements", kDouble, 0, 0x7fffffff, false },
        { "count zero", kInt, 0, 0, false },
        { "negative count", kInt, 0, -4, false },
        { "char ignores a huge count", kChar, 0, 0x7fffffff, true },
        { "type 6", 6, 0, 1, false },
        { "type -1", -1, 0, 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        IbtWriter w;
        w.addVariable("Before", kInt);
        const int var = w.addVariable("Probe", kDouble); // 8 bytes of room
        w.addVariable("Last", kInt);
        w.addRecord();
        w.setValue(0, 0, 11);
        w.setValue(0, 2, 22);
        IbtImage image = w.image();
        image.descriptors[var].type = c.type;
        image.descriptors[var].offset += c.offset;
        image.descriptors[var].count = c.count;
        // Only the length in the header shrinks; the bytes of "Last" are still in the image, so a
        // reader ignoring bufLen would find 22 there.
        image.header.bufLen = w.variableOffset(var) + 8; // "Last" is now outside too

        Decoded r(image);
        EXPECT_EQ(r.sample().containsValue("probe"), c.decoded);
        EXPECT_EQ(r.sample().value("before").toInt(), 11);
        EXPECT_FALSE(r.sample().containsValue("last"));
        // Skipped descriptors keep their place in the name list, so an index means the same
        // variable in both.
        EXPECT_EQ(r.reader.varNames.size(), 3);
    }
}

TEST(RawData, OnlyThePlayersSampleReceivesValues)
{
    IbtWriter w;
    const int v = w.addVariable("Lap", kInt);
    w.addRecord();
    w.setValue(0, v, 4);

    Decoded r(w.image(), 0, "5");
    for (int car = 0; car < 64; ++car)
        EXPECT_EQ(r.sample(car).isEmpty(), car != 5) << car;

    // 64 is one past the last car, as indices run from 0 to 63.
    const char *const noPlayer[] = { "abc", "64", "-3", "" };
    for (const char *idx : noPlayer) {
        SCOPED_TRACE(idx);
        Decoded none(w.image(), 0, idx);
        EXPECT_EQ(none.reader.myCarIdx(), -1);
        // The names are read even when there is no player's car to receive the values.
        EXPECT_EQ(none.reader.varNames, QVector<QString> { "lap" });
        for (int car = 0; car < 64; ++car)
            EXPECT_TRUE(none.sample(car).isEmpty());
    }
}

// The lap cutter writes "fulltelemetry" (int 1, no unit) into the player's sample after the
// record is decoded; a file variable of that name must still arrive with its own value, type
// and unit every tick, also when it is an int like the cutter's own value.
TEST(RawData, AValueTheLapCutterReplacedIsDecodedAfreshOnTheNextRecord)
{
    // The int case matters because type alone cannot show that the stored value is no longer the
    // decoder's own. Reusing it in place would leave the cutter's missing unit behind.
    const struct
    {
        const char *what;
        int type;
        QVariant::Type variant;
        // One value per record. The halves are exact in binary, so they can be compared for
        // equality.
        double values[3];
    } cases[] = {
        { "int variable, the cutter's own type", kInt, QVariant::Int, { 7, 8, 9 } },
        { "double variable", kDouble, QVariant::Double, { 7.5, 8.5, 9.5 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        IbtWriter w;
        const int flag = w.addVariable("FullTelemetry", c.type, 1, "flag");
        const int pct = w.addVariable("LapDistPct", kFloat, 1, "%");
        for (const double v : c.values) {
            const int r = w.addRecord();
            w.setValue(r, flag, v);
            w.setValue(r, pct, 0.5);
        }
        const IbtImage image = w.image();

        iRTelemetryReader reader;
        reader.setYaml(IbtTest::sessionDescription("0").constData());
        reader.updateCarList();
        reader.setDiskLoading(true);
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            reader.prepareTick();
            reader.getRawData(&image.header, image.descriptors.constData(),
                image.records.constData() + r * image.header.bufLen);
            // Taken before processData(), which puts the cutter's value under the same name.
            const Lapvane::SDK::Value decoded = reader.sample(0).value("fulltelemetry");
            EXPECT_EQ(decoded.type(), c.variant);
            EXPECT_EQ(decoded.toDouble(), c.values[r]);
            EXPECT_EQ(decoded.unit(), QStringLiteral("flag"));
            reader.processData();
            const Lapvane::SDK::Value cutters = reader.sample(0).value("fulltelemetry");
            // Confirms that the replacement took place. Without it, the next round would not test
            // decoding over a foreign value.
            ASSERT_EQ(cutters, QVariant(1));
            ASSERT_EQ(cutters.unit(), QString());
        }
    }
}

TEST(RawData, NamesAreTakenFromTheFirstRecordOnly)
{
    IbtWriter w;
    const int v = w.addVariable("Lap", kInt, 1, "");
    w.addRecord();
    w.addRecord();
    // Only the second record gets 2, so reading that value later shows that the reader moved on to
    // it.
    w.setValue(1, v, 2);
    IbtImage image = w.image();

    Decoded r(image);
    // Six bytes include the NUL, so the descriptor now reads "Other". The second record must still
    // be stored as "lap", from the name kept since the first.
    std::memcpy(image.descriptors[0].name, "Other", 6);
    r.reader.prepareTick();
    EXPECT_TRUE(r.sample().isEmpty()); // the tick start empties the sample
    r.reader.getRawData(&image.header, image.descriptors.constData(),
        image.records.constData() + image.header.bufLen);
    EXPECT_EQ(r.reader.varNames, QVector<QString> { "lap" });
    EXPECT_EQ(r.sample().value("lap").toInt(), 2);
    // A single entry shows that the value was not also stored under the new name.
    EXPECT_EQ(r.sample().values.size(), 1);
}

} // namespace
