#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// A fresh directory in the system's temporary directory ($TMPDIR, else /tmp; its real path),
// removed with everything in it when destroyed.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

void writeFile(const std::string &path, const std::string &content, bool executable = false);
std::string readFile(const std::string &path);
bool pathExists(const std::string &path); // without following a final symbolic link
std::vector<std::string> directoryEntries(const std::string &path); // sorted names

// One answer of the test server.
struct Route
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int stallSeconds = 0; // headers first, then this long before the body
    long long declaredLength = -1; // Content-Length sent in place of the body's size when >= 0
    bool endless = false; // a chunked body repeating body without end (see http_server.py)
    long long pauseAt = -1; // when >= 0: this many bytes of the body, then a wait for resumeFile
    std::string resumeFile; // the rest of the body is sent once this path exists
    double trickleSeconds = 0; // when not 0, the body a byte at a time, this long apart
};

// The committed python3 http.server script on 127.0.0.1, a port of its own, for the life of the
// object. Unknown paths get 404.
class TestServer
{
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string &path) const;
    void setRoute(const std::string &path, const Route &route);
    // Paths requested so far, in order.
    std::vector<std::string> requests() const;
    // The User-Agent of each request, in the same order.
    std::vector<std::string> userAgents() const;

private:
    void writeRoutes() const;
    std::vector<std::string> requestField(int index) const;

    TempDir m_dir;
    std::map<std::string, Route> m_routes;
    pid_t m_pid = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
int unusedPort();

struct ProcessResult
{
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal
    long peakKib = 0; // the child's peak resident memory (ru_maxrss), in KiB
};

// A program started with arguments and exactly the environment given, in workingDirectory when
// one is given; stdout may be sent to a file (such as /dev/full) instead of being captured. It
// runs on while the caller goes on; wait() collects its output and its end.
class StartedProgram
{
public:
    StartedProgram(const std::string &program, const std::vector<std::string> &arguments,
        const std::vector<std::string> &environment, const std::string &stdoutFile = std::string(),
        const std::string &workingDirectory = std::string());
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;
    ProcessResult wait();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

// StartedProgram(...).wait().
ProcessResult runProgram(const std::string &program, const std::vector<std::string> &arguments,
    const std::vector<std::string> &environment, const std::string &stdoutFile = std::string(),
    const std::string &workingDirectory = std::string());
