// A minimal import plug-in: reports two messages and returns one lap with two samples.
#include "sdk/plugininterfaceimport.h"

#include <QObject>

class TestPluginImport : public QObject, public Lapvane::SDK::PluginInterfaceImport
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TEST_PLUGIN_IID)
    Q_INTERFACES(Lapvane::SDK::PluginInterfaceImport)
public:
    QString pluginName() const override { return QStringLiteral("Test import plugin"); }
    QString sourceName() const override { return QStringLiteral("Test"); }
    QString pluginVersion() const override { return QStringLiteral("1"); }
    QStringList availableImportFormats() const override
    {
        return { QStringLiteral("Test (*.t)"), QStringLiteral("Other (*.o)") };
    }
    QVector<QSharedPointer<Lapvane::SDK::Lap>> import(
        const QString &fileName, const QString &format, const QMap<QString, QVariant> &) override
    {
        message("Importing " + fileName, 0);
        message("Format " + format, -2);
        auto lap = QSharedPointer<Lapvane::SDK::Lap>::create();
        Lapvane::SDK::Sample sample;
        sample.setValue("speed", 0.1, "m/s");
        lap->addSample(sample);
        sample.setValue("speed", 1.0 / 3.0, "m/s");
        lap->addSample(sample);
        lap->setLapTime(QTime(0, 1, 4, 3));
        lap->setLapInSession(1);
        lap->setTrackName("Test track");
        lap->setValue("Fuel", 12.5, "l");
        return { lap };
    }
};

#include "testplugin.moc"
