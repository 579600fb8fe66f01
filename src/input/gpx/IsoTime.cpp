/*
 * Turns ISO 8601 date-and-time text into a UTC day number, or 0 when the text cannot be read. The
 * Digits and Expect helpers move one shared position forward through the text.
 * DayNumberFromIsoTime trims whitespace, then reads the date, the 'T' or space, the time, an
 * optional fraction and an optional zone, in that order. The whole text must be used up before the
 * date and zone-adjusted seconds are combined.
 */
#include "input/gpx/IsoTime.h"

#include "convert/DatePattern.h"

#include <cmath>

namespace fixtally {

namespace {

// Reads exactly count digits at pos.
bool Digits(std::string_view t, std::size_t& pos, int count, int& out) {
    if (pos + static_cast<std::size_t>(count) > t.size()) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char c = t[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // The position and out change only after every digit was read, so a failed read leaves both as
    // they were.
    pos += static_cast<std::size_t>(count);
    out = v;
    return true;
}

bool Expect(std::string_view t, std::size_t& pos, char c) {
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

} // namespace

double DayNumberFromIsoTime(std::string_view t) {
    while (!t.empty() &&
           (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r'))
        t.remove_prefix(1);
    while (!t.empty() &&
           (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    std::size_t pos = 0;
    int year, month, day, hour, minute, second;
    if (!Digits(t, pos, 4, year) || !Expect(t, pos, '-') || !Digits(t, pos, 2, month) ||
        !Expect(t, pos, '-') || !Digits(t, pos, 2, day))
        return 0;
    if (pos >= t.size() || (t[pos] != 'T' && t[pos] != 't' && t[pos] != ' ')) return 0;
    ++pos;
    if (!Digits(t, pos, 2, hour) || !Expect(t, pos, ':') || !Digits(t, pos, 2, minute) ||
        !Expect(t, pos, ':') || !Digits(t, pos, 2, second))
        return 0;
    double fraction = 0;
    if (pos < t.size() && (t[pos] == '.' || t[pos] == ',')) {
        ++pos;
        double scale = 0.1;
        const std::size_t start = pos;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            fraction += (t[pos] - '0') * scale;
            scale *= 0.1;
            ++pos;
        }
        // A point or comma with no digits after it makes the text invalid.
        if (pos == start) return 0;
    }
    int offsetMinutes = 0;
    if (pos < t.size()) {
        const char zone = t[pos];
        if (zone == 'Z' || zone == 'z') {
            ++pos;
        } else if (zone == '+' || zone == '-') {
            ++pos;
            int oh = 0, om = 0;
            if (!Digits(t, pos, 2, oh)) return 0;
            if (pos < t.size() && t[pos] == ':') ++pos;
            // The offset's minutes may be left out at the end of the text ("+02"), but anything
            // other than two digits there fails the read.
            if (pos < t.size() && !Digits(t, pos, 2, om)) return 0;
            if (oh > 23 || om > 59) return 0;
            offsetMinutes = (zone == '+' ? 1 : -1) * (oh * 60 + om);
        }
    }
    if (pos != t.size()) return 0;
    // A second of 60 is let through for a leap second.
    if (hour > 23 || minute > 59 || second > 60) return 0;
    const double date = DayNumberFromDate(year, month, day);
    if (std::isnan(date)) return 0;
    // For "12:20:30.25+02:00", this is 44430.25 − 7200 = 37230.25 seconds, which is 10:20:30.25
    // UTC.
    const double seconds = hour * 3600.0 + minute * 60.0 + second + fraction - offsetMinutes * 60.0;
    const double value = date + seconds / 86400.0;
    // A result of zero or below, such as from an early date or a large offset, is returned as 0,
    // the same as unreadable text.
    return value > 0 ? value : 0;
}

} // namespace fixtally
