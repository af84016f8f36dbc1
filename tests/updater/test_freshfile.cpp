#include "failuretext.h"
#include "freshfile.h"
#include "testsupport.h"
#include "updatefailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ino_t inodeOf(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The lock is what tells runs apart: a held file is refused, the same file once let go is a
// leftover and replaced.
TEST(FreshFileTest, HeldFileRefusedThenReplacedOnceLetGo)
{
    TempDir dir;
    const std::string path = dir.path() + "/App.dmg";
    auto holder = std::make_unique<FreshFile>(path);
    ASSERT_EQ(write(holder->fd(), "half", 4), 4);
    const ino_t held = inodeOf(path);

    EXPECT_EQ(failureText([&] { FreshFile second(path); }),
        "Failed to open file " + path + " for writing: in use by another update run");
    EXPECT_EQ(inodeOf(path), held);
    EXPECT_EQ(readFile(path), "half");
    // A tool that reads the file under a shared lock of its own still gets it.
    const int reader = open(path.c_str(), O_RDONLY);
    EXPECT_EQ(flock(reader, LOCK_SH | LOCK_NB), 0) << std::strerror(errno);
    close(reader);

    holder.reset();
    const FreshFile next(path);
    EXPECT_EQ(readFile(path), "");
    EXPECT_TRUE(next.isStillAtPath());
}

TEST(FreshFileTest, RemovesOnlyItsOwnFile)
{
    TempDir dir;
    const std::string path = dir.path() + "/App.dmg";
    const FreshFile file(path);
    ASSERT_EQ(unlink(path.c_str()), 0);
    writeFile(path, "someone else's");
    EXPECT_FALSE(file.isStillAtPath());
    EXPECT_EQ(failureText([&] { file.remove(); }),
        "Failed to remove file " + path + ": the name now belongs to another file");
    EXPECT_EQ(readFile(path), "someone else's");

    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(failureText([&] { file.remove(); }),
        "Failed to remove file " + path + ": No such file or directory");

    const std::string other = dir.path() + "/Other.dmg";
    const FreshFile own(other);
    own.remove();
    EXPECT_FALSE(pathExists(other));
}

} // namespace
