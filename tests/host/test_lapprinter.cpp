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

// A channel of one sample.
QSharedPointer<Lapvane::SDK::Channel> channel(const QString &unit, double sample)
{
    auto channel = QSharedPointer<Lapvane::SDK::Channel>::create();
    channel->setUnit(unit);
    channel->samples = { sample };
    return channel;
}

} // namespace

// -0.0 is written as -0.0 in samples and values, every other number as QJsonDocument writes it;
// texts that read like it, also after a double quote and with runs of '-' after it, stay texts.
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
    // Names, units and quoted texts that end in "-0.0" and each run of '-' from 0 to 3 * runs - 1,
    // the longest ones in the quoted texts. The names sort first among the values.
    const int runs = 40;
    QString runTexts;
    for (int k = 0; k < runs; ++k) {
        const QString name = QStringLiteral("-0.0") + QString(k, '-');
        const QString unit = QStringLiteral("-0.0") + QString(runs + k, '-');
        const QString text = QStringLiteral("say \"-0.0") + QString(2 * runs + k, '-');
        lap->setValue(name, text, unit);
        runTexts += QStringLiteral(R"("%1": { "unit": "%2", "value": "%3" }, )")
                        .arg(name, unit, QString(text).replace('"', QStringLiteral("\\\"")));
    }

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
        QString text;
    } expected[] = {
        { withSamples, R"("samples": [ -0.0, 0, -1.5, 0.1, 1e+300, null ])" },
        { withSamples, R"("Zero": { "unit": "m", "value": -0.0 })" },
        { withSamples, R"("FloatZero": { "unit": "", "value": -0.0 })" },
        { withSamples, R"("PlusZero": { "unit": "", "value": 0 })" },
        { withSamples, R"("Text": { "unit": "", "value": "-0.0" })" },
        { withSamples, R"("Quoted": { "unit": "", "value": "say \"-0.0" })" },
        { withSamples, R"("Calculated": { "unit": "", "value": -0.0 })" },
        { withSamples, R"("values": { )" + runTexts + R"("FloatZero": )" },
        { withoutSamples, R"("Zero": { "unit": "m", "value": -0.0 })" },
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.text.toStdString());
        EXPECT_TRUE(flat(e.json).contains(e.text)) << e.json.toStdString();
    }
}

// Wherever in a lap a text reads like -0.0, alone or after a double quote, it stays a text next
// to a -0.0 sample.
TEST(LapJson, TextsLikeNegativeZeroStayTextsInEveryPlace)
{
    const struct
    {
        const char *place;
        void (*put)(Lap &lap);
        const char *text;
    } cases[] = {
        { "header text", [](Lap &lap) { lap.setTrackName("-0.0"); }, R"("trackName": "-0.0")" },
        { "value name", [](Lap &lap) { lap.setValue("-0.0", 1, ""); },
            R"("-0.0": { "unit": "", "value": 1 })" },
        { "value unit", [](Lap &lap) { lap.setValue("V", 1, "say \"-0.0"); },
            R"("V": { "unit": "say \"-0.0", "value": 1 })" },
        { "calculated value", [](Lap &lap) { lap.calculatedValues.setValue("C", "-0.0", ""); },
            R"("C": { "unit": "", "value": "-0.0" })" },
        { "channel name", [](Lap &lap) { lap.addChannel(channel("m", 1.0), "-0.0"); },
            R"("-0.0": { "length": 1, "samples": [ 1 ], "unit": "m" })" },
        { "channel unit", [](Lap &lap) { lap.addChannel(channel("-0.0", 1.0), "y"); },
            R"("y": { "length": 1, "samples": [ 1 ], "unit": "-0.0" })" },
        { "calculated channel",
            [](Lap &lap) { lap.addCalculatedChannel(channel("say \"-0.0", 1.0), "-0.0"); },
            R"("-0.0": { "length": 1, "samples": [ 1 ], "unit": "say \"-0.0" })" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        auto lap = QSharedPointer<Lap>::create();
        lap->addChannel(channel("m", -0.0), "x");
        c.put(*lap);
        const QString json = flat(lapJson({ lap }, true));
        EXPECT_TRUE(json.contains(QString::fromUtf8(c.text))) << json.toStdString();
        EXPECT_TRUE(json.contains(R"("x": { "length": 1, "samples": [ -0.0 ], "unit": "m" })"))
            << json.toStdString();
    }
}
