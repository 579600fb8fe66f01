/*
 * Reads a typed latitude or longitude for the true reference and says how it was read.
 * CheckCoordinateText accepts one decimal comma, checks the range, and retries an out-of-range
 * value as NMEA degrees and minutes. CoordinateCheckText turns the result into a message, which is
 * empty for a plain reading.
 */
#include "convert/TrueCoordinateText.h"

#include "convert/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fixtally {

namespace {

bool IsHemisphere(char c) {
    // '+' and '-' count as marks here too, so a signed number passes the shape check.
    return std::string_view("NSEWnsew+-").find(c) != std::string_view::npos;
}

// A plain number with 4 or 5 digits before its point, signs or hemisphere letters around
// it: the form of an NMEA latitude (ddmm.mmmm) or longitude (dddmm.mmmm).
bool LooksLikeDegreesMinutes(std::string_view text) {
    text = TrimText(text);
    if (!text.empty() && IsHemisphere(text.front())) text = TrimText(text.substr(1));
    if (!text.empty() && IsHemisphere(text.back()))
        text = TrimText(text.substr(0, text.size() - 1));
    const std::size_t point = text.find('.');
    // The point must sit at index 4 or 5: ddmm.mmmm for a latitude, dddmm.mmmm for a longitude.
    if (point == std::string_view::npos || point < 4 || point > 5) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(point), digit) &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(point) + 1, text.end(), digit);
}

double Limit(CoordinateAxis axis) {
    return axis == CoordinateAxis::Latitude ? 90.0 : 180.0;
}

std::string Degrees(double value) {
    char digits[40];
    const auto r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    return std::string(digits, r.ptr);
}

} // namespace

CoordinateCheck CheckCoordinateText(std::string_view input, CoordinateAxis axis) {
    std::string text(TrimText(input));
    CoordinateCheck check;
    // A comma is read as the decimal point only when it is the single comma and there is no point:
    // "52,5" becomes "52.5", while "1,234.5" is left as it is.
    const bool comma =
        std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string::npos;
    if (comma) std::replace(text.begin(), text.end(), ',', '.');
    const double value = CoordinateFromText(text);
    // Text that gives no number returns the check as default-built.
    if (std::isnan(value)) return check;
    const double limit = Limit(axis);
    check.Degrees = value;
    if (std::fabs(value) <= limit) {
        check.Reading = comma ? CoordinateReading::DecimalComma : CoordinateReading::Read;
        return check;
    }
    check.Reading = CoordinateReading::OutOfRange;
    if (!LooksLikeDegreesMinutes(text)) return check;
    // Example: 4807.038 as a latitude is above 90. whole is 48, minutes is 7.038, and degrees is
    // 48 + 7.038/60 = 48.1173.
    const double whole = std::floor(std::fabs(value) / 100);
    const double minutes = std::fabs(value) - 100 * whole;
    const double degrees = whole + minutes / 60;
    // Minutes of 60 or more, as in 4875.0, or a result past the limit, keep the reading
    // OutOfRange.
    if (minutes >= 60 || degrees > limit) return check;
    check.Reading = CoordinateReading::DegreesMinutes;
    // The sign comes from the value, so -4807.038 reads as -48.1173.
    check.Degrees = std::signbit(value) ? -degrees : degrees;
    return check;
}

std::string CoordinateCheckText(const CoordinateCheck& check, std::string_view text,
                                CoordinateAxis axis) {
    const std::string name = axis == CoordinateAxis::Latitude ? "latitude" : "longitude";
    const std::string typed(TrimText(text));
    switch (check.Reading) {
    case CoordinateReading::Read:
        return {};
    case CoordinateReading::DecimalComma:
        // Degrees prints the value fixed with six decimals, for example 48.117300.
        return name + " " + typed + " read with a decimal comma: " + Degrees(check.Degrees);
    case CoordinateReading::DegreesMinutes:
        return name + " " + typed + " read as NMEA degrees and minutes: " + Degrees(check.Degrees);
    case CoordinateReading::NotCoordinate:
        return name + " " + typed + " is not a coordinate";
    case CoordinateReading::OutOfRange:
        break;
    }
    return name + " " + typed +
           (axis == CoordinateAxis::Latitude ? " is outside -90..90" : " is outside -180..180");
}

} // namespace fixtally
