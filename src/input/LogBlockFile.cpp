/*
 * Wraps one read-only descriptor for block reads. Open takes only a regular file and records its
 * size, Read and Rewind keep a running byte count, and Close or the destructor releases the
 * descriptor.
 */
#include "input/LogBlockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixtally {

LogBlockFile::~LogBlockFile() {
    Close();
}

bool LogBlockFile::Open(const std::string& path) {
    Close();
    int fd;
    // Non-blocking so that a named pipe is refused below instead of waiting for a writer.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // With the file-type check done, the non-blocking flag is cleared again; if F_GETFL fails, the
    // flag stays set.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    fd_ = fd;
    // The size is taken once, at the open, so a file that grows while it is read still reports
    // this figure.
    size_ = static_cast<std::int64_t>(info.st_size);
    bytesRead_ = 0;
    return true;
}

BlockRead LogBlockFile::Read(void* out, std::size_t size, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return BlockRead::Failed;
    ssize_t n;
    do {
        n = ::read(fd_, out, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return BlockRead::Failed;
    if (n == 0) return BlockRead::End;
    got = static_cast<std::size_t>(n);
    bytesRead_ += n;
    return BlockRead::Data;
}

bool LogBlockFile::Rewind() {
    if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    bytesRead_ = 0;
    return true;
}

void LogBlockFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace fixtally
