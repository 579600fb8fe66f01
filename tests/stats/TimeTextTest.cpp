/*
 * Checks the time texts of the statistics, where times are day counts with the time of day as a
 * fraction. FormatTimeFraction writes a time through a pattern, and AppendTimeFraction adds that
 * text to a line. FormatFixTime writes the date in the user's date format and then the time.
 * ParseFixTime reads such texts back, guided by the field order and separator of the same format,
 * and also reads ISO 8601. The round-trip test ties FormatFixTime and ParseFixTime together across
 * many formats and random times.
 */
#include "stats/TimeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace fixtally;

namespace {

constexpr double Mar4 = 44259.0; // 2021-03-04
// One millisecond as a fraction of a day, the unit every tolerance below is written in.
constexpr double Ms = 1.0 / 86400000.0;

// Turns a clock time into a day fraction, e.g. Clock(12, 0, 0) = 43200 / 86400 = 0.5.
constexpr double Clock(int h, int n, double s) {
    return (h * 3600 + n * 60 + s) / 86400.0;
}

} // namespace

// A pattern ending in "." gets up to three fraction digits with trailing zeros removed, and loses
// the point too when nothing is left. z letters cut the fraction to that many digits without
// rounding. NaN, and times past the year 9999, give empty text.
TEST(FormatTimeFraction, FractionFollowsTheEndOfThePattern) {
    struct Case {
        double time;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {Clock(12, 0, 0.1), "hh:nn:ss.", "12:00:00.1"},
        {Clock(12, 0, 10), "hh:nn:ss.", "12:00:10"}, // the point stops the stripping
        {Clock(5, 6, 7.5), "hh:nn:ss.", "05:06:07.5"},
        {Clock(5, 6, 7.12), "hh:nn:ss.", "05:06:07.12"},
        {Clock(5, 6, 7.007), "hh:nn:ss.", "05:06:07.007"},
        {Clock(5, 6, 7.789), "hh:nn:ss.z", "05:06:07.7"}, // cut, not rounded
        {Clock(5, 6, 7.789), "hh:nn:ss.zz", "05:06:07.78"},
        {Clock(5, 6, 7.789), "hh:nn:ss.zzz", "05:06:07.789"},
        {Clock(5, 6, 7.789), "hh:nn", "05:06"},
        {Mar4 + Clock(5, 6, 7.5), "  yyyy/mm/dd hh:nn:ss.", "  2021/03/04 05:06:07.5"},
        {Mar4 + Clock(5, 6, 7), "  dd.mm.yyyy hh:nn:ss.", "  04.03.2021 05:06:07"},
        {std::nan(""), "hh:nn:ss.", ""},
        {1e9, "hh:nn:ss.", ""}, // beyond the year 9999
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTimeFraction(c.time, c.pattern), c.expected)
            << "pattern '" << c.pattern << "' time " << c.time;
}

// Stripping touches only the text just appended. Time 0 under "." adds nothing, and the zeros
// already in the line survive. A failed append returns false and changes nothing.
TEST(AppendTimeFraction, AppendsOrLeavesTheTextAsItWas) {
    std::string line = "x,";
    EXPECT_TRUE(AppendTimeFraction(line, Clock(12, 0, 10), "hh:nn:ss."));
    EXPECT_EQ(line, "x,12:00:10"); // stripping stops at the point, not in the text before
    EXPECT_TRUE(AppendTimeFraction(line, Clock(5, 6, 7.789), ",hh:nn:ss.zz"));
    EXPECT_EQ(line, "x,12:00:10,05:06:07.78");
    EXPECT_FALSE(AppendTimeFraction(line, std::nan(""), ",hh:nn:ss."));
    EXPECT_EQ(line, "x,12:00:10,05:06:07.78");

    std::string zeros = "00";
    EXPECT_TRUE(AppendTimeFraction(zeros, 0, "."));
    EXPECT_EQ(zeros, "00");
}

// The time part always ends in a trailing point, so 07.25 keeps two decimals and whole seconds
// show none. The cases show 1.0 printed as time alone and 1.5 printed with a date. Rounding to
// whole milliseconds comes before the date is split off, so 23:59:59.9996 becomes midnight of the
// next day.
TEST(FormatFixTime, DateInTheDateFormatThenTheTime) {
    struct Case {
        double time;
        const char* dateFormat;
        const char* expected;
    } cases[] = {
        {Mar4 + Clock(5, 6, 7.25), "yyyy/mm/dd", "2021/03/04 05:06:07.25"},
        {Clock(5, 6, 7.25), "yyyy/mm/dd", "05:06:07.25"}, // time of day: no date
        {1.0, "yyyy/mm/dd", "00:00:00"},
        {1.5, "yyyy/mm/dd", "1899/12/31 12:00:00"},
        {Mar4 + Clock(5, 6, 7), "m/d/yyyy", "3/4/2021 05:06:07"},
        {Mar4 + Clock(5, 6, 7), "dd.mm.yyyy", "04.03.2021 05:06:07"},
        {Mar4 + Clock(5, 6, 7), "d/m/yy", "4/3/21 05:06:07"},
        {Mar4 + Clock(5, 6, 7), "yyyy-mm-dd", "2021-03-04 05:06:07"},
        {Mar4 + Clock(5, 6, 7), "yyyy年mm月dd日", "2021年03月04日 05:06:07"},
        // Rounded to the millisecond as a whole: the date carries over midnight.
        {Mar4 + Clock(23, 59, 59.9996), "yyyy/mm/dd", "2021/03/05 00:00:00"},
        {std::nan(""), "yyyy/mm/dd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixTime(c.time, c.dateFormat), c.expected)
            << "format " << c.dateFormat << " time " << c.time;
}

// The date format sets the field order and the separator. "/" is also accepted under a "." format,
// but not the reverse. With no separators, the widths of the letter runs cut the digits. Any
// failure, such as month 13, a T between date and time, or four fraction digits, gives 0.
TEST(ParseFixTime, ReadsTheDateInTheOrderAndSeparatorOfTheDateFormat) {
    const double t = Mar4 + Clock(5, 6, 7);
    struct Case {
        const char* text;
        const char* dateFormat;
        double expected;
    } cases[] = {
        {"2021/03/04 05:06:07", "yyyy/mm/dd", t},
        {"  2021/03/04 05:06:07.25  ", "yyyy/mm/dd", t + 250 * Ms},
        {"04/03/2021 05:06:07", "dd/mm/yyyy", t}, // day first: 4 March
        {"3/4/2021 05:06:07", "m/d/yyyy", t},
        {"4/3/21 05:06:07", "d/m/yy", t},
        {"04.03.2021 05:06:07", "dd.mm.yyyy", t},
        {"04.03.2021 05:06:07.5", "dd.mm.yyyy", t + 500 * Ms},
        {"4.3.2021 05:06:07", "d.m.yyyy", t},
        {"04/03/2021 05:06:07", "dd.mm.yyyy", t}, // "/" typed under a "." format
        {"2021-03-04 05:06:07", "yyyy-mm-dd", t},
        {"2021年03月04日 05:06:07", "yyyy年mm月dd日", t},
        {"20210304 05:06:07", "yyyymmdd", t}, // no separators: the widths of the runs
        {"040321 05:06:07", "ddmmyy", t},
        {"2021/03/04 05:06:07", "yyyymmdd", t},
        {"04.03.2021 05:06:07", "DD.MM.YYYY", t}, // letters in either case
        {"2021/03/04", "yyyy/mm/dd", Mar4},       // a date alone is midnight
        // A time of day alone, also under a format whose separator is the decimal point.
        {"05:06:07", "yyyy/mm/dd", Clock(5, 6, 7)},
        {"05:06:07.5", "dd.mm.yyyy", Clock(5, 6, 7.5)},
        // Unreadable texts give 0.
        {"", "yyyy/mm/dd", 0},
        {"garbage", "yyyy/mm/dd", 0},
        {"2021/13/04 05:06:07", "yyyy/mm/dd", 0},
        {"2021/03/04T05:06:07", "yyyy/mm/dd", 0},
        {"05:06:07.1234", "yyyy/mm/dd", 0},
        {"04.03.2021 05:06:07", "yyyy/mm/dd", 0}, // "." date under a "/" format
    };
    for (const auto& c : cases) {
        double got = ParseFixTime(c.text, c.dateFormat);
        // 0 marks a failure, so it is compared exactly. Other times may differ from the expected
        // value by 0.01 ms of arithmetic.
        if (c.expected == 0)
            EXPECT_EQ(got, 0) << "'" << c.text << "' with " << c.dateFormat;
        else
            EXPECT_NEAR(got, c.expected, 0.01 * Ms) << "'" << c.text << "' with " << c.dateFormat;
    }
}

TEST(ParseFixTime, ReadsBackWhatFormatFixTimeWrote) {
    const char* formats[] = {"yyyy/mm/dd", "m/d/yyyy",   "dd/mm/yyyy",     "dd.mm.yyyy",
                             "d.m.yy",     "yyyy-mm-dd", "yyyy年mm月dd日", "yyyymmdd"};
    // A fixed seed keeps the 200 times per format the same on every run.
    std::mt19937_64 random(20211);
    std::uniform_real_distribution<double> day(36526.0, 54000.0); // 2000 to 2047
    for (const char* format : formats) {
        for (int i = 0; i < 200; ++i) {
            double t = day(random);
            std::string text = FormatFixTime(t, format);
            double back = ParseFixTime(text, format);
            // The text carries whole milliseconds; a microsecond or two of arithmetic.
            EXPECT_LE(std::fabs(back - t), 0.502 * Ms) << text << " with " << format;
        }
        // A value below one day formats without a date, so this checks that the time-only text
        // reads back too.
        double timeOfDay = 0.123456789;
        EXPECT_NEAR(ParseFixTime(FormatFixTime(timeOfDay, format), format), timeOfDay, 0.502 * Ms)
            << format;
    }
}

// ISO 8601 in UTC reads whatever the date format in use, as the JSON output writes times.
TEST(ParseFixTime, ReadsIsoTimesBesideTheDateFormat) {
    // ISO texts are read under each date format: with T or a space, with or without seconds, with
    // a fraction and Z, and with spaces around. A one-digit second or any other separator gives 0.
    const double at = Mar4 + Clock(12, 10, 0);
    struct Case {
        const char* text;
        double time;
    } cases[] = {
        {"2021-03-04T12:10:00Z", at}, {"2021-03-04 12:10:00", at},
        {"2021-03-04T12:10Z", at},    {" 2021-03-04T12:10:00.250Z ", at + 250 * Ms},
        {"2021-03-04T12:10:0", 0},    {"2021-03-04X12:10:00", 0},
    };
    for (const char* format : {"m/d/yyyy", "dd.mm.yyyy", "yyyy/mm/dd"})
        for (const Case& c : cases)
            EXPECT_NEAR(ParseFixTime(c.text, format), c.time, 0.1 * Ms) << c.text << " " << format;
}
