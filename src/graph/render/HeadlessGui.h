#pragma once

#include <string>

namespace fixtally {

// Qt looks for its runtime folder while an application object is made (whether the program
// runs in a sandbox). Without XDG_RUNTIME_DIR it then prints a warning and makes a folder
// "runtime-USER" in the temporary folder that is never removed. For its lifetime this
// points XDG_RUNTIME_DIR at the user's own runtime folder when there is one, else at a
// private empty folder that it removes again; a set XDG_RUNTIME_DIR is left alone.
// Construct the application while it lives, on the only thread.
class ScopedRuntimeFolder {
public:
    ScopedRuntimeFolder();
    ~ScopedRuntimeFolder();
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

private:
    bool set_ = false;
    std::string made_; // the private folder, when one was made
};

} // namespace fixtally
