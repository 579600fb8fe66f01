// Any bytes as the texts the number conversions take (numbers, coordinates, altitudes,
// dates and times, INI integers), one text per line: every conversion ends without a
// fault or undefined behaviour, and the texts made from what they read are sound.

#include "convert/Conversions.h"
#include "settings/IniFile.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::string_view previous;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view text = all.substr(start, end - start);

        double decimal = 0;
        if (fixtally::ParseDecimal(text, decimal) && std::isnan(decimal)) __builtin_trap();
        (void)fixtally::TextToInt(text);
        (void)fixtally::IntegerTextOutOfRange(text);
        (void)fixtally::TextToFloat(text);
        (void)fixtally::TextToZeroFloat(text);
        int decimals = 0;
        (void)fixtally::StrippedNumber(text, decimals);
        int integer = 0;
        (void)fixtally::ParseIniInteger(text, integer);
        (void)fixtally::DateTimeFromText(previous, text, 2026);

        const double coordinate = fixtally::CoordinateFromText(text);
        if (std::isfinite(coordinate) && std::fabs(coordinate) <= 180) {
            if (fixtally::FormatDms(coordinate, 5).empty()) __builtin_trap();
            if (fixtally::FormatDmsHemisphere(coordinate, 5, "NS").empty()) __builtin_trap();
        }
        (void)fixtally::AltitudeFromText(text);

        previous = text;
        start = end + 1;
    }
    return 0;
}
