// A signal while an output file is written, and temporary files of killed processes.

#include "ExportTestSupport.h"

#include "export/ExportFile.h"
#include "export/Interruption.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixtally;
using namespace fixtally::testing;

namespace {

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The PID of a process that has just ended, so certainly no running one's for a while.
pid_t DeadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

} // namespace

// The child writes half a file and is signalled; what it leaves is what the parent sees.
TEST(InterruptionTest, ASignalMidWriteRemovesTheTemporaryFileAndKeepsTheTarget) {
    TempFolder folder("fixtally-interrupt");
    const std::string target = folder.Write("out.csv", "old contents\n");
    const struct { int Signal, ExitCode; } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Signal);
        const std::string err = folder / "stderr.txt";
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDERR_FILENO);
            InstallInterruptHandlers("writer");
            ExportFile file;
            if (!file.Create(target)) ::_exit(90);
            (void)file.Write(std::string(200000, 'x')); // past the buffer: on disk already
            if (TemporaryFileCount() != 1) ::_exit(91);
            ::raise(c.Signal);
            ::_exit(92); // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.ExitCode);
        EXPECT_EQ(ReadWholeFile(err), "writer: interrupted\n");
        EXPECT_EQ(ReadWholeFile(target), "old contents\n");
        EXPECT_EQ(Names(folder.Path().string()),
                  (std::vector<std::string>{"out.csv", "stderr.txt"}));
    }
}

TEST(InterruptionTest, RegisteredFilesComeAndGoWithTheWriter) {
    TempFolder folder("fixtally-interrupt-registry");
    const int before = TemporaryFileCount();
    {
        ExportFile file;
        ASSERT_TRUE(file.Create(folder / "a.csv"));
        EXPECT_EQ(TemporaryFileCount(), before + 1);
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(TemporaryFileCount(), before);
        ASSERT_TRUE(file.Create(folder / "b.csv"));
        EXPECT_EQ(TemporaryFileCount(), before + 1);
    }
    EXPECT_EQ(TemporaryFileCount(), before);
}

// Only files of this target whose owner is gone; never one of a running process, of
// another target, or a name that only looks alike.
TEST(InterruptionTest, TheNextExportRemovesTemporaryFilesOfKilledProcesses) {
    TempFolder folder("fixtally-stale");
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::string> kept{
        ".out.csv." + self + "-7.tmp",   ".out.csv." + parent + "-0.tmp",
        ".other.csv." + dead + "-0.tmp", ".out.csv." + dead + "-x.tmp",
        ".out.csv." + dead + ".tmp",     "out.csv." + dead + "-0.tmp"};
    for (const std::string& name : kept) folder.Write(name, "kept");
    folder.Write(".out.csv." + dead + "-0.tmp", "stale");
    folder.Write(".out.csv." + dead + "-12.tmp", "stale");

    ASSERT_EQ(WriteFileWhole(folder / "out.csv", "new\n"), FileWriteOutcome::Written);
    std::vector<std::string> expected = kept;
    expected.push_back("out.csv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(folder.Path().string()), expected);
    EXPECT_EQ(ReadWholeFile(folder / "out.csv"), "new\n");
}
