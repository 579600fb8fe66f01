#pragma once

#include <string_view>

namespace fixtally {

// What ends the program when SIGINT, SIGTERM or SIGHUP arrives: every temporary output
// file still registered is removed (the targets stay as they were), "NAME: interrupted"
// goes to standard error and the process exits with 128 plus the signal's number (130
// for SIGINT, 143 for SIGTERM, 129 for SIGHUP), as shells expect. `name` must outlive
// the program (a literal).
void InstallInterruptHandlers(const char* name);

// The exit code of a run ended by the signal: 128 plus its number.
int InterruptedExitCode(int signal);

// Registers a temporary file for removal should the program be interrupted; returns a
// ticket for ForgetTemporaryFile, or -1 when none is free or the path is too long (the
// file is then left to the stale-file sweep of the next export).
int RememberTemporaryFile(std::string_view path);
void ForgetTemporaryFile(int ticket);

// Removes every registered temporary file now (a desktop session that ends while an
// export runs). Safe inside a signal handler.
void RemoveTemporaryFiles();

// The number of temporary files registered (for tests).
int TemporaryFileCount();

} // namespace fixtally
