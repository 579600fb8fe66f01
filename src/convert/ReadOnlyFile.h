#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace fixtally {

// How opening a file for reading ended.
enum class [[nodiscard]] FileOpenOutcome{
    Opened,
    Missing,          // no such file or folder on the way
    PermissionDenied, // the file or a folder on the way may not be read
    IsFolder,
    IsDevice, // a character or block device (/dev/null, a serial port)
    IsPipe,   // a named pipe: it can be read only once, and it may never end
    IsSocket,
    Failed, // any other reason the system gave
};

// A regular file opened for reading: its descriptor and its size when it was opened.
struct ReadOnlyFile {
    int Fd = -1;
    std::int64_t Size = 0;
    int SystemError = 0; // errno of a failed open (Failed)
};

// Opens a regular file for reading without ever waiting: the open does not wait for a
// writer of a pipe, and reads return what is there (a file that reports itself regular but
// has no data ready, as some kernel files do, reads as ended). Anything but a regular file
// is refused and closed again.
FileOpenOutcome OpenReadOnlyFile(const std::string& path, ReadOnlyFile& file);

// Opens and closes the file again: how an open for reading ends now.
FileOpenOutcome ProbeReadOnlyFile(const std::string& path, int& systemError);

// The reason of a refused open in the system's words ("Permission denied", "Is a device");
// empty for Opened.
std::string FileOpenReason(FileOpenOutcome outcome, int systemError = 0);

// Reads up to size bytes at the file's offset, retrying interrupted reads. 0 at the end of
// the file and when no data is ready; -1 (errno set) on a read error.
ssize_t ReadAvailable(int fd, void* data, std::size_t size);

// The current size of the file behind the descriptor, or -1.
std::int64_t CurrentFileSize(int fd);

} // namespace fixtally
