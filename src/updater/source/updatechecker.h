#pragma once

#include "httpclient.h"
#include "versioninfo.h"

#include <memory>
#include <string>

// Compares the published version (remote metadata) with the installed one (local version file).
// Records handed out stay valid after the checker replaces them.
class UpdateChecker
{
public:
    virtual ~UpdateChecker() = default;

    virtual void setRemoteVersionUrl(const std::string &url) { m_remoteVersionUrl = url; }
    virtual void setLocalVersionUrl(const std::string &path) { m_localVersionUrl = path; }
    // Absent until a fetch of the remote metadata has succeeded.
    virtual std::shared_ptr<VersionInfo> remoteVersionInfo() { return m_remote; }
    // Absent until getLocalVersionInfo() has run.
    virtual std::shared_ptr<VersionInfo> localVersionInfo() { return m_local; }
    // The result text of the last checkForUpdates(); empty before the first.
    virtual std::string message() const { return m_message; }
    // Fetches and loads the remote metadata; throws the failure of a step. A record whose JSON
    // failed to load still replaces the earlier one.
    virtual std::shared_ptr<VersionInfo> getRemoteVersionInfo();
    // Reads and loads the local version file into a new record; throws the failure of a step.
    virtual std::shared_ptr<VersionInfo> getLocalVersionInfo();
    // True when the published version is newer; every failure of a step becomes the message
    // "Can't determine the installed version" and false.
    virtual bool checkForUpdates();

    // Time limits of the metadata fetch (the run bounds it in all).
    void setTransferSettings(const TransferSettings &settings) { m_transferSettings = settings; }

private:
    std::shared_ptr<VersionInfo> m_remote;
    std::shared_ptr<VersionInfo> m_local;
    std::string m_message;
    std::string m_remoteVersionUrl;
    std::string m_localVersionUrl;
    TransferSettings m_transferSettings;
};

// The whole file at path as UTF-8 text; throws UpdateFailure when it cannot be read, begins with a
// UTF-16 or UTF-32 byte-order mark, or is not valid UTF-8. A UTF-8 mark stays in the text.
std::string readUtf8File(const std::string &path);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(const std::string &text);
