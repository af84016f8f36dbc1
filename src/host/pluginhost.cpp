#include "host/pluginhost.h"

#include <QFileInfo>
#include <QJsonObject>

// The loader searches its library paths for a relative name; a path given on the command line
// means that file, so it is made absolute first.
PluginHost::PluginHost(const QString &pluginFile)
    : m_file(pluginFile)
    , m_loader(QFileInfo(pluginFile).absoluteFilePath())
{ }

bool PluginHost::load()
{
    const QFileInfo info(m_file);
    if (!info.exists()) {
        m_error = QStringLiteral("no such file");
        return false;
    }
    const QJsonObject metaData = m_loader.metaData();
    if (metaData.isEmpty()) {
        m_error = QStringLiteral("not a Qt plug-in (%1)").arg(m_loader.errorString());
        return false;
    }
    const QString iid = metaData.value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(PluginInterfaceImport_iid)) {
        m_error = QStringLiteral("carries interface identifier \"%1\", expected \"%2\"")
                      .arg(iid, QLatin1String(PluginInterfaceImport_iid));
        return false;
    }
    QObject *instance = m_loader.instance();
    if (!instance) {
        m_error = QStringLiteral("cannot be loaded (%1)").arg(m_loader.errorString());
        return false;
    }
    m_plugin = qobject_cast<Lapvane::SDK::PluginInterfaceImport *>(instance);
    if (!m_plugin) {
        m_error = QStringLiteral("its instance is not an import plug-in");
        return false;
    }
    return true;
}
