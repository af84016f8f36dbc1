/*
 * Gives fuzz targets files to work on, in a scratch folder that the first scratchPath() call
 * creates and later calls reuse. Failures to create the folder or write a file abort the process,
 * so a target never runs on stale input.
 */
#include "fuzzsupport.h"

#include <QDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace FuzzSupport {

namespace {

std::string &scratchDir()
{
    static std::string dir;
    return dir;
}

void removeScratchDir()
{
    if (!scratchDir().empty())
        QDir(QString::fromLocal8Bit(scratchDir().c_str())).removeRecursively();
}

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

QString scratchPath(const char *fileName)
{
    std::string &dir = scratchDir();
    if (dir.empty()) {
        // LAPVANE_FUZZ_SCRATCH lets a script collect what a crashed run leaves behind.
        const char *base = std::getenv("LAPVANE_FUZZ_SCRATCH");
        if (!base || !*base)
            base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lapvane-fuzz-XXXXXX";
        // mkdtemp() replaces the X's in place, so `pattern` then holds the real folder name.
        if (!mkdtemp(&pattern[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = pattern;
        // Registered after the static string was constructed, so the handler runs before that
        // string is destroyed.
        std::atexit(removeScratchDir);
    }
    return QString::fromLocal8Bit((dir + "/" + fileName).c_str());
}

void writeFile(const QString &path, const uint8_t *data, size_t size)
{
    std::FILE *file = std::fopen(path.toLocal8Bit().constData(), "wb");
    // An empty input still leaves an empty file. fclose() is checked because buffered bytes may
    // fail only then.
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror("writing the fuzz input");
        std::abort();
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    writeFile(path, reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

void removeFile(const QString &path)
{
    std::remove(path.toLocal8Bit().constData());
}

void silenceQt()
{
    qInstallMessageHandler(dropMessage);
}

} // namespace FuzzSupport
