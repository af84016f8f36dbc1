// The updater run as a process: the test build, copied into a tree of its own per case, against
// the loopback server, with stand-in hdiutil and open first on PATH recording their calls.
#include "loopbackservertest.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const metadataRoute = "/download/metadata/latest.json";
const std::string newerMetadata = R"({"major":1,"minor":2,"micro":4,"platforms":)"
                                  R"({"mac":"download/mac/App.dmg","win":"download/win/App.exe"}})";
const std::string imageBody = "IMAGE-BYTES";

std::string metadataWithMac(const std::string &path)
{
    return R"({"major":1,"minor":2,"micro":4,"platforms":{"mac":")" + path + R"("}})";
}

// An entry someone left at the image's name before the run (the symbolic link has a row of its
// own, plantLink).
enum class Planted
{
    Nothing,
    Fifo,
    HardLink, // to the victim file outside the temporary directory
    ForeignFile, // a 0666 file of uid 65534 in a sticky temporary directory
    Leftover // the running user's own image of an earlier run
};

// What a stand-in tool does after recording its call.
enum class Tool
{
    Succeeds,
    Fails,
    Killed,
    Missing,
    RemovesImage
};

struct RunCase
{
    std::string name;
    std::vector<std::string> args;
    bool serverDown = false;
    std::optional<std::string> metadata = newerMetadata; // absent: 404
    std::optional<std::string> localVersion
        = std::string(R"({"major":1,"minor":2,"micro":3,"platforms":{}})");
    std::string imageRoute = "/download/mac/App.dmg";
    int imageStatus = 200;
    int imageStallSeconds = 0;
    Tool hdiutil = Tool::Succeeds;
    Tool open = Tool::Succeeds;
    std::string tmpSuffix;
    bool plantLink = false;
    std::string stdoutFile;
    // Expectations; {exe}, {base} and {tmp} stand for the case's own values.
    std::vector<std::string> out;
    std::string errHolds; // empty: nothing on standard error
    int status = 0;
    std::vector<std::string> filesLeft;
    std::vector<std::string> calls;
    bool imageRequested = false;
    // Changes to a route's answer after the case's own fields are applied; the path is the
    // route's own, for a redirect to itself.
    std::function<void(Route &, const std::string &path)> editMetadata;
    std::function<void(Route &, const std::string &path)> editImage;
    bool tmpIsFile = false; // TMPDIR names a regular file ({tmp}/plain) instead of a directory
    Planted planted = Planted::Nothing;
    // TMPDIR "." with the run in the temporary directory; {tmp} in a tool call stands for ".".
    bool relativeTmpdir = false;
    long peakLimitMib = 0; // when not 0, the run's peak resident memory stays below it
    long metadataTimeoutSeconds = 0; // when not 0, the metadata fetch's bound in all
};

std::ostream &operator<<(std::ostream &os, const RunCase &c)
{
    return os << c.name;
}

const std::string pathLine = "{exe}";
const std::string downloading = "Downloading a new version from {base}download/mac/App.dmg...";
// hdiutil's call with the image's permission bits and content.
const std::string hdiutilCall = "hdiutil|attach|{tmp}/App.dmg|600|" + imageBody;
const std::string openCall = "open|/Volumes/Lapvane";

RunCase checkCase(
    const std::string &name, std::vector<std::string> args, std::vector<std::string> out)
{
    RunCase c;
    c.name = name;
    c.args = std::move(args);
    c.out = std::move(out);
    return c;
}

// A complete update run with the default metadata, changed by each case.
RunCase updateCase(const std::string &name)
{
    RunCase c;
    c.name = name;
    c.out = { pathLine, downloading, "Download complete", "File is saved to {tmp}" };
    c.calls = { hdiutilCall, openCall };
    c.imageRequested = true;
    return c;
}

// A metadata fetch that fails, made by edit: check mode reports a failed check with status 0, and
// update mode (the row's name + "InUpdateMode") finds no image, status 1.
std::vector<RunCase> failedFetch(
    const std::string &name, std::function<void(Route &, const std::string &path)> edit)
{
    RunCase check
        = checkCase(name, { "-m", "check" }, { pathLine, "Can't determine the installed version" });
    check.editMetadata = std::move(edit);
    RunCase update = check;
    update.name = name + "InUpdateMode";
    update.args = {};
    update.out = { pathLine, "Remote version for current platform not found" };
    update.status = 1;
    return { check, update };
}

// An update run whose download fails with errHolds: nothing is attached.
RunCase failedDownload(const std::string &name, const std::string &errHolds)
{
    RunCase c = updateCase(name);
    c.out = { pathLine, downloading };
    c.errHolds = errHolds;
    c.status = 1;
    c.calls = {};
    return c;
}

// An update run refused before anything is downloaded.
RunCase rejectedName(const std::string &name, const std::string &macPath)
{
    RunCase c;
    c.name = name;
    c.metadata = metadataWithMac(macPath);
    c.out = { pathLine };
    c.errHolds = "is not a single path component";
    c.status = 1;
    return c;
}

std::vector<RunCase> runCases()
{
    std::vector<RunCase> cases;
    {
        RunCase c = checkCase("HelpAlone", { "--help" }, {});
        c.out = { "Updater run arguments:",
            "-f      --force Force downloading and installing update",
            "-m       --mode Mode (check/update)",
            "-t     --target Target path to unpack an updated version in update mode",
            "   --no-cleanup Do not delete temporary binary and downloaded archive in update mode",
            "-h       --help This help information." };
        cases.push_back(c);
    }
    {
        RunCase c = checkCase("HelpWithUnknownOption", { "-h", "--bogus" }, {});
        c.errHolds = "Unrecognized option --bogus";
        c.status = 1;
        cases.push_back(c);
    }
    cases.push_back(checkCase("CheckNamedInCapitals", { "--MODE", "check", "-f", "--target=/x" },
        { pathLine, "New version available: 1.2.4" }));
    {
        RunCase c = checkCase("CheckSameVersion", { "-mcheck" }, { pathLine, "No updates" });
        c.metadata = R"({"major":1,"minor":2,"micro":3,"platforms":{}})";
        cases.push_back(c);
    }
    cases.push_back(checkCase("CheckValueInCapitalsDoesNothing", { "-m", "CHECK" }, { pathLine }));
    cases.push_back(checkCase("EmptyModeDoesNothing", { "--mode=" }, { pathLine }));
    cases.push_back(checkCase("OtherModeDoesNothing", { "--mode", "install" }, { pathLine }));
    {
        RunCase c = checkCase("CheckWithServerDown", { "-m", "check" },
            { pathLine, "Can't determine the installed version" });
        c.serverDown = true;
        cases.push_back(c);
    }
    {
        RunCase c = checkCase("UpdateWithServerDown", {},
            { pathLine, "Remote version for current platform not found" });
        c.serverDown = true;
        c.status = 1;
        cases.push_back(c);
    }
    {
        RunCase c = checkCase("MetadataNamingOnlyWin", { "-m", "update" },
            { pathLine, "Remote version for current platform not found" });
        c.metadata
            = R"({"major":1,"minor":2,"micro":4,"platforms":{"win":"download/win/App.exe"}})";
        c.status = 1;
        cases.push_back(c);
    }
    {
        RunCase c = checkCase(
            "MetadataNotFound", {}, { pathLine, "Remote version for current platform not found" });
        c.metadata.reset();
        c.status = 1;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("MissingLocalFileStillDownloads");
        c.localVersion.reset();
        cases.push_back(c);
    }
    cases.push_back(updateCase("OlderRemoteStillDownloads"));
    {
        RunCase c = updateCase("EscapedSpaceInName");
        c.metadata = metadataWithMac("download/mac/App%20Setup.dmg");
        c.imageRoute = "/download/mac/App%20Setup.dmg";
        c.out[1] = "Downloading a new version from {base}download/mac/App%20Setup.dmg...";
        c.calls[0] = "hdiutil|attach|{tmp}/App Setup.dmg|600|" + imageBody;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("ShellCharactersReachHdiutilUnchanged");
        c.metadata = metadataWithMac("download/mac/Q%22uote$%60tick%3B.dmg");
        c.imageRoute = "/download/mac/Q%22uote$%60tick%3B.dmg";
        c.out[1] = "Downloading a new version from {base}download/mac/Q%22uote$%60tick%3B.dmg...";
        c.calls[0] = "hdiutil|attach|{tmp}/Q\"uote$`tick;.dmg|600|" + imageBody;
        cases.push_back(c);
    }
    cases.push_back(rejectedName("PathEndingInSlash", "download/mac/"));
    cases.push_back(rejectedName("NameDecodingToDotDot", "download/mac/%2E%2E"));
    cases.push_back(rejectedName("NameHoldingEncodedSlash", "download/mac/..%2F..%2Fevil.dmg"));
    {
        RunCase c = rejectedName("MalformedEscape", "download/mac/App%2.dmg");
        c.errHolds = "Malformed percent escape";
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("TmpdirEndingInSlash");
        c.tmpSuffix = "/";
        c.out[3] = "File is saved to {tmp}/";
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("NoCleanupKeepsImage");
        c.args = { "--no-cleanup" };
        c.filesLeft = { "App.dmg" };
        cases.push_back(c);
    }
    {
        RunCase c = failedDownload(
            "ImageNotFoundFailsAndIsDeleted", "HTTP request returned status code 404 (Not Found)");
        c.imageStatus = 404;
        cases.push_back(c);
    }
    {
        RunCase c = cases.back();
        c.name = "ImageNotFoundKeptWithNoCleanup";
        c.args = { "--no-cleanup" };
        c.filesLeft = { "App.dmg" };
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("HdiutilFailing");
        c.hdiutil = Tool::Fails;
        c.errHolds = "hdiutil exited with status 3";
        c.status = 1;
        c.calls = { hdiutilCall };
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("HdiutilKilled");
        c.hdiutil = Tool::Killed;
        c.errHolds = "hdiutil was terminated by signal 9";
        c.status = 1;
        c.calls = { hdiutilCall };
        c.args = { "--no-cleanup" };
        c.filesLeft = { "App.dmg" };
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("HdiutilMissing");
        c.hdiutil = Tool::Missing;
        c.errHolds = "Failed to start hdiutil";
        c.status = 1;
        c.calls = {};
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("OpenFailing");
        c.open = Tool::Fails;
        c.errHolds = "open exited with status 3";
        c.status = 1;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("ImageGoneBeforeCleanup");
        c.hdiutil = Tool::RemovesImage;
        c.errHolds = "Failed to remove file {tmp}/App.dmg: No such file or directory";
        c.status = 1;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("PlantedLinkRefused");
        c.plantLink = true;
        c.out = { pathLine, downloading };
        c.errHolds = "Failed to open file {tmp}/App.dmg for writing";
        c.status = 1;
        c.filesLeft = { "App.dmg" };
        c.calls = {};
        c.imageRequested = false;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("StalledDownloadTimesOut");
        c.imageStallSeconds = 30;
        c.out = { pathLine, downloading };
        c.errHolds = "Timeout was reached on handle 0x";
        c.status = 1;
        c.filesLeft = { "App.dmg" }; // a transfer failure keeps what arrived
        c.calls = {};
        cases.push_back(c);
    }
    // Whatever else sits at the image's name stays as it is, and nothing is downloaded into it.
    for (const auto &[name, planted] : { std::pair("PlantedFifoRefused", Planted::Fifo),
             std::pair("PlantedHardLinkRefused", Planted::HardLink),
             std::pair("ForeignFileInStickyFolderRefused", Planted::ForeignFile) }) {
        RunCase c = updateCase(name);
        c.planted = planted;
        c.out = { pathLine, downloading };
        c.errHolds = "Failed to open file {tmp}/App.dmg for writing: File exists";
        c.status = 1;
        c.filesLeft = { "App.dmg" };
        c.calls = {};
        c.imageRequested = false;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("LeftoverImageReplaced");
        c.planted = Planted::Leftover;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("LeadingDashWithRelativeTmpdir");
        c.metadata = metadataWithMac("download/mac/-help.dmg");
        c.imageRoute = "/download/mac/-help.dmg";
        c.relativeTmpdir = true;
        c.out[1] = "Downloading a new version from {base}download/mac/-help.dmg...";
        c.calls[0] = "hdiutil|attach|./-help.dmg|600|" + imageBody;
        cases.push_back(c);
    }
    // Faults of the server and of the machine: each ends with its documented message and
    // status, and leaves in the temporary directory only what the run says it keeps.
    const auto redirectToItself = [](Route &route, const std::string &path) {
        route.status = 302;
        route.reason = "Found";
        route.headers = { { "Location", path } };
    };
    const auto cutShort = [](Route &route, const std::string &) {
        route.declaredLength = (long long)route.body.size() + 1000;
    };
    for (const RunCase &c :
        failedFetch("MetadataServerError", [](Route &route, const std::string &) {
            route.status = 500;
            route.reason = "Internal Server Error";
        }))
        cases.push_back(c);
    {
        RunCase c = failedDownload("ImageServerErrorFailsAndIsDeleted",
            "HTTP request returned status code 500 (Internal Server Error)");
        c.imageStatus = 500;
        c.editImage
            = [](Route &route, const std::string &) { route.reason = "Internal Server Error"; };
        cases.push_back(c);
    }
    {
        RunCase c = checkCase("MetadataRedirectLoop", { "-m", "check" },
            { pathLine, "Can't determine the installed version" });
        c.editMetadata = redirectToItself;
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("ImageRedirectLoop");
        c.editImage = redirectToItself;
        c.out = { pathLine, downloading };
        c.errHolds = "Number of redirects hit maximum amount";
        c.status = 1;
        c.filesLeft = { "App.dmg" }; // a transfer failure keeps what arrived
        c.calls = {};
        cases.push_back(c);
    }
    {
        RunCase c = checkCase("MetadataCutShort", { "-m", "check" },
            { pathLine, "Can't determine the installed version" });
        c.editMetadata = cutShort;
        cases.push_back(c);
    }
    {
        // The claim may size the buffer only up to a bound; the transfer then ends short.
        RunCase c = checkCase("MetadataClaimingOneTebibyte", { "-m", "check" },
            { pathLine, "Can't determine the installed version" });
        c.editMetadata
            = [](Route &route, const std::string &) { route.declaredLength = 1LL << 40; };
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("ImageCutShort");
        c.editImage = cutShort;
        c.out = { pathLine, downloading };
        c.errHolds = "Transferred a partial file";
        c.status = 1;
        c.filesLeft = { "App.dmg" };
        c.calls = {};
        cases.push_back(c);
    }
    {
        RunCase c = checkCase("StalledMetadataTimesOut", { "-m", "check" },
            { pathLine, "Can't determine the installed version" });
        c.editMetadata = [](Route &route, const std::string &) { route.stallSeconds = 30; };
        cases.push_back(c);
    }
    {
        // The body is bounded: the fetch stops early and counts as failed.
        for (RunCase c : failedFetch("EndlessMetadata",
                 [](Route &route, const std::string &) { route.endless = true; })) {
            c.peakLimitMib = 64;
            cases.push_back(c);
        }
    }
    {
        // An error page goes even when its transfer failed too; the message is the transfer's.
        RunCase c = failedDownload("ImageNotFoundCutShort", "Transferred a partial file");
        c.imageStatus = 404;
        c.editImage = [](Route &route, const std::string &) {
            route.body = "abc";
            route.declaredLength = 100;
        };
        cases.push_back(c);
        c.name = "ImageNotFoundCutShortKeptWithNoCleanup";
        c.args = { "--no-cleanup" };
        c.filesLeft = { "App.dmg" };
        cases.push_back(c);
    }
    {
        RunCase c = updateCase("TmpdirIsARegularFile");
        c.tmpIsFile = true;
        c.out = { pathLine, downloading };
        c.errHolds = "Failed to open file {tmp}/plain/App.dmg for writing";
        c.status = 1;
        c.filesLeft = { "plain" };
        c.calls = {};
        c.imageRequested = false;
        cases.push_back(c);
    }
    {
        RunCase c = checkCase("FailedFlushOfStdout", { "--help" }, {});
        c.stdoutFile = "/dev/full";
        c.errHolds = "Failed to flush stdout: No space left on device";
        c.status = 1;
        cases.push_back(c);
    }
    {
        // Standard output fails at the first line: the run still goes to its end, and the error
        // reported is that write's, not whatever the transfers left behind.
        RunCase c = updateCase("FailedFlushAfterAnUpdate");
        c.stdoutFile = "/dev/full";
        c.out = {};
        c.errHolds = "Failed to flush stdout: No space left on device";
        c.status = 1;
        cases.push_back(c);
        c = checkCase("FailedFlushAfterACheckWithServerDown", { "-m", "check" }, {});
        c.serverDown = true;
        c.stdoutFile = "/dev/full";
        c.errHolds = "Failed to flush stdout: No space left on device";
        c.status = 1;
        cases.push_back(c);
    }
    {
        // libcurl counts a redirect it then refuses to follow; that redirect is the final answer.
        const auto redirectTo = [](const std::string &location) {
            return [location](Route &route, const std::string &) {
                route.status = 302;
                route.reason = "Found";
                route.headers = { { "Location", location } };
            };
        };
        RunCase c = failedDownload("ImageRedirectToMalformedLocationIsDeleted",
            "URL using bad/illegal format or missing URL");
        c.editImage = redirectTo("http://[::1");
        cases.push_back(c);
        c.name = "ImageRedirectToMalformedLocationKeptWithNoCleanup";
        c.args = { "--no-cleanup" };
        c.filesLeft = { "App.dmg" };
        cases.push_back(c);
        c = failedDownload("ImageRedirectToFileUrlIsDeleted", "Unsupported protocol");
        c.editImage = redirectTo("file:///etc/hostname");
        cases.push_back(c);
    }
    {
        // A few bytes a second pass the stall limit; the metadata's bound in all ends the fetch.
        const auto trickle = [](Route &route, const std::string &) { route.trickleSeconds = 0.2; };
        for (RunCase c : failedFetch("TricklingMetadataTimesOut", trickle)) {
            c.metadataTimeoutSeconds = 1;
            cases.push_back(c);
        }
        RunCase c = updateCase("TricklingImageOutlastsTheMetadataBound");
        c.editImage = trickle;
        c.metadataTimeoutSeconds = 1;
        cases.push_back(c);
    }
    return cases;
}

std::string substituted(std::string text, const std::map<std::string, std::string> &values)
{
    for (const auto &[key, value] : values) {
        for (size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

std::string toolScript(const std::string &name, const std::string &callLog, Tool behaviour)
{
    // Records "name|arg|arg...", plus the permission bits and the content of the file named by
    // the second argument.
    std::string script = "#!/bin/sh\nline='" + name
        + "'\n"
          "for a in \"$@\"; do line=\"$line|$a\"; done\n"
          "if [ -f \"$2\" ]; then line=\"$line|$(stat -c %a \"$2\")|$(cat \"$2\")\"; fi\n"
          "printf '%s\\n' \"$line\" >> '"
        + callLog
        + "'\n"
          "echo 'tool output'; echo 'tool diagnostics' >&2\n";
    if (behaviour == Tool::RemovesImage)
        script += "rm -f \"$2\"\n";
    script += behaviour == Tool::Fails ? "exit 3\n"
        : behaviour == Tool::Killed    ? "kill -9 $$\n"
                                       : "exit 0\n";
    return script;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

// What lstat and a read give for an entry, to see that a run left it as it was.
struct EntryState
{
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    nlink_t links = 0;
    std::string content; // regular files only

    bool operator==(const EntryState &other) const
    {
        return inode == other.inode && mode == other.mode && owner == other.owner
            && links == other.links && content == other.content;
    }
};

std::ostream &operator<<(std::ostream &os, const EntryState &e)
{
    return os << "inode " << e.inode << " mode " << std::oct << e.mode << std::dec << " owner "
              << e.owner << " links " << e.links << " content \"" << e.content << "\"";
}

EntryState entryState(const std::string &path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return EntryState();
    EntryState state { info.st_ino, info.st_mode, info.st_uid, info.st_nlink, std::string() };
    if (S_ISREG(info.st_mode))
        state.content = readFile(path);
    return state;
}

// Puts the entry in place; false when it could not be made.
bool plant(Planted planted, const std::string &tmp, const std::string &victim)
{
    const std::string path = tmp + "/App.dmg";
    switch (planted) {
    case Planted::Nothing:
        return true;
    case Planted::Fifo:
        return mkfifo(path.c_str(), 0644) == 0;
    case Planted::HardLink:
        return link(victim.c_str(), path.c_str()) == 0;
    case Planted::ForeignFile:
        writeFile(path, "another user's file");
        return chmod(tmp.c_str(), 01777) == 0 && chmod(path.c_str(), 0666) == 0
            && chown(path.c_str(), 65534, 65534) == 0;
    case Planted::Leftover:
        writeFile(path, "image of an earlier run");
        return chmod(path.c_str(), 0644) == 0;
    }
    return false;
}

// An installed updater in a tree of its own: bin/lapvane-updater, etc/etc/version.json when a
// local version is given, an empty tmp/, and stand-in tools first on PATH that record their
// calls in calls.log.
struct UpdaterTree
{
    UpdaterTree(const std::optional<std::string> &localVersion, Tool hdiutil, Tool open)
    {
        std::filesystem::create_directories(root.path() + "/bin");
        std::filesystem::create_directories(tmp);
        std::filesystem::copy_file(LAPVANE_UPDATER_TEST_PROGRAM, exe);
        if (localVersion)
            writeFile(root.path() + "/etc/etc/version.json", *localVersion);
        if (hdiutil != Tool::Missing)
            writeFile(
                root.path() + "/tools/hdiutil", toolScript("hdiutil", callLog, hdiutil), true);
        writeFile(root.path() + "/tools/open", toolScript("open", callLog, open), true);
    }

    // The test build's environment for a run against base, with TMPDIR as given and a stall
    // limit of one second.
    std::vector<std::string> environment(const std::string &base, const std::string &tmpdir) const
    {
        return { "PATH=" + root.path() + "/tools:/usr/bin:/bin", "TMPDIR=" + tmpdir,
            "LAPVANE_UPDATER_BASE_URL=" + base, "LAPVANE_UPDATER_LOW_SPEED_TIME=1" };
    }

    TempDir root;
    const std::string exe = root.path() + "/bin/lapvane-updater";
    const std::string tmp = root.path() + "/tmp";
    const std::string callLog = root.path() + "/calls.log";
};

Route metadataAnswer(const std::string &body)
{
    Route route;
    route.body = body;
    route.headers = { { "Content-Type", "application/json" } };
    return route;
}

class UpdaterProcessTest : public LoopbackServerTest, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(UpdaterProcessTest, Run)
{
    const RunCase &c = GetParam();
    if (c.planted == Planted::ForeignFile && geteuid() != 0)
        GTEST_SKIP() << "needs root: only root can give the planted file to uid 65534, and the "
                        "updater must run as a user other than the file's owner";
    const UpdaterTree tree(c.localVersion, c.hdiutil, c.open);
    const TempDir &root = tree.root;
    const std::string &exe = tree.exe;
    const std::string &tmp = tree.tmp;
    const std::string &callLog = tree.callLog;
    writeFile(root.path() + "/victim", "keep me");
    if (c.tmpIsFile)
        writeFile(tmp + "/plain", "not a directory");
    if (c.plantLink) {
        ASSERT_EQ(symlink((root.path() + "/victim").c_str(), (tmp + "/App.dmg").c_str()), 0);
    }
    ASSERT_TRUE(plant(c.planted, tmp, root.path() + "/victim")) << std::strerror(errno);
    const bool refusesEntry = c.planted != Planted::Nothing && c.planted != Planted::Leftover;
    const EntryState plantedBefore = entryState(tmp + "/App.dmg");

    // Routes are per case, so cases sharing this server differ in their paths' prefix.
    const std::string prefix = "/" + c.name;
    if (c.metadata) {
        Route route = metadataAnswer(*c.metadata);
        if (c.editMetadata)
            c.editMetadata(route, prefix + metadataRoute);
        server->setRoute(prefix + metadataRoute, route);
    }
    Route image;
    image.status = c.imageStatus;
    image.reason = c.imageStatus == 200 ? "OK" : "Not Found";
    image.body = c.imageStatus == 200 ? imageBody : "error page";
    image.stallSeconds = c.imageStallSeconds;
    if (c.editImage)
        c.editImage(image, prefix + c.imageRoute);
    server->setRoute(prefix + c.imageRoute, image);

    const std::string base = c.serverDown ? "http://127.0.0.1:" + std::to_string(unusedPort()) + "/"
                                          : server->url(prefix + "/");
    std::vector<std::string> environment = tree.environment(base,
        c.relativeTmpdir  ? std::string(".")
            : c.tmpIsFile ? tmp + "/plain"
                          : tmp + c.tmpSuffix);
    if (c.metadataTimeoutSeconds > 0)
        environment.push_back(
            "LAPVANE_UPDATER_METADATA_TIMEOUT=" + std::to_string(c.metadataTimeoutSeconds));
    const ProcessResult result = runProgram(
        exe, c.args, environment, c.stdoutFile, c.relativeTmpdir ? tmp : std::string());

    const std::map<std::string, std::string> values = { { "{exe}", exe }, { "{base}", base },
        { "{tmp}", c.relativeTmpdir ? std::string(".") : tmp } };
    std::vector<std::string> expectedOut;
    for (const std::string &line : c.out)
        expectedOut.push_back(substituted(line, values));
    EXPECT_EQ(lines(result.out), expectedOut);
    if (c.errHolds.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(substituted(c.errHolds, values)), std::string::npos)
            << result.err;
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(directoryEntries(tmp), c.filesLeft);
    std::vector<std::string> expectedCalls;
    for (const std::string &call : c.calls)
        expectedCalls.push_back(substituted(call, values));
    EXPECT_EQ(lines(readFile(callLog)), expectedCalls);

    bool imageRequested = false;
    for (const std::string &request : server->requests())
        imageRequested |= request == prefix + c.imageRoute;
    EXPECT_EQ(imageRequested, c.imageRequested);
    EXPECT_EQ(readFile(root.path() + "/victim"), "keep me");
    if (c.plantLink) {
        struct stat info;
        ASSERT_EQ(lstat((tmp + "/App.dmg").c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
    if (c.name == "ImageNotFoundKeptWithNoCleanup") {
        EXPECT_EQ(readFile(tmp + "/App.dmg"), "error page");
    }
    if (c.name == "ImageCutShort") {
        EXPECT_EQ(readFile(tmp + "/App.dmg"), imageBody);
    }
    if (c.name == "ImageNotFoundCutShortKeptWithNoCleanup") {
        EXPECT_EQ(readFile(tmp + "/App.dmg"), "abc");
    }
    if (refusesEntry) {
        EXPECT_EQ(entryState(tmp + "/App.dmg"), plantedBefore);
    }
    if (c.peakLimitMib > 0) {
        EXPECT_LT(result.peakKib, c.peakLimitMib * 1024) << "peak resident memory in KiB";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, UpdaterProcessTest, ::testing::ValuesIn(runCases()),
    [](const ::testing::TestParamInfo<RunCase> &info) { return info.param.name; });

// A run whose image arrives in two halves, the second only once the test resumes it, and what
// may happen in the temporary folder in between.
class PausedDownloadTest : public LoopbackServerTest
{
protected:
    // Starts the run with its routes under "/" + name and waits until it has asked for the
    // image, by which time its file exists.
    void startPausedRun(const std::string &name)
    {
        prefix = "/" + name;
        server->setRoute(prefix + metadataRoute, metadataAnswer(newerMetadata));
        Route image;
        image.body = imageBody;
        image.pauseAt = (long long)(imageBody.size() / 2);
        image.resumeFile = tree.root.path() + "/resume";
        server->setRoute(prefix + imageRoute, image);
        paused
            = std::make_unique<StartedProgram>(tree.exe, std::vector<std::string>(), environment());
        for (int i = 0; i < 1000 && imageRequests() == 0; ++i)
            usleep(20000);
        ASSERT_EQ(imageRequests(), 1u) << "the run never asked for its image";
    }
    void resume() { writeFile(tree.root.path() + "/resume", ""); }
    void TearDown() override { resume(); }

    std::vector<std::string> environment() const
    {
        return tree.environment(server->url(prefix + "/"), tree.tmp);
    }
    size_t imageRequests() const
    {
        const std::vector<std::string> requests = server->requests();
        return size_t(std::count(requests.begin(), requests.end(), prefix + imageRoute));
    }
    // text with {exe}, {base} and {tmp} replaced.
    std::string expanded(const std::string &text) const
    {
        return substituted(text,
            { { "{exe}", tree.exe }, { "{base}", server->url(prefix + "/") },
                { "{tmp}", tree.tmp } });
    }
    std::vector<std::string> expanded(const std::vector<std::string> &texts) const
    {
        std::vector<std::string> result;
        for (const std::string &text : texts)
            result.push_back(expanded(text));
        return result;
    }

    const std::string imageRoute = "/download/mac/App.dmg";
    const UpdaterTree tree { std::string(R"({"major":1,"minor":2,"micro":3,"platforms":{}})"),
        Tool::Succeeds, Tool::Succeeds };
    std::string prefix;
    std::unique_ptr<StartedProgram> paused;
};

// A second run of the same user finds the first one's file in use and ends before it asks for
// anything; the first goes on to attach its own complete image and deletes it.
TEST_F(PausedDownloadTest, SecondRunInTheSameFolderLoses)
{
    ASSERT_NO_FATAL_FAILURE(startPausedRun("SecondRun"));
    const ProcessResult second = runProgram(tree.exe, {}, environment());
    resume();
    const ProcessResult first = paused->wait();

    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(lines(second.out), expanded(std::vector<std::string> { pathLine, downloading }));
    EXPECT_NE(second.err.find(expanded(
                  "Failed to open file {tmp}/App.dmg for writing: in use by another update run")),
        std::string::npos)
        << second.err;
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(lines(first.out),
        expanded(std::vector<std::string> {
            pathLine, downloading, "Download complete", "File is saved to {tmp}" }));
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(lines(readFile(tree.callLog)),
        expanded(std::vector<std::string> { hdiutilCall, openCall }));
    EXPECT_EQ(imageRequests(), 1u);
    EXPECT_EQ(directoryEntries(tree.tmp), std::vector<std::string>());
}

// Someone else replaces or removes the file while the image arrives: the run hands nothing to
// hdiutil and deletes nothing.
TEST_F(PausedDownloadTest, FileReplacedOrRemovedDuringTheDownload)
{
    for (const bool replaced : { true, false }) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        ASSERT_NO_FATAL_FAILURE(startPausedRun(replaced ? "Replaced" : "Removed"));
        const std::string image = tree.tmp + "/App.dmg";
        ASSERT_EQ(unlink(image.c_str()), 0) << std::strerror(errno);
        if (replaced)
            writeFile(image, "someone else's file");
        resume();
        const ProcessResult run = paused->wait();

        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(expanded(
                      "The image file {tmp}/App.dmg was replaced or removed during the download")),
            std::string::npos)
            << run.err;
        EXPECT_EQ(readFile(tree.callLog), "");
        EXPECT_EQ(directoryEntries(tree.tmp),
            replaced ? std::vector<std::string> { "App.dmg" } : std::vector<std::string>());
        if (replaced) {
            EXPECT_EQ(readFile(image), "someone else's file");
        }
        unlink(image.c_str());
        unlink((tree.root.path() + "/resume").c_str());
    }
}

TEST(ShippedUpdaterTest, HelpOnly)
{
    const ProcessResult result = runProgram(LAPVANE_UPDATER_SHIPPED_PROGRAM, { "--help" }, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(lines(result.out).size(), 6u);
    EXPECT_EQ(lines(result.out)[0], "Updater run arguments:");
}

} // namespace
