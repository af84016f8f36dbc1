#pragma once

#include <optional>
#include <string>
#include <vector>

// The updater's command line.
struct Options
{
    bool force = false; // accepted, no effect
    std::optional<std::string> mode;
    std::optional<std::string> target; // accepted, no effect
    bool noCleanup = false;
    bool help = false;
};

// Parses the arguments after the program name. Option names match without regard to case;
// arguments not beginning with "-" are ignored and "--" ends the options. Throws UpdateFailure
// "Unrecognized option ..." or "Missing value for argument ....".
Options parseOptions(const std::vector<std::string> &arguments);

// The help listing, one option per line, each line ended by a newline.
std::string helpListing();
