#pragma once

#include <string_view>

namespace fixtally {

// An ISO 8601 date and time ("2024-05-01T10:20:30Z", "2024-05-01T12:20:30.25+02:00")
// as a UTC day number; fractions of a second are kept, a time without a zone is taken as
// UTC. 0 when the text is not such a time.
double DayNumberFromIsoTime(std::string_view text);

} // namespace fixtally
