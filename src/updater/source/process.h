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
