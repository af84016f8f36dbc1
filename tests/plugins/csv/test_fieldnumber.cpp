// The field conversion gives exactly what QStringRef::toDouble() gives, for the forms it
// computes itself and for the ones it hands on.
#include "plugins/csv/fieldnumber.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>

#include <cmath>
#include <cstring>

namespace {

// Bit for bit, so -0.0 and 0.0 differ.
bool sameDouble(double a, double b)
{
    // Comparing bytes is stricter than == for the zeros, but also for NaN: two NaNs pass here only
    // when all their bits agree, so expectSame has its own rule for them.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSame(const QString &text)
{
    // A reference into a longer line, as the reader splits it.
    const QString line = QStringLiteral("x,") + text + QStringLiteral(",y");
    // Offset 2 skips "x,". The reference ends just before ",y", so a conversion that ran past its
    // field would meet a comma and differ. It points into line, which has to stay alive until both
    // conversions are done.
    const QStringRef field = line.midRef(2, text.size());
    const double expected = field.toDouble();
    const double got = fieldNumber(field);
    // Two NaNs count as equal whatever their sign or payload bits.
    EXPECT_TRUE(sameDouble(got, expected) || (std::isnan(got) && std::isnan(expected)))
        << qPrintable(text) << ": " << got << " instead of " << expected;
}

} // namespace

TEST(FieldNumber, FormsAcceptedAndHandedOn)
{
    const char *const forms[] = {
        // computed directly
        "0",
        "-0",
        "0.000",
        "-0.000",
        "7",
        "007",
        "-12.345",
        "100.000",
        "0.1",
        "0.3",
        "2.675",
        "1.0000001",
        "123456789012345",
        "-999999999999999",
        "0.000000000000001",
        "12345678.9012345",
        "4318.0",
        "83.4567",
        // handed on
        "",
        "-",
        ".",
        "-.",
        ".5",
        "5.",
        "-5.",
        "+1",
        "1e5",
        "1E-5",
        "1.5e300",
        "1e400",
        "-1e400",
        "1e-400",
        " 1",
        "1 ",
        " -2.5 ",
        "1,5",
        "1.2.3",
        "--1",
        "1-",
        "0x1A",
        "nan",
        "inf",
        "-inf",
        "NaN",
        "1234567890123456",
        "0.1234567890123456",
        "12345678901234567890.5",
        "99999999999999999999999",
        "1\xc2\xb2",
        "\xd9\xa3",
    };
    for (const char *form : forms) {
        SCOPED_TRACE(form);
        expectSame(QString::fromUtf8(form));
    }
}

TEST(FieldNumber, ExportedValuesOfEveryPrecision)
{
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    QRandomGenerator random(20261231);
    for (int i = 0; i < 200000; ++i) {
        // The upper bound is excluded: exponents run from -6 to 9, so values stay within half of
        // 1e9 either way.
        const double magnitude = std::pow(10.0, random.bounded(-6, 10));
        const double value = (random.generateDouble() - 0.5) * magnitude;
        const int decimals = random.bounded(0, 10);
        expectSame(QString::number(value, 'f', decimals));
        // One mismatch ends the test instead of printing up to 200000 of them.
        if (HasFailure())
            return;
    }
}

TEST(FieldNumber, DigitStringsUpToTheDirectLimit)
{
    QRandomGenerator random(7);
    for (int i = 0; i < 200000; ++i) {
        // Gives 1 to 16 digits, crossing from the 15-digit numbers listed above as computed
        // directly to the 16-digit ones handed on.
        const int digits = random.bounded(1, 17);
        QString text;
        for (int d = 0; d < digits; ++d)
            text += QChar('0' + random.bounded(0, 10));
        // Position 1 to digits - 1 leaves a digit on both sides of the point; a single digit has
        // no such position.
        if (digits > 1 && random.bounded(0, 2))
            text.insert(random.bounded(1, digits), QLatin1Char('.'));
        if (random.bounded(0, 2))
            text.prepend(QLatin1Char('-'));
        expectSame(text);
        if (HasFailure())
            return;
    }
}
