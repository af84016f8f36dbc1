/*
 * Checks the data types that samples are made of: Value, a variant with a unit; DynamicData, a set
 * of Values sorted by name; and the car fields and status texts. Sample combines the car fields
 * with the named values, so several tests reach CarInfo through it. The cases settle what callers
 * get for absent names, empty units and numbers outside the status range, and that a copied Sample
 * shares no visible state with its source.
 */
#include "sdk/carinfo.h"
#include "sdk/sample.h"

#include <gtest/gtest.h>

using namespace Lapvane::SDK;

TEST(Value, PrintAppendsUnitOnlyWhenPresent)
{
    Value withUnit(QVariant(12.5), "km/h");
    Value withoutUnit(QVariant(12.5), QString());
    EXPECT_EQ(withUnit.print(), "12.5 km/h");
    EXPECT_EQ(withoutUnit.print(), "12.5");
    // An invalid variant prints as empty text, with no stray blank for the missing unit.
    EXPECT_EQ(Value().print(), "");
}

TEST(Value, IsAVariant)
{
    Value value(QVariant(QStringLiteral("42")), "m");
    // Text converts as in any QVariant, so "42" reads as the integer 42.
    EXPECT_EQ(value.toInt(), 42);
    value.setUnit("s");
    EXPECT_EQ(value.unit(), "s");
    // Assigning a plain variant changes the variant only; assigning a Value copies both.
    value = QVariant(7.5);
    EXPECT_EQ(value.toDouble(), 7.5);
    EXPECT_EQ(value.unit(), "s");
    value = Value(QVariant(3), "m");
    EXPECT_EQ(value.toInt(), 3);
    EXPECT_EQ(value.unit(), "m");
    const Value empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(empty.unit().isEmpty());
}

TEST(DynamicData, AbsentNameReadsEmptyAndIsNotInserted)
{
    DynamicData data;
    // Reading must not create the entry, as the index operator of a non-const Qt map would.
    const Value value = data.value("missing");
    EXPECT_FALSE(value.isValid());
    EXPECT_TRUE(value.unit().isEmpty());
    EXPECT_FALSE(data.containsValue("missing"));
    EXPECT_TRUE(data.isEmpty());
}

TEST(DynamicData, NamesAreCaseSensitiveInOrdinalOrder)
{
    DynamicData data;
    data.setValue("a", QVariant(1), "");
    data.setValue("Z", QVariant(2), "");
    data.setValue("A", QVariant(3), "");
    // Order goes by character code: A is 65, Z is 90 and a is 97, so upper case precedes lower
    // case.
    EXPECT_EQ(data.valueNameList(), QStringList({ "A", "Z", "a" }));
}

TEST(DynamicData, SetValueReplacesVariantAndUnitInPlace)
{
    DynamicData data;
    data.setValue("speed", QVariant(1.0), "m/s");
    data.setValue("time", QVariant(2.0), "s");
    // The overload taking a Value replaces number and unit together; the size of 2 afterwards
    // shows that no second "speed" was added.
    data.setValue("speed", Value(QVariant(3.6), "km/h"));
    EXPECT_EQ(data.values.size(), 2);
    EXPECT_EQ(data.value("speed").toDouble(), 3.6);
    EXPECT_EQ(data.value("speed").unit(), "km/h");
    // An empty unit is stored as given and does not leave the old "km/h" in place.
    data.setValue("speed", QVariant(4.0), QString());
    EXPECT_TRUE(data.value("speed").unit().isEmpty());
}

TEST(DynamicData, RemovalsOfAbsentNamesAndOnEmptySets)
{
    DynamicData data;
    // Removing an absent name or clearing an empty set does nothing, and removing "y" later leaves
    // "x" untouched.
    data.removeValue("x");
    data.removeValues();
    data.clear();
    EXPECT_TRUE(data.isEmpty());
    data.setValue("x", QVariant(1), "");
    data.removeValue("y");
    EXPECT_EQ(data.valueNameList(), QStringList({ "x" }));
    data.clear();
    EXPECT_TRUE(data.isEmpty());
}

TEST(CarInfo, DefaultsAndCopies)
{
    Sample sample;
    for (const QString &text :
        { sample.carId(), sample.trackName(), sample.trackConfig(), sample.sourceName(),
            sample.carName(), sample.className(), sample.driverName(), sample.teamName() })
        EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(sample.status(), CarStatus::Undefined);
    EXPECT_TRUE(sample.detailedTelemetry());
    EXPECT_TRUE(sample.isEmpty());

    sample.setStatus(CarStatus::OnTrack);
    sample.setDriverName("Driver");
    // Copies only the CarInfo part of the sample; the named values are left behind.
    const CarInfo copy = sample;
    EXPECT_EQ(copy.status(), CarStatus::OnTrack);
    EXPECT_EQ(copy.driverName(), "Driver");
}

TEST(CarInfo, StatusTexts)
{
    const struct
    {
        // A plain int, cast at the call, lets the table begin at -1.
        int status;
        const char *text;
    } cases[] = { { -1, "Undefined" }, { 0, "Not connected" }, { 1, "Not in world" },
        { 2, "Waiting for start" }, { 3, "In pit stall" }, { 4, "In pitlane" }, { 5, "Out lap" },
        { 6, "Flying lap" }, { 7, "On track" }, { 8, "Off track" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(carStatusToString(CarStatus(c.status)), QString(c.text));
    }
    // Numbers on both sides of the range -1 to 8 give a null string, not the text "Undefined".
    EXPECT_TRUE(carStatusToString(CarStatus(9)).isNull());
    EXPECT_TRUE(carStatusToString(CarStatus(-2)).isNull());
}

TEST(Sample, CopiesAreIndependent)
{
    Sample original;
    original.setValue("speed", QVariant(10.0), "m/s");
    Sample copy = original;
    // Changes go in both directions: first the copy is edited and the original checked, then the
    // original loses its value and the copy is checked.
    copy.setValue("speed", QVariant(20.0), "m/s");
    copy.setValue("rpm", QVariant(3000), "");
    EXPECT_EQ(original.value("speed").toDouble(), 10.0);
    EXPECT_FALSE(original.containsValue("rpm"));
    original.removeValue("speed");
    EXPECT_EQ(copy.value("speed").toDouble(), 20.0);
}

TEST(Sample, MetaTypeNames)
{
    const int sampleType = qMetaTypeId<Sample>();
    // Has to come before the converter check, because asking for the vector's type id is what
    // registers its conversion to a sequential iterable.
    const int vectorType = qMetaTypeId<QVector<Sample>>();
    EXPECT_STREQ(QMetaType::typeName(sampleType), "Lapvane::SDK::Sample");
    EXPECT_STREQ(QMetaType::typeName(vectorType), "QVector<Lapvane::SDK::Sample>");
    EXPECT_TRUE(QMetaType::hasRegisteredConverterFunction(
        vectorType, qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>()));
}
