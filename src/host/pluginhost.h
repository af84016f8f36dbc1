#pragma once

#include "sdk/plugininterfaceimport.h"

#include <QPluginLoader>
#include <QString>

// Loads one import plug-in file the way the host application does: by metadata, then by a
// cast of its instance to the import interface.
class PluginHost
{
public:
    explicit PluginHost(const QString &pluginFile);

    // False with errorString() set when the file is missing, is no Qt plug-in, carries another
    // interface identifier or its instance is not an import plug-in.
    bool load();
    QString errorString() const { return m_error; }
    Lapvane::SDK::PluginInterfaceImport *plugin() const { return m_plugin; }

private:
    QString m_file;
    QPluginLoader m_loader;
    QString m_error;
    Lapvane::SDK::PluginInterfaceImport *m_plugin = nullptr;
};
