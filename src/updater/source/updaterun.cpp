#include "updaterun.h"

#include "downloadname.h"
#include "freshfile.h"
#include "process.h"
#include "systempaths.h"
#include "updatechecker.h"
#include "updatefailure.h"

namespace {

const char *const metadataPath = "download/metadata/latest.json";
const char *const versionFileFromExecutableDir = "./../etc/etc/version.json";
const char *const volumePath = "/Volumes/Lapvane";

void printLine(std::ostream &out, const std::string &text)
{
    // Flushed at once so the user sees progress before a long transfer.
    out << text << std::endl;
}

// Deletes the download of a failed run unless it is to be kept; when that fails, the run ends
// with message and the deletion's own failure.
void cleanUpAfterFailure(const std::string &message, const FreshFile &image, const Options &options)
{
    if (options.noCleanup)
        return;
    try {
        image.remove();
    } catch (const UpdateFailure &failure) {
        throw UpdateFailure(message + "\n" + failure.what());
    }
}

// Ends the run with message, deleting the download first unless it is to be kept.
[[noreturn]] void failAfterCleanup(
    const std::string &message, const FreshFile &image, const Options &options)
{
    cleanUpAfterFailure(message, image, options);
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
    // Held, and locked against other runs in the same folder, until the run ends.
    const FreshFile image(imagePath);
    try {
        downloadToFile(settings.baseUrl + path, image, settings.transfer);
    } catch (const UpdateFailure &failure) {
        // An error page is no part of an image, whatever else failed; the failure keeps its
        // kind and text.
        if (failure.fromErrorResponse())
            cleanUpAfterFailure(failure.what(), image, options);
        throw;
    }
    printLine(out, "Download complete");
    printLine(out, "File is saved to " + tempDir);

    // hdiutil gets the path, so it must still name the complete download of this run.
    if (!image.isStillAtPath())
        throw UpdateFailure(
            "The image file " + imagePath + " was replaced or removed during the download");
    ToolResult attach = runTool("hdiutil", { "attach", pathArgument(imagePath) });
    if (!attach.succeeded())
        failAfterCleanup(attach.describe("hdiutil"), image, options);
    ToolResult open = runTool("open", { volumePath });
    if (!open.succeeded())
        failAfterCleanup(open.describe("open"), image, options);
    if (!options.noCleanup)
        image.remove();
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
    TransferSettings metadataTransfer = settings.transfer;
    metadataTransfer.timeout = settings.metadataTimeout;
    checker.setTransferSettings(metadataTransfer);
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
