#include "updaterun.h"

#include "downloadname.h"
#include "process.h"
#include "systempaths.h"
#include "updatechecker.h"
#include "updatefailure.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const char *const metadataPath = "download/metadata/latest.json";
const char *const versionFileFromExecutableDir = "./../etc/etc/version.json";
const char *const volumePath = "/Volumes/Lapvane";

void printLine(std::ostream &out, const std::string &text)
{
    // Flushed at once so the user sees progress before a long transfer.
    out << text << std::endl;
}

void removeFile(const std::string &path)
{
    if (::unlink(path.c_str()) != 0)
        throw UpdateFailure("Failed to remove file " + path + ": " + std::strerror(errno));
}

// Deletes the download of a failed run unless it is to be kept; when that fails, the run ends
// with message and the deletion's own failure.
void cleanUpAfterFailure(
    const std::string &message, const std::string &imagePath, const Options &options)
{
    if (options.noCleanup)
        return;
    try {
        removeFile(imagePath);
    } catch (const UpdateFailure &failure) {
        throw UpdateFailure(message + "\n" + failure.what());
    }
}

// Ends the run with message, deleting the download first unless it is to be kept.
[[noreturn]] void failAfterCleanup(
    const std::string &message, const std::string &imagePath, const Options &options)
{
    cleanUpAfterFailure(message, imagePath, options);
    throw UpdateFailure(message);
}

int runUpdateMode(UpdateChecker &checker, const Options &options, const UpdaterSettings &settings,
    std::ostream &out)
{
    // The check's result does not matter: the published image is fetched either way.
    checker.checkForUpdates();
    std::shared_ptr<VersionInfo> remote = checker.remoteVersionInfo();
    const std::string path = remote ? remote->platformUrl(settings.platformName) : std::string();
    if (path.empty()) {
        printLine(out, "Remote version for current platform not found");
        return 1;
    }
    const std::string fileName = downloadFileName(path);
    printLine(out, "Downloading a new version from " + settings.baseUrl + path + "...");
    const std::string tempDir = temporaryDirectory();
    const std::string imagePath = normalizedPath(tempDir + "/" + fileName);
    try {
        downloadToFile(settings.baseUrl + path, imagePath, settings.transfer);
    } catch (const UpdateFailure &failure) {
        // An error page is no part of an image, whatever else failed; the failure keeps its
        // kind and text.
        if (failure.fromErrorResponse())
            cleanUpAfterFailure(failure.what(), imagePath, options);
        throw;
    }
    printLine(out, "Download complete");
    printLine(out, "File is saved to " + tempDir);

    ToolResult attach = runTool("hdiutil", { "attach", pathArgument(imagePath) });
    if (!attach.succeeded())
        failAfterCleanup(attach.describe("hdiutil"), imagePath, options);
    ToolResult open = runTool("open", { volumePath });
    if (!open.succeeded())
        failAfterCleanup(open.describe("open"), imagePath, options);
    if (!options.noCleanup)
        removeFile(imagePath);
    return 0;
}

} // namespace

std::string currentPlatformName()
{
#ifdef _WIN32
    return "win";
#else
    return "mac";
#endif
}

std::string localVersionFilePath(const std::string &executableDir)
{
    return (executableDir == "/" ? std::string() : executableDir) + "/"
        + versionFileFromExecutableDir;
}

int runUpdater(const Options &options, const UpdaterSettings &settings, std::ostream &out)
{
    const std::string executable = executablePath();
    printLine(out, executable);

    UpdateChecker checker;
    checker.setTransferSettings(settings.transfer);
    checker.setRemoteVersionUrl(settings.baseUrl + metadataPath);
    checker.setLocalVersionUrl(localVersionFilePath(directoryOf(executable)));

    const std::string mode = options.mode.value_or("update");
    if (mode == "check") {
        checker.checkForUpdates();
        printLine(out, checker.message());
        return 0;
    }
    if (mode == "update")
        return runUpdateMode(checker, options, settings, out);
    return 0;
}
