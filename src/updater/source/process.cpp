#include "process.h"

#include "filedescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Owns posix_spawn file actions.
class SpawnActions
{
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    posix_spawn_file_actions_t *get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

void drain(int fd)
{
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        return;
    }
}

} // namespace

std::string ToolResult::describe(const std::string &program) const
{
    if (!started)
        return "Failed to start " + program + ": " + std::strerror(startError);
    if (!exited)
        return program + " was terminated by signal " + std::to_string(status);
    return program + " exited with status " + std::to_string(status);
}

ToolResult runTool(const std::string &program, const std::vector<std::string> &arguments)
{
    ToolResult result;
    int fds[2];
    if (::pipe(fds) != 0) {
        result.startError = errno;
        return result;
    }
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);
    // The child gets the write end only as its stdout and stderr (dup2 drops the flag).
    fcntl(readEnd.get(), F_SETFD, FD_CLOEXEC);
    fcntl(writeEnd.get(), F_SETFD, FD_CLOEXEC);

    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDERR_FILENO);

    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
    writeEnd.close();
    if (error != 0) {
        result.startError = error;
        return result;
    }
    result.started = true;
    drain(readEnd.get());

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.exited = false;
            result.status = 0;
            return result;
        }
    }
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return result;
}

std::string pathArgument(const std::string &path)
{
    return !path.empty() && path[0] == '/' ? path : "./" + path;
}
