// The import road end to end: libsimlog loaded by the host stand-in in its own process.
#include "ibt/ibtwriter.h"
#include "ibttestsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using IbtTest::IbtImage;
using IbtTest::IbtWriter;
using IbtTest::kDescriptorError;
using IbtTest::kHeaderError;
using IbtTest::kSessionError;
using IbtTest::kSubHeaderError;
using IbtTest::prefixed;

namespace {

// The host process gets a complete file name, so the library suffix is added here to the bare
// plug-in path.
QString pluginFile()
{
#ifdef Q_OS_MACOS
    return IbtTest::pluginPath() + QStringLiteral(".dylib");
#else
    return IbtTest::pluginPath() + QStringLiteral(".so");
#endif
}

struct HostRun
{
    // Stays -1 when the host doesn't start or doesn't finish, which no check for 0 can mistake for
    // success.
    int exitCode = -1;
    QStringList messages; // the host's "message(LEVEL): TEXT" lines
    QString out;
};

// Without a format the --format option is left out, and the tests expect the host to fall back to
// ibtFormat().
HostRun runHost(const QString &dataFile, const QString *format = nullptr)
{
    QStringList args;
    if (format)
        args << QStringLiteral("--format") << *format;
    args << pluginFile() << dataFile;
    QProcess process;
    process.start(QStringLiteral(LAPVANE_BINARY_DIR "/bin/lapvane-import"), args);
    HostRun run;
    // False after 60 seconds or when the program could not be started. The run is then returned
    // with no messages.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    // Other stderr output is dropped, so it can't disturb the exact comparison of message lists.
    for (const QString &line : QString::fromUtf8(process.readAllStandardError()).split('\n')) {
        if (line.startsWith(QLatin1String("message(")))
            run.messages << line;
    }
    return run;
}

QString line(int level, const QString &text)
{
    // Only the level goes through arg(); the text is appended afterwards, so a percent sign in a
    // path is left alone.
    return QStringLiteral("message(%1): ").arg(level) + prefixed(text);
}

IbtWriter smallWriter()
{
    IbtWriter w;
    w.addVariable("SessionTick", int(IbtVarType::Int));
    w.addVariable("LapDistPct", int(IbtVarType::Float), 1, "%");
    w.setSessionInfo(IbtTest::sessionDescription());
    return w;
}

// Writes a file, runs the host on it in a new process and compares the message lines it prints. A
// failed import still exits with 0, so the error is recognised by its level -2 message and not by
// the exit code.
class HostImport : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        // The counter gives each file its own name, as FailureRows writes several in one test.
        const QString path = dir.filePath(QStringLiteral("file %1.ibt").arg(++files));
        EXPECT_TRUE(IbtTest::writeFile(path, bytes));
        return path;
    }

    void expectFailure(const QString &path, const QString &error)
    {
        const HostRun run = runHost(path);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.messages,
            (QStringList { line(0, "Importing file " + path + " ..."),
                line(0, "Using format " + IbtTest::ibtFormat()), line(-2, error) }));
    }

    QTemporaryDir dir;
    int files = 0;
};

TEST_F(HostImport, NoRecordsClosesWithZeroLaps)
{
    const QString path = write(smallWriter().bytes());
    const HostRun run = runHost(path);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.messages.size(), 3);
    EXPECT_EQ(run.messages[0], line(0, "Importing file " + path + " ..."));
    EXPECT_EQ(run.messages[1], line(0, "Using format " + IbtTest::ibtFormat()));
    // The prefix is escaped to match literally, the duration may be any number, and the end anchor
    // rejects anything after the 0.
    EXPECT_TRUE(QRegularExpression(
        QRegularExpression::escape(line(0, "Done in ")) + "\\d+ ms; Laps readed 0$")
                    .match(run.messages[2])
                    .hasMatch())
        << run.messages[2].toStdString();
}

TEST_F(HostImport, FailureRows)
{
    const QString wrongCase = QStringLiteral("IRACING BINARY TELEMETRY (*.IBT)");
    const QString missing = dir.filePath("missing.ibt");
    // The file is missing too, yet the expected error is about the format: it is checked before
    // the file is opened.
    const HostRun format = runHost(missing, &wrongCase);
    EXPECT_EQ(format.messages,
        (QStringList { line(0, "Importing file " + missing + " ..."),
            line(0, "Using format " + wrongCase), line(-2, "Unknown format") }));

    expectFailure(missing, "Can't open file " + missing);

    const QByteArray bytes = smallWriter().bytes();
    expectFailure(write(bytes.left(100)), kHeaderError);
    expectFailure(write(bytes.left(130)), kSubHeaderError);

    IbtImage badSession = smallWriter().image();
    badSession.header.sessionInfoLen = 0;
    expectFailure(write(badSession.bytes()), kSessionError);

    IbtImage badDescriptors = smallWriter().image();
    // Two descriptors of 144 bytes need 288, but only 100 are left from this offset to the end of
    // the file.
    badDescriptors.header.varHeaderOffset = badDescriptors.bytes().size() - 100;
    expectFailure(write(badDescriptors.bytes()), kDescriptorError);
}

TEST_F(HostImport, RealRecordingReportsItsLaps)
{
    if (!IbtTest::realDataPresent())
        GTEST_SKIP() << "no shared test data at " LAPVANE_SHARED_DATA;
    const QString path = IbtTest::realFile("tsukuba-two-laps.ibt");
    const HostRun run = runHost(path);
    EXPECT_EQ(run.exitCode, 0);
    // Three messages leave room for the two opening lines and the closing one, so an extra error
    // line would fail here.
    ASSERT_EQ(run.messages.size(), 3) << run.messages.join('\n').toStdString();
    EXPECT_TRUE(run.messages[2].startsWith(line(0, "Done in ")));
    EXPECT_FALSE(run.out.isEmpty());
}

} // namespace
