#include "options.h"

#include "updatefailure.h"

#include <strings.h>

namespace {

enum class Kind
{
    Boolean,
    Text
};

struct OptionRule
{
    const char *shortName; // "" when the option has no one-letter alias
    const char *longName;
    Kind kind;
    const char *helpText;
};

// Declaration order is the order of the help listing.
const OptionRule optionRules[] = {
    { "f", "force", Kind::Boolean, "Force downloading and installing update" },
    { "m", "mode", Kind::Text, "Mode (check/update)" },
    { "t", "target", Kind::Text, "Target path to unpack an updated version in update mode" },
    { "", "no-cleanup", Kind::Boolean,
        "Do not delete temporary binary and downloaded archive in update mode" },
    { "h", "help", Kind::Boolean, "This help information." },
};

const OptionRule *findOption(const std::string &name, bool isShort)
{
    for (const OptionRule &rule : optionRules) {
        const char *candidate = isShort ? rule.shortName : rule.longName;
        if (*candidate && strcasecmp(candidate, name.c_str()) == 0)
            return &rule;
    }
    return nullptr;
}

void store(Options &options, const OptionRule &rule, const std::string &value)
{
    const std::string name = rule.longName;
    bool flag = value == "true";
    if (name == "force")
        options.force = flag;
    else if (name == "mode")
        options.mode = value;
    else if (name == "target")
        options.target = value;
    else if (name == "no-cleanup")
        options.noCleanup = flag;
    else
        options.help = flag;
}

// One argument that begins with "-" (and is not "--"); index moves past a value taken from the
// next argument.
void parseOne(const std::vector<std::string> &arguments, size_t &index, Options &options)
{
    const std::string &argument = arguments[index];
    const bool isLong = argument.compare(0, 2, "--") == 0;
    std::string name;
    std::optional<std::string> value;
    if (isLong) {
        size_t equals = argument.find('=');
        name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (equals != std::string::npos)
            value = argument.substr(equals + 1);
    } else if (argument.size() >= 2) {
        name = argument.substr(1, 1);
        if (argument.size() > 2)
            value = argument.compare(2, 1, "=") == 0 ? argument.substr(3) : argument.substr(2);
    }
    const OptionRule *rule = name.empty() ? nullptr : findOption(name, !isLong);
    if (!rule)
        throw UpdateFailure("Unrecognized option " + argument);

    if (rule->kind == Kind::Boolean) {
        // -fx is not a flag with a value; only =true and =false are.
        bool shortJoined = !isLong && argument.size() > 2 && argument[2] != '=';
        if (shortJoined || (value && *value != "true" && *value != "false"))
            throw UpdateFailure("Unrecognized option " + argument);
        store(options, *rule, value.value_or("true"));
        return;
    }
    if (!value) {
        if (index + 1 >= arguments.size())
            throw UpdateFailure("Missing value for argument " + argument + ".");
        value = arguments[++index];
    }
    store(options, *rule, *value);
}

std::string rightAligned(const std::string &text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

} // namespace

Options parseOptions(const std::vector<std::string> &arguments)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--")
            break;
        if (argument.empty() || argument[0] != '-')
            continue;
        parseOne(arguments, i, options);
    }
    return options;
}

std::string helpListing()
{
    size_t shortWidth = 0;
    size_t longWidth = 0;
    for (const OptionRule &rule : optionRules) {
        if (*rule.shortName)
            shortWidth = std::max(shortWidth, std::string(rule.shortName).size() + 1);
        longWidth = std::max(longWidth, std::string(rule.longName).size() + 2);
    }
    std::string listing = "Updater run arguments:\n";
    for (const OptionRule &rule : optionRules) {
        std::string shortForm = *rule.shortName ? std::string("-") + rule.shortName : std::string();
        listing += rightAligned(shortForm, shortWidth) + " "
            + rightAligned(std::string("--") + rule.longName, longWidth) + " " + rule.helpText
            + "\n";
    }
    return listing;
}
