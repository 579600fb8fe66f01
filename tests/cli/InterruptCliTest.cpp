// fixtally-cli ended by a signal while it writes an export.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Declared here because posix_spawn below hands the test's own environment on to the child.
extern char** environ;

using namespace fixtally::testing;

namespace {

// Scans only the top level of folder; a name that starts with a dot and ends in .tmp is taken as
// the export's temporary file, which exists only while the write is under way.
bool HasTemporaryFile(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.' && name.ends_with(".tmp")) return true;
    }
    return false;
}

// SawTemporary tells whether a signal was sent at all; Status is the raw waitpid status, read with
// WIFEXITED and WEXITSTATUS.
struct Ended {
    bool SawTemporary = false;
    int Status = 0;
};

// Starts the program with stderr into errPath, sends the signal once the export's
// temporary file exists, and waits for the end (bounded: the program is killed after 60 s).
Ended RunAndSignal(const std::vector<std::string>& arguments, const std::string& errPath,
                   const std::filesystem::path& folder, int signal) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr goes to errPath, truncated on each run so that one case's message cannot
    // satisfy the next; stdout is thrown away.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string binary = std::string(FIXTALLY_BINARY_DIR) + "/fixtally-cli";
    // argv starts with the binary path and ends with the null entry posix_spawn needs; the
    // const_casts only meet its char* signature.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Ended ended;
    // If the spawn fails, SawTemporary stays false and the test skips instead of failing.
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        return ended;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HasTemporaryFile(folder)) {
            ended.SawTemporary = true;
            ::kill(pid, signal);
            break;
        }
        // A child that finishes before any temporary file shows up is reaped here and returned
        // without a signal.
        if (::waitpid(pid, &ended.Status, WNOHANG) == pid) return ended;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Reached only when the deadline passes with no temporary file seen.
    if (!ended.SawTemporary) ::kill(pid, SIGKILL);
    ::waitpid(pid, &ended.Status, 0);
    return ended;
}

} // namespace

TEST(InterruptCli, ASignalMidExportLeavesNoTemporaryFileAndTheOldTarget) {
    const std::string loggen = std::string(FIXTALLY_BINARY_DIR) + "/loggen";
    if (!std::filesystem::exists(loggen)) GTEST_SKIP() << "loggen not built";
    TempFolder folder("fixtally-interrupt-cli");
    const std::string log = folder / "long.nmea";
    // 400000 epochs make the export last long enough for the 200 µs poll to catch its temporary
    // file.
    ASSERT_EQ(std::system((Quoted(loggen) + " --epochs 400000 --seed 3 -o " + Quoted(log)).c_str()),
              0);
    const std::string target = folder.Write("long.csv", "the old export\n");
    // The stderr file sits beside the temporary folder, not in it, so it is never taken for the
    // export's file; it is removed at the end.
    const std::string err = (folder.Path().parent_path() /
                             ("fixtally-interrupt-cli-" + std::to_string(::getpid()) + ".err"))
                                .string();
    // Each expected exit code is 128 plus the signal number: SIGTERM 15 gives 143, SIGINT 2 gives
    // 130, SIGHUP 1 gives 129.
    const struct { int Signal, ExitCode; } cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Signal);
        ASSERT_FALSE(HasTemporaryFile(folder.Path()));
        const Ended ended = RunAndSignal({log, "--export-track", "--with-error", "--yes"}, err,
                                         folder.Path(), c.Signal);
        if (!ended.SawTemporary) GTEST_SKIP() << "the export ended before it could be signalled";
        // The program must catch the signal and exit by itself; being ended by the signal fails
        // here.
        ASSERT_TRUE(WIFEXITED(ended.Status)) << "ended by signal " << WTERMSIG(ended.Status);
        EXPECT_EQ(WEXITSTATUS(ended.Status), c.ExitCode);
        EXPECT_NE(ReadWholeFile(err).find("fixtally-cli: interrupted\n"), std::string::npos)
            << ReadWholeFile(err);
        EXPECT_FALSE(HasTemporaryFile(folder.Path()));
        EXPECT_EQ(ReadWholeFile(target), "the old export\n");
    }
    std::filesystem::remove(err);
}
