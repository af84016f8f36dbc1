#pragma once

#include <string>
#include <vector>

// How a started program ended.
struct ToolResult
{
    bool started = false;
    int startError = 0; // errno when it could not be started
    bool exited = false; // ended by exit rather than by a signal
    int status = 0; // exit status, or the signal number

    bool succeeded() const { return started && exited && status == 0; }
    // "<program> exited with status 3" and the like.
    std::string describe(const std::string &program) const;
};

// Starts program (found through PATH) with arguments as its argument vector, no shell involved;
// its standard output and error are captured together and discarded, its standard input is
// ours. Waits for it to end.
ToolResult runTool(const std::string &program, const std::vector<std::string> &arguments);

// path as an argument that a tool cannot take for an option: one not beginning with "/" gets
// "./" in front (a relative temporary directory and a server-chosen name such as "-help.dmg"
// would otherwise reach the tool as "-help.dmg").
std::string pathArgument(const std::string &path);
