#pragma once

#include "httpclient.h"
#include "options.h"

#include <ostream>
#include <string>

// The built-in settings of a run.
struct UpdaterSettings
{
    std::string baseUrl; // ends in "/"; server paths are appended to it as they are
    std::string platformName;
    TransferSettings transfer; // the stall limits of both transfers
    // The metadata fetch's bound in seconds: a server trickling the version JSON must not hold
    // the run. The image has none, as a large image on a slow link is normal.
    long metadataTimeout = 60;
};

// The platform entry this build downloads: "win" on Windows, "mac" elsewhere (the server
// publishes images for those two only).
std::string currentPlatformName();

// The local version file for an updater whose executable lies in executableDir.
std::string localVersionFilePath(const std::string &executableDir);

// One run after the options were parsed and help was not asked for: prints the executable's
// path, then runs the mode. Writes the run's lines to out; returns the exit status (1 when the
// metadata gives no image for the platform); throws UpdateFailure for a failure that ends the run.
int runUpdater(const Options &options, const UpdaterSettings &settings, std::ostream &out);
