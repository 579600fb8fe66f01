#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fixtally {

// How a block read of a log file ended.
enum class BlockRead { Data, End, Failed };

// A log file read in blocks by the readers of binary and XML logs: opened read-only,
// refused when it is not a regular file (a folder, a device, a pipe), closed with the
// object.
class LogBlockFile {
public:
    LogBlockFile() = default;
    ~LogBlockFile();
    LogBlockFile(const LogBlockFile&) = delete;
    LogBlockFile& operator=(const LogBlockFile&) = delete;

    [[nodiscard]] bool Open(const std::string& path);
    // Reads up to size bytes into out; got is how many.
    [[nodiscard]] BlockRead Read(void* out, std::size_t size, std::size_t& got);
    // Back to the start of the file for another pass.
    [[nodiscard]] bool Rewind();
    void Close();

    std::int64_t Size() const { return size_; }
    std::int64_t BytesRead() const { return bytesRead_; }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t bytesRead_ = 0;
};

} // namespace fixtally
