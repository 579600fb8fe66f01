/*
 * Opens log files read-only on POSIX without waiting, and sorts refusals into outcomes. A stat
 * before the open refuses anything but a regular file. The open is retried on EINTR, and an fstat
 * on the descriptor checks the type again. OutcomeOfError maps errno values to outcomes and
 * FileOpenReason turns outcomes into text. ReadAvailable and CurrentFileSize then work on the
 * descriptor left in ReadOnlyFile.
 */
#include "convert/ReadOnlyFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixtally {

namespace {

// ENOTDIR, where a folder on the path is not a folder, counts as Missing. ENXIO and ENODEV count
// as a device.
FileOpenOutcome OutcomeOfError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileOpenOutcome::Missing;
    case EACCES:
    case EPERM:
        return FileOpenOutcome::PermissionDenied;
    case EISDIR:
        return FileOpenOutcome::IsFolder;
    case ENXIO:
    case ENODEV:
        return FileOpenOutcome::IsDevice;
    default:
        return FileOpenOutcome::Failed;
    }
}

FileOpenOutcome OutcomeOfKind(mode_t mode) {
    if (S_ISREG(mode)) return FileOpenOutcome::Opened;
    if (S_ISDIR(mode)) return FileOpenOutcome::IsFolder;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileOpenOutcome::IsDevice;
    if (S_ISFIFO(mode)) return FileOpenOutcome::IsPipe;
    if (S_ISSOCK(mode)) return FileOpenOutcome::IsSocket;
    return FileOpenOutcome::Failed;
}

} // namespace

FileOpenOutcome OpenReadOnlyFile(const std::string& path, ReadOnlyFile& file) {
    // The reset leaves Fd at -1 on every failure path. SystemError is set only where the system
    // reported an error.
    file = ReadOnlyFile{};
    // Devices are not even opened: opening some of them has effects of its own.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        file.SystemError = errno;
        return OutcomeOfError(file.SystemError);
    }
    // Refused kinds return with SystemError still 0, so FileOpenReason gives its own fixed text
    // for them.
    if (const FileOpenOutcome kind = OutcomeOfKind(before.st_mode); kind != FileOpenOutcome::Opened)
        return kind;
    int fd;
    do {
        // O_NONBLOCK keeps the open from waiting. O_CLOEXEC keeps the descriptor out of child
        // processes, and O_NOCTTY stops a terminal from becoming the controlling terminal.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        file.SystemError = errno;
        return OutcomeOfError(file.SystemError);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        file.SystemError = errno;
        ::close(fd);
        return FileOpenOutcome::Failed;
    }
    // The file may have been replaced since the look above.
    if (const FileOpenOutcome kind = OutcomeOfKind(info.st_mode); kind != FileOpenOutcome::Opened) {
        ::close(fd);
        return kind;
    }
    // The descriptor stays non-blocking: a regular file reads as usual, and a kernel file
    // that only pretends to be one (/proc/kmsg) cannot hold the reader up.
    file.Fd = fd;
    // The size is the one fstat reported at the open; CurrentFileSize gives later sizes.
    file.Size = static_cast<std::int64_t>(info.st_size);
    return FileOpenOutcome::Opened;
}

FileOpenOutcome ProbeReadOnlyFile(const std::string& path, int& systemError) {
    ReadOnlyFile file;
    const FileOpenOutcome outcome = OpenReadOnlyFile(path, file);
    // Only a descriptor that was actually opened is closed.
    if (file.Fd >= 0) ::close(file.Fd);
    systemError = file.SystemError;
    return outcome;
}

std::string FileOpenReason(FileOpenOutcome outcome, int systemError) {
    switch (outcome) {
    case FileOpenOutcome::Opened:
        return {};
    case FileOpenOutcome::Missing:
        return std::strerror(ENOENT);
    case FileOpenOutcome::PermissionDenied:
        return std::strerror(EACCES);
    case FileOpenOutcome::IsFolder:
        return "Is a folder";
    case FileOpenOutcome::IsDevice:
        return "Is a device";
    case FileOpenOutcome::IsPipe:
        return "Is a pipe";
    case FileOpenOutcome::IsSocket:
        return "Is a socket";
    case FileOpenOutcome::Failed:
        break;
    }
    // Failed with no errno gives "Not a regular file". This is the case of a file type that
    // OutcomeOfKind does not list.
    return systemError != 0 ? std::strerror(systemError) : "Not a regular file";
}

ssize_t ReadAvailable(int fd, void* data, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, data, size);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        // "No data ready" returns 0, the same as end of file, so a reader cannot tell them apart
        // and never waits.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

std::int64_t CurrentFileSize(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

} // namespace fixtally
