// Details of the recording that a finished lap carries: weekend, player's car, driver and
// session rows with their conversions, and the session identifier.
#include "plugins/ibt/irtelemetryreader.h"

#include <gtest/gtest.h>

#include <QColor>

using Lapvane::SDK::Lap;
using Lapvane::SDK::Session;

namespace {

// Shared by the first two tests. Car 2 is the player and has a full driver row, while car 5 has
// only a name and a car, which shows what happens to missing keys. Some entries are there to
// collide or be dropped: "Team" appears in the aero section and again as the driver's TeamName,
// "Empty" has no text after its colon, and both aero sections are present at once.
const char *const FullDescription = R"(---
WeekendInfo:
 TrackDisplayName: Made-up Park
 TrackDisplayShortName: Made-up
 TrackConfigName: Long
 TrackCity: Springfield
 TrackCountry: Nowhere
 TrackNumTurns: 14
 TrackSkies: Partly Cloudy
 Official: 0
 Category: Road
 TrackLength: 3.70 km
 TrackSurfaceTemp: 31.2 C
 TrackAirTemp: 25.56 C
 TrackNorthOffset: 4.5631 rad
 SessionID: 1234
 SubSessionID: 5678
 SimMode: full
 WeekendOptions:
  WeatherTemp: 24.00 C
SessionInfo:
 Sessions:
 - SessionNum: 0
   SessionType: Practice
 - SessionNum: 1
   SessionType: Lone Qualify
CarSetup:
 TiresAero:
  AeroCalculator:
   FrontRhAtSpeed: 40.6 mm
   DownforceBalance: 43.50%
   Empty: 
   Team: Aero Team
  AeroBalanceCalc:
   Other: 1 x
 Chassis:
  Rear:
   FuelLevel: 18.0 L
DriverInfo:
 DriverCarIdx: 2
 DriverCarFuelKgPerLtr: 0.75
 DriverCarFuelMaxLtr: 110.0
 DriverCarMaxFuelPct: 1.000
 Drivers:
 - CarIdx: 2
   UserName: Player One
   AbbrevName: One, P
   Initials: PO
   UserID: 4242
   TeamName: Team One
   CarScreenName: Roadster 2000
   CarPath: roadster2000
   CarID: 77
   CarClassID: 12
   CarClassShortName: RS
   IRating: 1350
   LicString: A 3.41
   LicColor: 0xff0000
   ClubName: Somewhere
   DivisionName: Division 3
 - CarIdx: 5
   UserName: Other Driver
   CarScreenName: Roadster 2000
...
)";

// Holds a reader and the lap it fills. Both members are open, so a test can change the reader's
// state after construction and before of() fills the lap.
struct Details
{
    // With the default of -1 no "sessionnum" value is stored at all, which is a different case
    // from storing session 0.
    explicit Details(const QByteArray &text, int sessionNum = -1)
    {
        reader.setYaml(text.constData());
        // Has to run before the next check: myCarIdx() is -1 in a new reader and gets its value
        // from the car list.
        reader.updateCarList();
        if (sessionNum >= 0 && reader.myCarIdx() >= 0)
            reader.sample(reader.myCarIdx())
                .setValue(QStringLiteral("sessionnum"), QVariant(sessionNum), QString());
    }
    // Fills the one member lap and returns a reference to it, valid as long as this object. A
    // second call would write over the same lap and could leave rows of the first car in place, so
    // the tests call it once per object and use a separate Lap for another car.
    Lap &of(int carIdx)
    {
        reader.getSessionInfo(carIdx, &lap);
        return lap;
    }

    iRTelemetryReader reader;
    Lap lap;
};

// Checks presence, type, value and unit of one row. The type is compared on its own because
// QVariant can treat an int and a double of the same value as equal.
void expectValue(const Lap &lap, const char *name, const QVariant &variant, const char *unit)
{
    SCOPED_TRACE(name);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next row.
    ASSERT_TRUE(lap.containsValue(QLatin1String(name)));
    const Lapvane::SDK::Value v = lap.DynamicData::value(QLatin1String(name));
    EXPECT_EQ(v.userType(), variant.userType());
    EXPECT_EQ(QVariant(v), variant);
    EXPECT_EQ(v.unit(), QLatin1String(unit));
}

// The player's car gets rows from each section: weekend, setup, fuel, driver and session. Session
// number 0 selects the row with SessionNum 0, hence Practice.
TEST(SessionDetails, PlayersLapFromOneDescription)
{
    Details d(FullDescription, 0);
    const Lap &lap = d.of(2);
    EXPECT_EQ(lap.carId(), QStringLiteral("2"));
    EXPECT_EQ(lap.trackName(), QStringLiteral("Made-up Park"));
    EXPECT_EQ(lap.trackConfig(), QStringLiteral("Long"));
    EXPECT_EQ(lap.driverName(), QStringLiteral("Player One"));
    EXPECT_EQ(lap.carName(), QStringLiteral("Roadster 2000"));
    // The lap's own team and class fields stay empty even though the description has both texts;
    // they arrive as the values "Team" and "Class" checked below.
    EXPECT_TRUE(lap.teamName().isEmpty());
    EXPECT_TRUE(lap.className().isEmpty());
    EXPECT_EQ(lap.session(), Session::Practice);
    // The two numbers are joined as text, "1234" and "5678" to "12345678", and filled up with
    // zeros on the left to the 32 digits of a UUID. The next check reads the same joined text as a
    // decimal number.
    EXPECT_EQ(lap.sessionId(), QUuid(QStringLiteral("00000000-0000-0000-0000-000012345678")));
    EXPECT_EQ(d.reader.curSessionId, 12345678u);

    // These rows stay text even where they look like numbers, such as "14" or "1350". Setup values
    // are split at the space, so "40.6 mm" becomes "40.6" with the unit mm, while "43.50%" has no
    // space and keeps its percent sign in the text.
    const struct
    {
        const char *name;
        const char *text;
    } texts[] = {
        { "Track short name", "Made-up" },
        { "Track city", "Springfield" },
        { "Track country", "Nowhere" },
        { "Track turns", "14" },
        { "Skies", "Partly Cloudy" },
        { "Official", "0" },
        { "Category", "Road" },
        { "Driver abbreviation", "One, P" },
        { "iRating", "1350" },
        { "License", "A 3.41" },
        { "Driver initials", "PO" },
        { "iRacing UserID", "4242" },
        { "iRacing car path", "roadster2000" },
        { "iRacing car class ID", "12" },
        { "iRacing car ID", "77" },
        { "Class", "RS" },
        { "Club", "Somewhere" },
        { "Division", "Division 3" },
        { "Session name", "Practice" },
        { "Preferred fuel unit", "volume" },
        { "FrontRhAtSpeed", "40.6" },
        { "DownforceBalance", "43.50%" },
    };
    // The name is wrapped in a QByteArray because == on two plain char pointers would compare
    // addresses instead of text.
    for (const auto &t : texts)
        expectValue(lap, t.name, QVariant(QString::fromUtf8(t.text)),
            QByteArray(t.name) == "FrontRhAtSpeed" ? "mm" : "");
    // The driver row replaces the aero value of the same name.
    expectValue(lap, "Team", QVariant(QStringLiteral("Team One")), "");

    // These rows are converted to double, and the second word of the text becomes the unit.
    // YawOffset is the exception: "4.5631 rad" is stored with an empty unit.
    expectValue(lap, "Track length", QVariant(3.7), "km");
    expectValue(lap, "Track surface temperature", QVariant(31.2), "C");
    expectValue(lap, "Air temperature", QVariant(25.56), "C");
    expectValue(lap, "Weekend temperature", QVariant(24.0), "C");
    expectValue(lap, "YawOffset", QVariant(4.5631), "");
    expectValue(lap, "Maximum fuel level", QVariant(110.0), "l");
    expectValue(lap, "Maximum fuel percent", QVariant(1.0), "pu");
    expectValue(lap, "Kg per fuel litre", QVariant(0.75), "");
    // 110.0 litres at 0.75 kg per litre give 82.5 kg.
    expectValue(lap, "Maximum fuel weight", QVariant(82.5), "kg");
    // The text 0xff0000 is stored as a QColor, not as a string.
    expectValue(lap, "Licence color", QVariant(QColor(Qt::red)), "");
    // A setup key without text gives no row at all, unlike an empty session type, which is stored
    // as an empty text.
    EXPECT_FALSE(lap.containsValue(QStringLiteral("Empty")));
    EXPECT_FALSE(lap.containsValue(QStringLiteral("Other"))); // AeroCalculator wins
}

// Car 5 is in the car list but is not the player's. Weekend, driver and session rows apply to it,
// whereas fuel limits and setup describe the player's car and must not appear on its lap.
TEST(SessionDetails, OtherCarGetsNoPlayerRows)
{
    Details d(FullDescription, 1);
    const Lap &lap = d.of(5);
    EXPECT_EQ(lap.carId(), QStringLiteral("5"));
    EXPECT_EQ(lap.driverName(), QStringLiteral("Other Driver"));
    EXPECT_EQ(lap.session(), Session::Qualify); // the player's session number, "Lone Qualify"
    // The row exists although car 5 has no TeamName. It cannot come from the aero section, because
    // FrontRhAtSpeed from that section is absent below.
    EXPECT_TRUE(lap.containsValue(QStringLiteral("Team")));
    EXPECT_TRUE(lap.containsValue(QStringLiteral("Track length")));
    for (const char *name : { "Maximum fuel level", "Maximum fuel percent", "Kg per fuel litre",
             "Maximum fuel weight", "Preferred fuel unit", "FrontRhAtSpeed" })
        EXPECT_FALSE(lap.containsValue(QLatin1String(name))) << name;

    // A fresh lap is needed here, since the one inside d already has a "Team" row from car 5.
    Lap unknown;
    d.reader.getSessionInfo(9, &unknown); // no entry in the car list
    EXPECT_TRUE(unknown.driverName().isEmpty());
    EXPECT_FALSE(unknown.containsValue(QStringLiteral("Team")));
}

// The first word is the number and the second the unit; extra spaces and further words are
// ignored, so "1.5 km extra" gives 1.5 and km. Text that is no number, an empty text and a missing
// key all still produce a row, with 0.0 and no unit.
TEST(SessionDetails, NumberConversions)
{
    const struct
    {
        const char *text; // as it stands after "TrackLength: "; null: key missing
        double number;
        const char *unit;
        // Empty in each case, because YawOffset drops its unit whatever the text says.
        const char *yawUnit;
    } cases[] = {
        { "3.70 km", 3.7, "km", "" },
        { "  25.56   C  ", 25.56, "C", "" },
        { "1.5 km extra", 1.5, "km", "" },
        { "fast", 0.0, "", "" },
        { "", 0.0, "", "" },
        { nullptr, 0.0, "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        QByteArray text = "---\nWeekendInfo:\n";
        if (c.text) {
            text += " TrackLength: " + QByteArray(c.text) + "\n";
            text += " TrackNorthOffset: " + QByteArray(c.text) + "\n";
        }
        // Keeps a key in the weekend section when both tested keys are left out. Without the
        // section the rows would not be stored at all, as the last test here shows.
        text += " Category: Road\n...\n";
        Details d(text);
        // There is no DriverInfo, so no player's car is known, yet the weekend rows are still
        // filled in.
        const Lap &lap = d.of(0);
        expectValue(lap, "Track length", QVariant(c.number), c.unit);
        expectValue(lap, "YawOffset", QVariant(c.number), c.yawUnit);
    }
}

// The density decides whether the two weight rows exist, and the unit of the setup's fuel level
// decides the preferred unit. That unit counts only when the text has exactly two words: "25.0"
// and "25.0 kg x" store nothing, although the weekend conversions ignore a third word. Only an
// exact "kg" means weight; "KG" falls to volume like "L".
TEST(SessionDetails, FuelRows)
{
    const struct
    {
        const char *what;
        const char *density;
        const char *fuelLevel;
        // Tells whether both rows that depend on the density are expected. A density of 0 and a
        // missing one suppress them, but "nan" does not.
        bool densityRows;
        const char *fuelUnit; // null: not stored
    } cases[] = {
        { "litres", "0.75", "18.0 L", true, "volume" },
        { "kilograms", "0.75", "25.0 kg", true, "weight" },
        { "unit compared exactly", "0.75", "25.0 KG", true, "volume" },
        { "no unit", "0.75", "25.0", true, nullptr },
        { "three words", "0.75", "25.0 kg x", true, nullptr },
        { "zero density", "0", "", false, nullptr },
        { "no density", nullptr, "", false, nullptr },
        { "not a number passes", "nan", "", true, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text = "---\nCarSetup:\n Chassis:\n  Rear:\n   FuelLevel: "
            + QByteArray(c.fuelLevel) + "\nDriverInfo:\n DriverCarIdx: 0\n";
        if (c.density)
            text += " DriverCarFuelKgPerLtr: " + QByteArray(c.density) + "\n";
        // The maximum level is litres times the percent value. That key is left out here and
        // counts as 0, so 20.0 litres give 0.0, and the row is stored all the same.
        text += " DriverCarFuelMaxLtr: 20.0\n...\n";
        Details d(text);
        const Lap &lap = d.of(0);
        expectValue(lap, "Maximum fuel level", QVariant(0.0), "l"); // no max percent
        EXPECT_EQ(lap.containsValue(QStringLiteral("Kg per fuel litre")), c.densityRows);
        EXPECT_EQ(lap.containsValue(QStringLiteral("Maximum fuel weight")), c.densityRows);
        if (c.fuelUnit)
            expectValue(lap, "Preferred fuel unit", QVariant(QLatin1String(c.fuelUnit)), "");
        else
            EXPECT_FALSE(lap.containsValue(QStringLiteral("Preferred fuel unit")));
    }
}

// AeroBalanceCalc is read only when AeroCalculator is missing, and its "1 x" is split into the
// text "1" and the unit x. Colour text that cannot be read must end as an invalid QColor and not
// as black.
TEST(SessionDetails, AeroSectionAndLicenceColour)
{
    const struct
    {
        const char *what;
        // Inserted directly below TiresAero, so its lines must bring their own indentation and
        // line ends.
        const char *setup;
        const char *licColor;
        QColor colour;
    } cases[] = {
        { "balance calculator when there is no calculator", "  AeroBalanceCalc:\n   Other: 1 x\n",
            "0xff0000", QColor(Qt::red) },
        { "empty colour", "  AeroBalanceCalc:\n   Other: 1 x\n", "", QColor() },
        { "no colour name", "  AeroBalanceCalc:\n   Other: 1 x\n", "reddish", QColor() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray text = "---\nCarSetup:\n TiresAero:\n" + QByteArray(c.setup)
            + "DriverInfo:\n DriverCarIdx: 0\n Drivers:\n - CarIdx: 0\n   LicColor: "
            + QByteArray(c.licColor) + "\n...\n";
        Details d(text);
        const Lap &lap = d.of(0);
        expectValue(lap, "Other", QVariant(QStringLiteral("1")), "x");
        // value<QColor>() also gives an invalid colour when the row is missing, so the two invalid
        // cases do not tell a missing row from a stored invalid colour.
        const QColor colour
            = lap.DynamicData::value(QStringLiteral("Licence color")).value<QColor>();
        EXPECT_EQ(colour.isValid(), c.colour.isValid());
        EXPECT_EQ(colour, c.colour);
    }
}

// Type names are matched exactly, including case: "race" and "Lone qualify" are Undefined. Offline
// testing is accepted in two spellings.
TEST(SessionDetails, SessionTypes)
{
    const struct
    {
        const char *text;
        Session session;
    } cases[] = {
        { "Race", Session::Race },
        { "Offline testing", Session::OfflineTesting },
        { "Offline Testing", Session::OfflineTesting },
        { "Qualify", Session::Qualify },
        { "Lone Qualify", Session::Qualify },
        { "Practice", Session::Practice },
        { "Warmup", Session::Warmup },
        { "race", Session::Undefined },
        { "Lone qualify", Session::Undefined },
        { "Open Qualify", Session::Undefined },
        { "", Session::Undefined },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray text = "---\nDriverInfo:\n DriverCarIdx: 0\nSessionInfo:\n Sessions:\n"
                                " - SessionNum: 0\n   SessionType: "
            + QByteArray(c.text) + "\n...\n";
        Details d(text); // no "sessionnum" value: session 0
        const Lap &lap = d.of(0);
        EXPECT_EQ(lap.session(), c.session);
        // The name row keeps the text as it stands, even when the type is Undefined or the text is
        // empty.
        expectValue(lap, "Session name", QVariant(QLatin1String(c.text)), "");
    }

    // Without a player's car the session number is read from car 0's sample.
    iRTelemetryReader reader;
    reader.setYaml("---\nSessionInfo:\n Sessions:\n - SessionNum: 0\n   SessionType: Practice\n"
                   " - SessionNum: 1\n   SessionType: Race\n...\n");
    // Written directly to the sample, because Details stores a session number only when there is a
    // player's car.
    reader.sample(0).setValue(QStringLiteral("sessionnum"), QVariant(1), QString());
    Lap lap;
    // Car 3 has no entry in any car list, but the session is still found: number 1 from car 0's
    // sample selects Race.
    reader.getSessionInfo(3, &lap);
    EXPECT_EQ(lap.session(), Session::Race);
}

// The third case joins to 17 digits, so 15 zeros go in front to fill the UUID. The fourth has 20
// digits and is larger than a quint64 can hold: the number becomes 0, while the UUID, built from
// the text, keeps all the digits. Missing keys give 0 and a null UUID.
TEST(SessionDetails, SessionIdentifiers)
{
    const struct
    {
        const char *session;
        const char *subSession;
        quint64 number;
        const char *uuid;
    } cases[] = {
        { "1234", "5678", 12345678u, "00000000-0000-0000-0000-000012345678" },
        { "0", "0", 0u, "00000000-0000-0000-0000-000000000000" },
        { "292615200", "81394102", 29261520081394102u, "00000000-0000-0002-9261-520081394102" },
        { "99999999999", "999999999", 0u, "00000000-0000-9999-9999-999999999999" },
        { nullptr, nullptr, 0u, "00000000-0000-0000-0000-000000000000" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uuid);
        QByteArray text = "---\nWeekendInfo:\n";
        if (c.session)
            text += " SessionID: " + QByteArray(c.session)
                + "\n SubSessionID: " + QByteArray(c.subSession) + "\n";
        text += " Category: Road\n...\n";
        Details d(text);
        // A value other than 0 shows that an expected 0 was really written and not just left from
        // construction.
        d.reader.curSessionId = 77;
        const Lap &lap = d.of(0);
        EXPECT_EQ(d.reader.curSessionId, c.number);
        EXPECT_EQ(lap.sessionId(), QUuid(QLatin1String(c.uuid)));
    }
    // Empty text and text that is not hexadecimal both give a null UUID.
    EXPECT_TRUE(iRTelemetryReader::sessionId(QString()).isNull());
    EXPECT_TRUE(iRTelemetryReader::sessionId(QStringLiteral("not hex")).isNull());

    // No weekend section: identifiers and track untouched.
    Details none("---\nDriverInfo:\n DriverCarIdx: 0\n...\n");
    none.reader.curSessionId = 77;
    const Lap &lap = none.of(0);
    EXPECT_EQ(none.reader.curSessionId, 77u);
    EXPECT_TRUE(lap.sessionId().isNull());
    EXPECT_FALSE(lap.containsValue(QStringLiteral("Track length")));
}

} // namespace
