// Writes the demo IBT recording to the path given on the command line.
#include "demosession.h"

#include "ibt/ibtwriter.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace {

constexpr char Usage[] = "usage: lapvane-make-demo OUTPUT.ibt\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // An argument that begins with "-" is an option, never the output path (a file of such a
    // name is reached as ./-name); only --help is known, and it writes nothing.
    if (argv[1][0] == '-') {
        const bool help = std::strcmp(argv[1], "--help") == 0;
        std::fputs(Usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!IbtTest::writeFile(path, demoRecording())) {
        std::fprintf(stderr, "lapvane-make-demo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
