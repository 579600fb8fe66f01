#pragma once

#include "cli/Json.h"

namespace fixtally {

struct Program;

// Every result field by its control name, the two status panels, the status label, the
// record count and the reference point, as one JSON object.
Json JsonResults(const Program& program);

// The members that say how far the figures can be trusted: "status" ("loaded",
// "no_effective_data"), "error" (null), "height_reference", "height", "times" and
// "notes" (the report's lines below the log's name after those two).
void AddTrustMembers(const Program& program, Json& out);

// The object of a log that did not load: "status" "not_loaded", the two status panels,
// the status label, and "error", the status text without its leading blanks.
Json NotLoadedJson(const Program& program);

} // namespace fixtally
