// Writes the demo IBT recording to the path given on the command line.
#include "demosession.h"

#include "ibt/ibtwriter.h"

#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lapvane-make-demo OUTPUT.ibt\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    if (!IbtTest::writeFile(path, demoRecording())) {
        std::fprintf(stderr, "lapvane-make-demo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
