/*
 * Writes output files whole or not at all, and derives export file names beside a log. Create
 * makes an exclusive temporary file beside the target, Write gathers bytes in a 64 KiB buffer, and
 * Commit flushes, syncs, closes and renames it over the target, then syncs the folder. Writes,
 * Commit's sync, close and rename go through a swappable FileWriteCalls table. The temporary file
 * sits in the signal registry from its open until Commit or Discard.
 */
#include "export/ExportFile.h"

#include "convert/Conversions.h"
#include "export/Interruption.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fixtally {

namespace {

// The position of the extension's ".", or npos when the file name has none.
std::size_t ExtensionStart(std::string_view path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of('/');
    if (dot == std::string_view::npos) return dot;
    // A dot before the last slash belongs to a folder name: "a.b/track" has no extension and gives
    // npos.
    if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
    return dot;
}

} // namespace

std::string TrackCsvPath(std::string_view logFileName) {
    std::size_t dot = ExtensionStart(logFileName);
    std::string_view base = logFileName.substr(0, dot);
    std::string path(base);
    // Example: "log.CSV" gives base "log" and then "log_s.csv"; "log.nmea" gives "log.csv"; "log"
    // with no dot keeps its whole name and becomes "log.csv".
    if (dot != std::string_view::npos && EqualsIgnoringCase(logFileName.substr(dot), ".csv"))
        path += "_s";
    path += ".csv";
    return path;
}

std::string AveragedCsvPath(std::string_view logFileName, std::string_view span,
                            std::string_view step, const std::string* limit) {
    // Example: "day.ubx" with span "24", step "1" and limit "5" gives "day-24h1h5m.csv"; npos as
    // the length keeps the whole name.
    std::string path(logFileName.substr(0, ExtensionStart(logFileName)));
    path += '-';
    path += span;
    path += 'h';
    path += step;
    path += 'h';
    if (limit) {
        path += *limit;
        path += 'm';
    }
    path += ".csv";
    return path;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // The error_code overload does not throw for a missing path; the error lands in the code and
    // the result is false.
    return std::filesystem::equivalent(a, b, error) && !error;
}

namespace {

ssize_t WriteCall(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

FileWriteCalls& Calls() {
    // One process-wide table, filled from the real calls on first use. ScopedFileWriteCalls swaps
    // it, and WriteOut and Commit read it on every call.
    static FileWriteCalls calls = DefaultFileWriteCalls();
    return calls;
}

// Enough to keep the number of system calls small on long exports.
constexpr std::size_t BufferSize = 64 * 1024;

void AppendNumber(std::string& text, unsigned long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

std::string SystemText(int error) {
    return std::strerror(error);
}

// The folder part of a path ("." for a bare name) and the name part.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// Makes the renamed file's entry in its folder last across a power failure. Best effort:
// some file systems cannot sync a folder, and the file itself is complete already.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// The PID of a temporary file name of the target ".NAME.PID-N.tmp", or 0 when the name
// is not one.
long TemporaryOwner(std::string_view entry, std::string_view name) {
    // Traced on name "out.csv" and entry ".out.csv.4312-7.tmp". The prefix check and removal leave
    // ".4312-7.tmp", then "4312-7", which splits at the dash into PID 4312 and serial 7. Both
    // parts must parse as whole numbers, and the PID must be positive. The size check also keeps
    // the later entry[0] inside the string.
    if (entry.size() < name.size() + 8 || entry[0] != '.' || entry.substr(1, name.size()) != name)
        return 0;
    entry.remove_prefix(name.size() + 1);
    if (entry[0] != '.' || !entry.ends_with(".tmp")) return 0;
    entry = entry.substr(1, entry.size() - 5);
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == entry.size()) return 0;
    long pid = 0;
    unsigned long serial = 0;
    const char* pidEnd = entry.data() + dash;
    const auto [p, e] = std::from_chars(entry.data(), pidEnd, pid);
    const std::string_view rest = entry.substr(dash + 1);
    const auto [q, f] = std::from_chars(rest.data(), rest.data() + rest.size(), serial);
    if (e != std::errc() || p != pidEnd || f != std::errc() || q != rest.data() + rest.size() ||
        pid <= 0)
        return 0;
    return pid;
}

} // namespace

int RemoveStaleTemporaryFiles(const std::string& target) {
    std::string folder, name;
    SplitPath(target, folder, name);
    // A path ending in "/" has no name, so no temporary file can belong to it.
    if (name.empty()) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = TemporaryOwner(entry->d_name, name);
        if (pid == 0 || pid == self) continue;
        // Only a process that certainly no longer exists: EPERM means it runs as another user.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = (folder == "/" ? "/" : folder + "/") + entry->d_name;
        struct stat info {};
        // lstat rather than stat, so a link or folder that matches the pattern is never unlinked.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

FileWriteCalls DefaultFileWriteCalls() {
    return {WriteCall, ::fsync, ::close, ::rename};
}

ScopedFileWriteCalls::ScopedFileWriteCalls(const FileWriteCalls& calls) : previous_(Calls()) {
    Calls() = calls;
}

ScopedFileWriteCalls::~ScopedFileWriteCalls() {
    Calls() = previous_;
}

bool ExportFile::Fail(int error) {
    // Only the first failure's text is kept. A later failure, such as the close after a failed
    // write, leaves it as it was.
    if (!failed_) error_ = SystemText(error);
    failed_ = true;
    return false;
}

bool ExportFile::Create(const std::string& path) {
    // Dropping any earlier temporary file first lets one ExportFile be created again for a new
    // target.
    Discard();
    failed_ = false;
    error_.clear();
    buffer_.clear();
    if (path.empty()) return Fail(ENOENT);

    // Through a link to the file it names, so that the link stays.
    std::error_code error;
    target_ = path;
    // Renaming onto a link would replace the link itself, so the file it points to becomes the
    // target. On error, target_ stays the path as given.
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (!error) target_ = resolved.string();
    }
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        failed_ = true;
        error_ = S_ISDIR(existing.st_mode) ? SystemText(EISDIR) : "not a regular file";
        return false;
    }

    (void)RemoveStaleTemporaryFiles(target_);
    std::string folder, name;
    SplitPath(target_, folder, name);
    // The serial is shared by every ExportFile in the process, so two threads writing one target
    // get distinct names. O_EXCL settles any clash that remains, up to 100 tries.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder == "/" ? "/" : folder + "/";
        candidate += '.';
        candidate += name;
        candidate += '.';
        AppendNumber(candidate, static_cast<unsigned long>(::getpid()));
        candidate += '-';
        AppendNumber(candidate, serial++);
        candidate += ".tmp";
        // Registered once it is ours (a signal must never remove another's file), with the
        // signals held in between, so that none finds a file of ours it does not know.
        sigset_t interrupts, previous;
        sigemptyset(&interrupts);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
        ::pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // errno is saved because RememberTemporaryFile and pthread_sigmask may change it before
        // the EEXIST test.
        const int openError = errno;
        if (fd_ >= 0) ticket_ = RememberTemporaryFile(candidate);
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        errno = openError;
        if (fd_ >= 0) {
            temporary_ = std::move(candidate);
            break;
        }
        if (errno != EEXIST) return Fail(errno);
    }
    if (fd_ < 0) return Fail(EEXIST);
    // A replaced file keeps its permissions.
    if (exists) (void)::fchmod(fd_, existing.st_mode & 07777);
    buffer_.reserve(BufferSize);
    return true;
}

bool ExportFile::WriteOut(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = Calls().Write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        // A write that takes no bytes would loop forever, so it counts as a full disk.
        if (written == 0) return Fail(ENOSPC);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ExportFile::Write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    // Example: with 60 KiB buffered, 8 KiB more exceeds 64 KiB, so the 60 KiB go out and the 8 KiB
    // start a new buffer. A piece of 64 KiB or more goes straight to the file.
    if (buffer_.size() + bytes.size() > BufferSize) {
        if (!WriteOut(buffer_.data(), buffer_.size())) return false;
        buffer_.clear();
        if (bytes.size() >= BufferSize) return WriteOut(bytes.data(), bytes.size());
    }
    buffer_.append(bytes);
    return true;
}

bool ExportFile::Commit() {
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    bool ok = WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    // Sync comes before the rename, so the target never names a file whose data is not yet on
    // disk.
    if (ok && Calls().Sync(fd_) != 0) ok = Fail(errno);
    const int fd = fd_;
    // fd_ is cleared before Close, so a later Discard never closes the descriptor a second time,
    // even when Close fails.
    fd_ = -1;
    if (Calls().Close(fd) != 0 && ok) ok = Fail(errno);
    if (ok && Calls().Rename(temporary_.c_str(), target_.c_str()) != 0) ok = Fail(errno);
    if (!ok) {
        Discard();
        return false;
    }
    // The temporary name is gone after the rename, so it leaves the signal registry, and the
    // destructor's Discard finds nothing to remove.
    ForgetTemporaryFile(ticket_);
    ticket_ = -1;
    temporary_.clear();
    std::string folder, name;
    SplitPath(target_, folder, name);
    SyncFolder(folder);
    return true;
}

void ExportFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    // ForgetTemporaryFile ignores the ticket -1, so Discard can run on a file that was never
    // created or is already committed.
    ForgetTemporaryFile(ticket_);
    ticket_ = -1;
    buffer_.clear();
}

FileWriteOutcome WriteFileWhole(const std::string& path, std::string_view bytes,
                                std::string* reason) {
    return WriteFileWhole(
        path, [bytes](ExportFile& file) { return file.Write(bytes); }, reason);
}

FileWriteOutcome WriteFileWhole(const std::string& path,
                                const std::function<bool(ExportFile&)>& produce,
                                std::string* reason) {
    ExportFile file;
    if (!file.Create(path)) {
        if (reason) *reason = file.ErrorText();
        return FileWriteOutcome::CreateFailed;
    }
    // When produce returns false, Commit is skipped. reason then gets the first write failure's
    // text, or empty text when produce failed on its own.
    const bool produced = produce(file);
    if (produced && file.Commit()) return FileWriteOutcome::Written;
    if (reason) *reason = file.ErrorText();
    file.Discard();
    return FileWriteOutcome::WriteFailed;
}

} // namespace fixtally
