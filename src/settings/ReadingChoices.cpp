/*
 * Turns the LeapSecond and HeightRef text settings into reading choices, trimming each first
 * because ParseIniInteger refuses surrounding blanks.
 */
#include "settings/ReadingChoices.h"

#include "convert/Conversions.h"
#include "settings/IniFile.h"

namespace fixtally {

std::optional<int> ExplicitLeapSecond(const Settings& settings) {
    const std::string_view text = TrimText(settings.LeapSecond);
    int value = 0;
    if (text.empty() || !ParseIniInteger(text, value)) return std::nullopt;
    return value;
}

bool EllipsoidHeights(const Settings& settings) {
    return EqualsIgnoringCase(TrimText(settings.HeightRef), "ellipsoid");
}

} // namespace fixtally
