#pragma once

#include "input/LoadResult.h"

#include <string_view>

namespace fixtally {

// Reads a GPX 1.0 or 1.1 file into the store: every track point in file order, or every
// route point when the file has no track points. Extensions are passed over; entity
// declarations are refused, so a file cannot make the parser expand text.
//
// Malformed XML in the file fails the read with Refusal saying where ("  GPX: not
// well-formed at line N"); the store is then empty, as after any failed read. A file
// that merely stops early (a logger that lost power mid-write) keeps the points before
// its end.
[[nodiscard]] LoadResult ReadGpxLog(std::string_view path, const ReadOptions& options,
                                    ReadObserver& observer, FixStore& store);

} // namespace fixtally
