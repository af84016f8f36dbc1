#include "buildsettings.h"
#include "descriptorbuffer.h"
#include "options.h"
#include "updatefailure.h"
#include "updaterun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {

UpdaterSettings builtInSettings()
{
    UpdaterSettings settings;
    settings.baseUrl = LAPVANE_UPDATER_BASE_URL;
    settings.platformName = currentPlatformName();
#ifdef LAPVANE_UPDATER_TEST_BUILD
    // The test build only: point the run at a test server and shorten the time limits.
    if (const char *url = std::getenv("LAPVANE_UPDATER_BASE_URL"))
        settings.baseUrl = url;
    if (const char *seconds = std::getenv("LAPVANE_UPDATER_LOW_SPEED_TIME"))
        settings.transfer.lowSpeedTime = std::strtol(seconds, nullptr, 10);
    if (const char *seconds = std::getenv("LAPVANE_UPDATER_METADATA_TIMEOUT"))
        settings.metadataTimeout = std::strtol(seconds, nullptr, 10);
#endif
    return settings;
}

int run(int argc, char **argv)
{
    try {
        Options options = parseOptions(std::vector<std::string>(argv + (argc > 0), argv + argc));
        if (options.help) {
            std::cout << helpListing();
            return 0;
        }
        return runUpdater(options, builtInSettings(), std::cout);
    } catch (const UpdateFailure &failure) {
        std::cout.flush();
        std::cerr << "Error: " << failure.what() << std::endl;
        return 1;
    } catch (const std::exception &fault) {
        // A fault of the program itself (such as exhausted memory) still ends the run in order.
        std::cout.flush();
        std::cerr << "Internal error: " << fault.what() << std::endl;
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Standard output through a buffer that keeps the error of its first failed write.
    DescriptorBuffer output(STDOUT_FILENO);
    std::streambuf *stdioBuffer = std::cout.rdbuf(&output);
    int status = run(argc, argv);
    std::cout.flush();
    std::cout.rdbuf(stdioBuffer);
    int error = output.error();
    if (error == 0 && std::fflush(stdout) != 0)
        error = errno;
    if (error != 0) {
        std::cerr << "Failed to flush stdout: " << std::strerror(error) << std::endl;
        if (status == 0)
            status = 1;
    }
    return status;
}
