/*
 * Feeds argument lists from a table to parseOptions and compares either the resulting Options,
 * field by field, or the text of the UpdateFailure it throws. Each row builds its expected Options
 * through parsed(), whose defaults describe a run without arguments. A second test pins the help
 * text exactly, down to its spacing.
 */
#include "options.h"
#include "updatefailure.h"

#include <gtest/gtest.h>

namespace {

// An absent option and an empty one are different results: {} leaves mode without a value, while
// "" gives it an empty string, as the row for "--mode=" expects.
Options parsed(bool force = false, std::optional<std::string> mode = {},
    std::optional<std::string> target = {}, bool noCleanup = false, bool help = false)
{
    Options options;
    options.force = force;
    options.mode = mode;
    options.target = target;
    options.noCleanup = noCleanup;
    options.help = help;
    return options;
}

// A row with a failure text never has its expected member read, so those rows pass a plain
// parsed() as filler.
struct ParseCase
{
    const char *what;
    std::vector<std::string> arguments;
    std::string failure; // empty when the parse succeeds
    Options expected;
};

// Failure texts repeat the argument as typed: "--bogus=1" is reported with its "=1", and a missing
// value names "-t" or "--mode", whichever was used.
const ParseCase parseCases[] = {
    { "nothing", {}, "", parsed() },
    { "long with =", { "--mode=check" }, "", parsed(false, "check") },
    { "long, value in next argument", { "--mode", "check" }, "", parsed(false, "check") },
    { "short, separate value", { "-m", "check" }, "", parsed(false, "check") },
    { "short with =", { "-m=check" }, "", parsed(false, "check") },
    { "short, joined value", { "-mcheck" }, "", parsed(false, "check") },
    { "names ignore case", { "--MODE", "check", "-T", "x", "--No-Cleanup" }, "",
        parsed(false, "check", "x", true) },
    { "values keep case", { "--mode=CHECK" }, "", parsed(false, "CHECK") },
    { "empty value stays empty", { "--mode=" }, "", parsed(false, "") },
    { "next argument taken as value even with a dash", { "--target", "-x" }, "",
        parsed(false, {}, "-x") },
    { "booleans", { "-f", "--no-cleanup" }, "", parsed(true, {}, {}, true) },
    { "booleans with =true/=false", { "--force=true", "--no-cleanup=false", "-f=false" }, "",
        parsed(false) },
    { "last repeat wins", { "-m", "update", "--mode=check" }, "", parsed(false, "check") },
    { "plain arguments ignored", { "check", "some/path", "--force" }, "", parsed(true) },
    { "-- ends the options", { "--force", "--", "--bogus", "-m" }, "", parsed(true) },
    { "help", { "-h" }, "", parsed(false, {}, {}, false, true) },
    { "long help in capitals", { "--HELP" }, "", parsed(false, {}, {}, false, true) },
    { "unknown long option", { "--bogus" }, "Unrecognized option --bogus", parsed() },
    { "unknown option beats help", { "--help", "--bogus=1" }, "Unrecognized option --bogus=1",
        parsed() },
    { "lone dash", { "-" }, "Unrecognized option -", parsed() },
    { "unknown short option", { "-x" }, "Unrecognized option -x", parsed() },
    { "one-letter name in long form", { "--m", "check" }, "Unrecognized option --m", parsed() },
    { "boolean with another value", { "--force=yes" }, "Unrecognized option --force=yes",
        parsed() },
    { "mode without value at the end", { "--mode" }, "Missing value for argument --mode.",
        parsed() },
    { "short target without value", { "-f", "-t" }, "Missing value for argument -t.", parsed() },
};

TEST(OptionsTest, ParsesTheCommandLine)
{
    for (const ParseCase &c : parseCases) {
        SCOPED_TRACE(c.what);
        // A success row that throws, or an exception of another type, leaves the loop, so the rows
        // after it are not run.
        if (!c.failure.empty()) {
            try {
                parseOptions(c.arguments);
                ADD_FAILURE() << "parse did not fail";
            } catch (const UpdateFailure &failure) {
                // c.failure is a std::string, so this compares the text and not pointers.
                EXPECT_EQ(failure.what(), c.failure);
            }
            continue;
        }
        Options options = parseOptions(c.arguments);
        EXPECT_EQ(options.force, c.expected.force);
        EXPECT_EQ(options.mode, c.expected.mode);
        EXPECT_EQ(options.target, c.expected.target);
        EXPECT_EQ(options.noCleanup, c.expected.noCleanup);
        EXPECT_EQ(options.help, c.expected.help);
    }
}

TEST(OptionsTest, HelpListingLayout)
{
    EXPECT_EQ(helpListing(),
        "Updater run arguments:\n"
        "-f      --force Force downloading and installing update\n"
        "-m       --mode Mode (check/update)\n"
        "-t     --target Target path to unpack an updated version in update mode\n"
        "   --no-cleanup Do not delete temporary binary and downloaded archive in update mode\n"
        "-h       --help This help information.\n");
}

} // namespace
