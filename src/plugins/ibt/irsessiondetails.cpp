/*
 * Copies the parsed session description into a lap's named values. The reader is itself the
 * description tree, so getSessionInfo looks up the weekend, driver and session branches on it and
 * passes each to a helper; a missing branch is skipped. processLap calls it before preprocessLap,
 * which needs the fuel density and track length stored here. It also refreshes curSessionId, which
 * isSessionRestarted compares with the previous id.
 */
#include "plugins/ibt/irtelemetryreader.h"

#include <QColor>
#include <QStringList>

#include <cmath>

using Lapvane::SDK::Lap;
using Lapvane::SDK::Session;

namespace {

// "3.70 km" -> 3.7 with unit "km"; a missing or empty text still stores 0.
void setNumber(Lap *lap, const QString &name, const QString &text, bool withUnit)
{
    // Keeping empty parts guarantees that part 0 exists: an empty text splits into one empty
    // string, which converts to 0.
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const QString unit = withUnit && parts.size() >= 2 ? parts.at(1) : QString();
    lap->setValue(name, QVariant(parts.at(0).toDouble()), unit);
}

// "40.6 mm" -> the text "40.6" with unit "mm"; an empty text stores nothing.
void setWord(Lap *lap, const QString &name, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The trimmed text is not empty, so there is at least one word. Words after the second are
    // dropped, and the first stays text, not a number.
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    lap->setValue(name, QVariant(words.at(0)), words.size() >= 2 ? words.at(1) : QString());
}

// "0xff0000" -> #ff0000; a text naming no colour stores an invalid colour.
void setColour(Lap *lap, const QString &name, QString text)
{
    QColor colour;
    // The replacement edits the string itself, which is why the text is taken by value.
    colour.setNamedColor(text.replace(QLatin1String("0x"), QLatin1String("#")));
    lap->setValue(name, QVariant(colour), QString());
}

void setText(Lap *lap, const QString &name, const QString &text)
{
    lap->setValue(name, QVariant(text), QString());
}

// One copy rule: the key to read in the description and the name to store it under in the lap.
struct TextRow
{
    const char *key;
    const char *name;
};

// There is no test for emptiness, unlike in setWord: every row is stored, even with an empty text.
void setTexts(Lap *lap, const TStringTree &node, const TextRow *rows, int count)
{
    for (int i = 0; i < count; ++i)
        setText(lap, QLatin1String(rows[i].name), node.value(QLatin1String(rows[i].key)));
}

} // namespace

Session iRTelemetryReader::sessionFromText(const QString &text)
{
    // Exact and case-sensitive. Real recordings also write "Offline Testing" and
    // "Lone Qualify". The CSV side file has a table of its own
    // (TextLogSideFile::sessionFromText) without those two: the texts of the two formats differ.
    static const struct
    {
        const char *text;
        Session session;
    } table[] = {
        { "Race", Session::Race },
        { "Offline testing", Session::OfflineTesting },
        { "Offline Testing", Session::OfflineTesting },
        { "Qualify", Session::Qualify },
        { "Lone Qualify", Session::Qualify },
        { "Practice", Session::Practice },
        { "Warmup", Session::Warmup },
    };
    for (const auto &row : table) {
        if (text == QLatin1String(row.text))
            return row.session;
    }
    // An unknown text is no error: processData asks again at a later tick while the car's type is
    // Undefined, and getSessionInfo leaves the lap's session as it was.
    return Session::Undefined;
}

// Pads the text on the left with zeros to 32 characters and adds the dashes of a UUID: "12345678"
// becomes 00000000-0000-0000-0000-000012345678. The positions count the dashes already inserted,
// so they must stay in ascending order.
QUuid iRTelemetryReader::sessionId(const QString &text)
{
    QString digits = QStringLiteral("%1").arg(text, 32, QLatin1Char('0'));
    for (int position : { 8, 13, 18, 23 })
        digits.insert(position, QLatin1Char('-'));
    return QUuid(digits);
}

void iRTelemetryReader::getSessionInfo(int carIdx, Lap *lap)
{
    lap->setCarId(QString::number(carIdx));

    if (const TStringTree *weekend = sub(QStringLiteral("WeekendInfo")))
        setWeekendInfo(*weekend, lap);

    if (const TStringTree *driverInfo = sub(QStringLiteral("DriverInfo"))) {
        if (carIdx == m_myCarIdx)
            setPlayerInfo(*driverInfo, lap);
        // The car index serves as the key below Drivers; without such an entry the lap gets no
        // driver or car name here.
        const TStringTree *entry
            = driverInfo->pathSub(QStringLiteral("Drivers/") + QString::number(carIdx));
        if (entry)
            setDriverInfo(*entry, lap);
    }

    // Without a player's car the session number comes from car 0's sample.
    const int sampleCar = m_myCarIdx >= 0 && m_myCarIdx < cars.size() ? m_myCarIdx : 0;
    // With no cars at all the session number falls back to 0.
    const int sessionNum = sampleCar < cars.size()
        ? cars[sampleCar].sample.value(QStringLiteral("sessionnum")).toInt()
        : 0;
    const QString type
        = pathValue(QStringLiteral("SessionInfo/Sessions/%1/SessionType").arg(sessionNum));
    // The raw text is kept even when sessionFromText does not know it.
    setText(lap, QStringLiteral("Session name"), type);
    const Session session = sessionFromText(type);
    if (session != Session::Undefined)
        lap->setSession(session);
}

void iRTelemetryReader::setWeekendInfo(const TStringTree &weekend, Lap *lap)
{
    lap->setTrackName(weekend.value(QStringLiteral("TrackDisplayName")));

    // The two ids are joined as text, not added: "12" and "345" give 12345. If the result is not a
    // decimal number that fits 64 bits, curSessionId becomes 0, while the lap's id is still built
    // from the text.
    const QString joined = weekend.value(QStringLiteral("SessionID"))
        + weekend.value(QStringLiteral("SubSessionID"));
    bool ok = false;
    const quint64 number = joined.toULongLong(&ok, 10);
    curSessionId = ok ? number : 0;
    lap->setSessionId(sessionId(joined));

    lap->setTrackConfig(weekend.value(QStringLiteral("TrackConfigName")));
    static const TextRow texts[] = {
        { "TrackDisplayShortName", "Track short name" },
        { "TrackCity", "Track city" },
        { "TrackCountry", "Track country" },
        { "TrackNumTurns", "Track turns" },
        { "TrackSkies", "Skies" },
        { "Official", "Official" },
        { "Category", "Category" },
    };
    setTexts(lap, weekend, texts, int(sizeof texts / sizeof texts[0]));
    // preprocessLap multiplies this number by 1000 to get metres and does not look at the unit.
    setNumber(
        lap, QStringLiteral("Track length"), weekend.value(QStringLiteral("TrackLength")), true);
    setNumber(lap, QStringLiteral("Track surface temperature"),
        weekend.value(QStringLiteral("TrackSurfaceTemp")), true);
    setNumber(lap, QStringLiteral("Air temperature"), weekend.value(QStringLiteral("TrackAirTemp")),
        true);
    setNumber(lap, QStringLiteral("Weekend temperature"),
        weekend.pathValue(QStringLiteral("WeekendOptions/WeatherTemp")), true);
    setNumber(
        lap, QStringLiteral("YawOffset"), weekend.value(QStringLiteral("TrackNorthOffset")), false);
}

void iRTelemetryReader::setPlayerInfo(const TStringTree &driverInfo, Lap *lap)
{
    const double maxLitres = driverInfo.value(QStringLiteral("DriverCarFuelMaxLtr")).toDouble();
    const double maxPercent = driverInfo.value(QStringLiteral("DriverCarMaxFuelPct")).toDouble();
    const double density = driverInfo.value(QStringLiteral("DriverCarFuelKgPerLtr")).toDouble();
    // The percentage is used as a fraction, hence its unit "pu": 100 l at 0.5 gives 50 l, and a
    // density of 0.75 then gives 37.5 kg.
    const double maxFuel = maxLitres * maxPercent;
    lap->setValue(QStringLiteral("Maximum fuel level"), QVariant(maxFuel), QStringLiteral("l"));
    lap->setValue(
        QStringLiteral("Maximum fuel percent"), QVariant(maxPercent), QStringLiteral("pu"));
    // A NaN density passes: only a density of (nearly) zero is left out.
    if (!(std::abs(density) <= 1e-12)) {
        // addFuelWeight looks this value up by exactly this name to turn fuel levels into
        // kilograms.
        lap->setValue(QStringLiteral("Kg per fuel litre"), QVariant(density), QString());
        lap->setValue(QStringLiteral("Maximum fuel weight"), QVariant(maxFuel * density),
            QStringLiteral("kg"));
    }

    const QString fuelLevel = pathValue(QStringLiteral("CarSetup/Chassis/Rear/FuelLevel"));
    if (!fuelLevel.isEmpty()) {
        const QStringList words
            = fuelLevel.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Only a number and a unit, such as "52.0 l", state a preference; any unit other than "kg"
        // counts as volume.
        if (words.size() == 2) {
            const bool weight = words.at(1) == QLatin1String("kg");
            setText(lap, QStringLiteral("Preferred fuel unit"),
                weight ? QStringLiteral("weight") : QStringLiteral("volume"));
        }
    }

    const TStringTree *aero = pathSub(QStringLiteral("CarSetup/TiresAero/AeroCalculator"));
    // The second name is tried only when the first branch is absent, so the two are never mixed.
    if (!aero)
        aero = pathSub(QStringLiteral("CarSetup/TiresAero/AeroBalanceCalc"));
    if (aero) {
        // The description's own keys become the value names, so a key equal to a name stored
        // earlier would replace that value.
        for (const QString &key : aero->valueKeys())
            setWord(lap, key, aero->value(key));
    }
}

// Runs for the player's car and other cars alike. Ids and the rating are stored as text, so a
// reader of these values has to convert them.
void iRTelemetryReader::setDriverInfo(const TStringTree &entry, Lap *lap)
{
    lap->setDriverName(entry.value(QStringLiteral("UserName")));
    lap->setCarName(entry.value(QStringLiteral("CarScreenName")));
    static const TextRow texts[] = {
        { "TeamName", "Team" },
        { "AbbrevName", "Driver abbreviation" },
        { "IRating", "iRating" },
        { "LicString", "License" },
        { "Initials", "Driver initials" },
        { "UserID", "iRacing UserID" },
        { "CarPath", "iRacing car path" },
        { "CarClassID", "iRacing car class ID" },
        { "CarID", "iRacing car ID" },
        { "CarClassShortName", "Class" },
        { "ClubName", "Club" },
        { "DivisionName", "Division" },
    };
    setTexts(lap, entry, texts, int(sizeof texts / sizeof texts[0]));
    setColour(lap, QStringLiteral("Licence color"), entry.value(QStringLiteral("LicColor")));
}
