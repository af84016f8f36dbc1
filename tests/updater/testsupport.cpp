/*
 * Gives the updater tests temporary directories, file helpers, a local HTTP server and a way to
 * run programs and capture what they do. The server is a python3 child that shares two files with
 * the test: setRoute rewrites the route table, and requests and userAgents read back the log. Its
 * port arrives as the first line on its stdout, so the constructor returns only once that line is
 * in. Started programs are drained through pipes until both reach end of file and are reaped after
 * that. Cleanup hangs on destructors, so the objects must outlive the work that uses them.
 */
#include "testsupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed on to python3 so that it runs with the test's own environment; StartedProgram uses only
// the list it is given.
extern char **environ;

namespace {

// Two lower-case digits per byte, so "O\n" becomes "4f0a". Route bodies may hold arbitrary bytes,
// while the JSON library refuses to dump strings that are not valid UTF-8.
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Unsigned, because a negative char shifted right would index before the start of digits.
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Builds the null-terminated pointer list that posix_spawn takes. The pointers lead into the
// strings passed in, so that vector must stay alive and unchanged until the spawn call returns.
std::vector<char *> cStrings(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(&s[0]);
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

TempDir::TempDir()
{
    std::string pattern
        = (std::filesystem::temp_directory_path() / "lapvane-updater-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern afterwards holds the real name.
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("mkdtemp failed in " + pattern);
    m_path = std::filesystem::canonical(pattern).string();
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void writeFile(const std::string &path, const std::string &content, bool executable)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    // Closing flushes the buffer, so a write that fails only at that point, as on a full disk, is
    // still caught by the check below.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
    if (executable)
        chmod(path.c_str(), 0755);
}

// A file that cannot be opened gives an empty string, the same as an empty file; use pathExists to
// tell them apart.
std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

bool pathExists(const std::string &path)
{
    struct stat info;
    // lstat looks at the link itself, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> directoryEntries(const std::string &path)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TestServer::TestServer()
{
    // Both files are in place before python3 starts, and requests() finds an empty log until
    // something is recorded.
    writeRoutes();
    writeFile(m_dir.path() + "/requests.log", "");
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = { "python3", LAPVANE_UPDATER_TEST_SERVER,
        m_dir.path() + "/routes.json", m_dir.path() + "/requests.log" };
    std::vector<char *> argv = cStrings(args);
    int error = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go: while it is open, the read loop below would
    // never see end of file if python3 died without printing a port.
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start python3");
    }
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(fds[0]);
    // atoi gives 0 for an empty or non-numeric line, so an early exit of the script ends in the
    // exception below.
    m_port = std::atoi(line.c_str());
    if (m_port <= 0)
        throw std::runtime_error("test server did not report its port");
}

TestServer::~TestServer()
{
    if (m_pid > 0) {
        // SIGKILL ends the server even in the middle of a stalled or endless answer. It is reaped
        // before m_dir, destroyed after this body, removes the files it uses.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string TestServer::url(const std::string &path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void TestServer::setRoute(const std::string &path, const Route &route)
{
    // Replaces an earlier route for the same path as a whole; fields left at their defaults do not
    // keep old values.
    m_routes[path] = route;
    writeRoutes();
}

void TestServer::writeRoutes() const
{
    nlohmann::json routes = nlohmann::json::object();
    for (const auto &[path, route] : m_routes) {
        // An array of name and value pairs keeps the order of the headers and allows repeated
        // names, which a JSON object would not.
        nlohmann::json headers = nlohmann::json::array();
        for (const auto &[name, value] : route.headers)
            headers.push_back({ name, value });
        routes[path] = { { "status", route.status }, { "reason", route.reason },
            { "headers", headers }, { "body_hex", hex(route.body) },
            { "stall", route.stallSeconds }, { "content_length", route.declaredLength },
            { "endless", route.endless }, { "pause_at", route.pauseAt },
            { "resume_file", route.resumeFile }, { "trickle", route.trickleSeconds } };
    }
    // Written aside and renamed, so the server never reads half a table.
    writeFile(m_dir.path() + "/routes.json.new", routes.dump());
    // Both names are in one directory, so the rename replaces the old table in a single step.
    std::filesystem::rename(m_dir.path() + "/routes.json.new", m_dir.path() + "/routes.json");
}

std::vector<std::string> TestServer::requestField(int index) const
{
    std::vector<std::string> fields;
    std::istringstream log(readFile(m_dir.path() + "/requests.log"));
    for (std::string line; std::getline(log, line);) {
        size_t tab = line.find('\t');
        // Index 0 takes the text before the first tab, any other index the text after it. A line
        // without a tab comes back whole either way, since npos + 1 wraps to 0.
        fields.push_back(index == 0 ? line.substr(0, tab) : line.substr(tab + 1));
    }
    return fields;
}

std::vector<std::string> TestServer::requests() const
{
    return requestField(0);
}

std::vector<std::string> TestServer::userAgents() const
{
    return requestField(1);
}

int unusedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    // The port stays 0 from the initializer, which asks the system to choose a free one;
    // getsockname then reads the choice.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

StartedProgram::StartedProgram(const std::string &program,
    const std::vector<std::string> &arguments, const std::vector<std::string> &environment,
    const std::string &stdoutFile, const std::string &workingDirectory)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a stdoutFile the pipe gets no stdout, so the result's out stays empty. The file is
    // opened without O_CREAT and must already exist.
    if (stdoutFile.empty())
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // Actions run in the order added, so a relative stdoutFile is opened from the caller's
    // directory, before this change.
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    std::vector<std::string> args = { program };
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = environment;
    std::vector<char *> argv = cStrings(args);
    std::vector<char *> envp = cStrings(env);
    int error = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // wait() reads until end of file, which cannot come while the parent still holds the write
    // ends.
    close(outPipe[1]);
    close(errPipe[1]);
    m_out = outPipe[0];
    m_err = errPipe[0];
    if (error != 0) {
        close(m_out);
        close(m_err);
        throw std::runtime_error("cannot start " + program);
    }
}

StartedProgram::~StartedProgram()
{
    // Waits rather than kills, so destroying the object blocks until the program has ended. After
    // an explicit wait(), m_pid is -1 and nothing is left to do.
    if (m_pid > 0)
        wait();
}

// Call it once: it closes both pipes and gives up the process id. Both pipes are read together,
// because a program blocked on a full stderr pipe would never finish its stdout.
ProcessResult StartedProgram::wait()
{
    ProcessResult result;
    pollfd fds[2] = { { m_out, POLLIN, 0 }, { m_err, POLLIN, 0 } };
    std::string *sinks[2] = { &result.out, &result.err };
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts as ready because a closed pipe with no data left may report only
            // that; the read then returns 0 and the pipe is retired. poll skips entries whose fd
            // is negative.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    rusage usage {};
    // wait4 reports the resource usage of this one child, where getrusage would combine all
    // children waited for.
    wait4(m_pid, &status, 0, &usage);
    m_pid = -1;
    // An exit code of 3 stays 3; death by SIGKILL, signal 9, becomes 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peakKib = usage.ru_maxrss;
    return result;
}

ProcessResult runProgram(const std::string &program, const std::vector<std::string> &arguments,
    const std::vector<std::string> &environment, const std::string &stdoutFile,
    const std::string &workingDirectory)
{
    return StartedProgram(program, arguments, environment, stdoutFile, workingDirectory).wait();
}
