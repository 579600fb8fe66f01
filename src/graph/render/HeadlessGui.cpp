/*
 * Sets XDG_RUNTIME_DIR while the object lives: to /run/user/<euid> when IsPrivateFolder accepts
 * it, otherwise to a new mkdtemp folder under the temporary directory. A non-empty value already
 * set is left alone, and the destructor unsets and removes only what the constructor set or made.
 */
#include "graph/render/HeadlessGui.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fixtally {

namespace {

// A folder Qt takes as it is: ours, and for us alone.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    // lstat turns a symbolic link away, and the 07777 mask keeps the setuid, setgid and sticky
    // bits, so only a plain 0700 directory owned by the effective user passes.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

} // namespace

ScopedRuntimeFolder::ScopedRuntimeFolder() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given && *given) return;
    std::string folder = "/run/user/" + std::to_string(::geteuid());
    if (!IsPrivateFolder(folder)) {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "fixtally-runtime-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (error || !::mkdtemp(name.data())) return;
        folder = made_ = name.data();
    }
    set_ = ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) == 0;
}

ScopedRuntimeFolder::~ScopedRuntimeFolder() {
    if (set_) ::unsetenv("XDG_RUNTIME_DIR");
    if (!made_.empty()) ::rmdir(made_.c_str());
}

} // namespace fixtally
