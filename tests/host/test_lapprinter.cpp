// The host's JSON output checked as text: QJsonDocument reads -0.0 back as 0, so only the text
// shows whether a sign was kept.
#include "host/lapprinter.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <limits>

using Lapvane::SDK::Lap;

namespace {

// The output with each line break and its indentation as one blank.
QString flat(const QByteArray &json)
{
    return QString::fromUtf8(json).simplified();
}

} // namespace

// -0.0 is written as -0.0 in samples and values, every other number as before; texts that read
// like it, also after a double quote, stay texts.
TEST(LapJson, NegativeZeroKeepsItsSign)
{
    auto lap = QSharedPointer<Lap>::create();
    Lapvane::SDK::Sample sample;
    for (const double x :
        { -0.0, 0.0, -1.5, 0.1, 1e300, std::numeric_limits<double>::quiet_NaN() }) {
        sample.setValue("x", x, "m");
        lap->addSample(sample);
    }
    lap->setValue("Zero", -0.0, "m");
    lap->setValue("FloatZero", QVariant(-0.0f), "");
    lap->setValue("PlusZero", 0.0, "");
    lap->setValue("Text", QStringLiteral("-0.0"), "");
    lap->setValue("Quoted", QStringLiteral("say \"-0.0"), "");
    lap->calculatedValues.setValue("Calculated", -0.0, "");

    const QByteArray withSamples = lapJson({ lap }, true);
    const QByteArray withoutSamples = lapJson({ lap }, false);
    for (const QByteArray &json : { withSamples, withoutSamples }) {
        QJsonParseError error;
        QJsonDocument::fromJson(json, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    }

    const struct
    {
        const QByteArray &json;
        const char *text;
    } expected[] = {
        { withSamples, R"("samples": [ -0.0, 0, -1.5, 0.1, 1e+300, null ])" },
        { withSamples, R"("Zero": { "unit": "m", "value": -0.0 })" },
        { withSamples, R"("FloatZero": { "unit": "", "value": -0.0 })" },
        { withSamples, R"("PlusZero": { "unit": "", "value": 0 })" },
        { withSamples, R"("Text": { "unit": "", "value": "-0.0" })" },
        { withSamples, R"("Quoted": { "unit": "", "value": "say \"-0.0" })" },
        { withSamples, R"("Calculated": { "unit": "", "value": -0.0 })" },
        { withoutSamples, R"("Zero": { "unit": "m", "value": -0.0 })" },
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.text);
        EXPECT_TRUE(flat(e.json).contains(QString::fromUtf8(e.text))) << e.json.toStdString();
    }
}
