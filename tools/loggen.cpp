// loggen: writes a synthetic receiver log of a static receiver near a fixed
// point, for benchmarks, examples and tests. The output depends only on the
// options: the same seed gives the same bytes on every machine.
//
//   loggen [--kind nmea|csv|pos|ubx|gpx] [--variant gp|gn|gns] [--order rmc|gga]
//          [--epochs N] [--seed S] [--rate HZ] [--start YYYY-MM-DDThh:mm:ss]
//          [--midnight] [--lat DEG] [--lon DEG] [--alt M] [--noise M]
//          [--ubx-every N] [--ubx-hp] [--ubx-dop] [--lf] [-o FILE]
//
// --format is another name for --kind.
// Kinds:
//   nmea  NMEA 0183 sentences, one epoch after another (the variants below).
//   csv   a GPS logger CSV log (date and time columns, hemisphere columns, units).
//   pos   an RTKLIB solution file in GPS time with its "%" preamble and title line.
//   ubx   u-blox UBX: a NAV-PVT frame per epoch; --ubx-hp adds NAV-HPPOSLLH, --ubx-dop
//         NAV-DOP.
//   gpx   a GPX 1.1 track, one trkpt per epoch with ele, time, sat, hdop, vdop, pdop.
// NMEA variants:
//   gp    $GPRMC, $GPGGA, $GPGSA per epoch (about 210 bytes).
//   gn    $GNRMC, $GNGGA and three consecutive $GNGSA (GPS, GLONASS, Galileo).
//   gns   $GNRMC, $GNGNS and two $GNGSA per epoch, a $GNGGA every fourth epoch,
//         so that GNS sentences outnumber GGA more than twice.
// --order gga puts the GGA (GNS) sentence before the RMC.
// --midnight starts the log so that 0:00 UTC falls in its middle.
// --ubx-every N inserts a u-blox UBX frame after every N-th epoch.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace {

// Kind picks the output format and its header and footer. Variant matters only for Kind::Nmea.
enum class Kind { Nmea, Csv, Pos, Ubx, Gpx };
enum class Variant { Gp, Gn, Gns };

// The defaults produce 1000 epochs of GP NMEA at 1 Hz with CR LF line ends on standard output.
// main overwrites fields from the command line.
struct Options {
    Kind kind = Kind::Nmea;
    Variant variant = Variant::Gp;
    bool ggaFirst = false;
    std::int64_t epochs = 1000;
    std::uint64_t seed = 1;
    double rate = 1.0;
    // 2026-03-14 12:00:00 UTC as milliseconds since 1970-01-01
    std::int64_t startMs = 1773489600000LL;
    bool midnight = false;
    double latitude = 35.681236;
    double longitude = 139.767125;
    double altitude = 40.0;
    double noise = 2.0; // metres, horizontal standard deviation
    // 0 inserts no noise UBX frames. N > 0 inserts one after epochs N, 2N and so on.
    std::int64_t ubxEvery = 0;
    bool ubxHighPrecision = false;
    bool ubxDop = false;
    const char* lineEnd = "\r\n";
    // nullptr writes to standard output.
    const char* output = nullptr;
};

// Days since 1970-01-01 to year, month, day (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Year of the era. Subtracting doe/1460, adding doe/36524 and subtracting doe/146096 removes
    // the leap days, so dividing by 365 gives the right year even on the last day of a leap year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March. 153 days per five months gives the 31/30 pattern, so mp 0 is March
    // and mp 11 is February.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, because the era year starts in March.
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Inverse of CivilFromDays. January and February move to the end of the previous year, then the
// day of the year counted from March and the era's leap days are added.
std::int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Output text for one epoch, reused without reallocation.
class Line {
public:
    void Clear() { text_.clear(); }
    Line& Add(std::string_view s) {
        text_.append(s);
        return *this;
    }
    Line& Add(char c) {
        text_.push_back(c);
        return *this;
    }
    // An unsigned integer with at least `width` digits.
    Line& Int(std::int64_t v, int width = 1) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        for (int pad = width - static_cast<int>(r.ptr - buf); pad > 0; --pad) text_.push_back('0');
        text_.append(buf, r.ptr);
        return *this;
    }
    Line& Fixed(double v, int decimals) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        text_.append(buf, r.ptr);
        return *this;
    }
    // ddmm.mmmmmm / dddmm.mmmmmm and the hemisphere letter.
    Line& Coordinate(double degrees, int degreeDigits, char positive, char negative) {
        const double a = std::fabs(degrees);
        std::int64_t micro = std::llround((a - std::floor(a)) * 60.0 * 1e6);
        std::int64_t whole = static_cast<std::int64_t>(std::floor(a));
        if (micro >= 60000000) {
            micro -= 60000000;
            ++whole;
        }
        Int(whole, degreeDigits).Int(micro / 1000000, 2).Add('.').Int(micro % 1000000, 6);
        return Add(',').Add(degrees < 0 ? negative : positive);
    }
    // Appends "*hh" and the line end to the sentence started at `start`.
    void EndSentence(std::size_t start, const char* lineEnd) {
        unsigned sum = 0;
        for (std::size_t i = start + 1; i < text_.size(); ++i)
            sum ^= static_cast<unsigned char>(text_[i]);
        static const char hex[] = "0123456789ABCDEF";
        text_.push_back('*');
        text_.push_back(hex[sum >> 4]);
        text_.push_back(hex[sum & 15]);
        text_.append(lineEnd);
    }
    std::size_t Size() const { return text_.size(); }
    const std::string& Text() const { return text_; }
    std::string& Bytes() { return text_; }

private:
    std::string text_;
};

// Deterministic normal deviates (Box-Muller over mt19937_64), the same on
// every standard library.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : rng_(seed) {}
    // Keeps the top 53 bits and adds one half, so the result lies strictly between 0 and 1. Normal
    // therefore never takes the logarithm of 0.
    double Uniform() { return (static_cast<double>(rng_() >> 11) + 0.5) * 0x1.0p-53; }
    // Each pair of uniforms gives two deviates, and the second is kept for the next call. The
    // order of calls on one Noise is part of the output: one added call anywhere changes every
    // later byte for the same seed.
    double Normal() {
        if (haveSpare_) {
            haveSpare_ = false;
            return spare_;
        }
        const double r = std::sqrt(-2.0 * std::log(Uniform()));
        const double phi = 2.0 * 3.14159265358979323846 * Uniform();
        spare_ = r * std::sin(phi);
        haveSpare_ = true;
        return r * std::cos(phi);
    }
    // Remainder of a raw draw, used for satellite counts and for the bytes of noise frames.
    unsigned Below(unsigned n) { return static_cast<unsigned>(rng_() % n); }

private:
    std::mt19937_64 rng_;
    double spare_ = 0;
    bool haveSpare_ = false;
};

// One generated epoch. main fills every field before a writer sees it, and the writers only read
// it.
struct Epoch {
    std::int64_t timeMs; // since 1970-01-01 UTC
    double latitude, longitude, altitude;
    double speedKnots, course;
    int satellites;
    double hdop, vdop, pdop;
};

void TimeField(Line& l, std::int64_t ms) {
    // The double modulo keeps dayMs in 0..86399999 for times before 1970 too. Hundredths are cut,
    // not rounded, so 07.789 s prints as 07.78.
    const std::int64_t dayMs = ((ms % 86400000) + 86400000) % 86400000;
    l.Int(dayMs / 3600000, 2).Int(dayMs / 60000 % 60, 2).Int(dayMs / 1000 % 60, 2);
    l.Add('.').Int(dayMs % 1000 / 10, 2);
}

void DateField(Line& l, std::int64_t ms) {
    // Division rounds toward minus infinity, so a negative time takes the day it lies in. The year
    // is written with two digits.
    const std::int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    int y, m, d;
    CivilFromDays(days, y, m, d);
    l.Int(d, 2).Int(m, 2).Int(y % 100, 2);
}

// RMC with status A, speed in knots and course in degrees. The magnetic variation is left empty,
// followed by mode A.
void Rmc(Line& l, const char* talker, const Epoch& e, const char* lineEnd) {
    const std::size_t start = l.Size();
    l.Add('$').Add(talker).Add("RMC,");
    TimeField(l, e.timeMs);
    l.Add(",A,").Coordinate(e.latitude, 2, 'N', 'S').Add(',');
    l.Coordinate(e.longitude, 3, 'E', 'W').Add(',').Fixed(e.speedKnots, 2).Add(',');
    l.Fixed(e.course, 1).Add(',');
    DateField(l, e.timeMs);
    l.Add(",,,A");
    l.EndSentence(start, lineEnd);
}

// GGA reports quality 1, a two-digit satellite count, HDOP, and the altitude with a fixed 39.4 m
// geoid separation. WriteUbxEpoch uses the same separation.
void Gga(Line& l, const char* talker, const Epoch& e, const char* lineEnd) {
    const std::size_t start = l.Size();
    l.Add('$').Add(talker).Add("GGA,");
    TimeField(l, e.timeMs);
    l.Add(',').Coordinate(e.latitude, 2, 'N', 'S').Add(',');
    l.Coordinate(e.longitude, 3, 'E', 'W').Add(",1,").Int(e.satellites, 2).Add(',');
    l.Fixed(e.hdop, 1).Add(',').Fixed(e.altitude, 1).Add(",M,39.4,M,,");
    l.EndSentence(start, lineEnd);
}

void Gns(Line& l, const Epoch& e, const char* lineEnd) {
    const std::size_t start = l.Size();
    l.Add("$GNGNS,");
    TimeField(l, e.timeMs);
    l.Add(',').Coordinate(e.latitude, 2, 'N', 'S').Add(',');
    l.Coordinate(e.longitude, 3, 'E', 'W').Add(",AAN,").Int(e.satellites, 2).Add(',');
    l.Fixed(e.hdop, 1).Add(',').Fixed(e.altitude, 1).Add(",39.4,,");
    l.EndSentence(start, lineEnd);
}

// A GSA listing `count` satellites numbered from `first`.
void Gsa(Line& l, const char* talker, int first, int count, const Epoch& e, const char* lineEnd) {
    const std::size_t start = l.Size();
    l.Add('$').Add(talker).Add("GSA,A,3,");
    // Always twelve satellite slots. Unused slots stay empty, and ids step by 2 from first. The
    // generated counts of 7 to 12 always fit.
    for (int i = 0; i < 12; ++i) {
        if (i < count) l.Int(first + i * 2, 2);
        l.Add(',');
    }
    l.Fixed(e.pdop, 1).Add(',').Fixed(e.hdop, 1).Add(',').Fixed(e.vdop, 1);
    l.EndSentence(start, lineEnd);
}

// Writes the four header bytes and a payload length of 8 to 87 in the low length byte, with 0
// above it. Random payload bytes follow, then two random bytes where the checksum goes.
void Ubx(Line& l, Noise& noise) {
    const int payload = 8 + static_cast<int>(noise.Below(80));
    l.Add("\xB5\x62\x01\x07").Add(static_cast<char>(payload)).Add('\0');
    for (int i = 0; i < payload + 2; ++i) l.Add(static_cast<char>(noise.Below(256)));
}

void WriteNmeaEpoch(Line& l, const Options& o, const Epoch& e, std::int64_t index, Noise& noise) {
    const char* end = o.lineEnd;
    switch (o.variant) {
    case Variant::Gp:
        if (o.ggaFirst) Gga(l, "GP", e, end);
        Rmc(l, "GP", e, end);
        if (!o.ggaFirst) Gga(l, "GP", e, end);
        Gsa(l, "GP", 2, e.satellites, e, end);
        break;
    case Variant::Gn: {
        if (o.ggaFirst) Gga(l, "GN", e, end);
        Rmc(l, "GN", e, end);
        if (!o.ggaFirst) Gga(l, "GN", e, end);
        // Satellites are split over three GSA sentences. For 11: gps = 5, glonass = (11 - 5 + 1) /
        // 2 = 3, and the last GSA gets 3.
        const int gps = e.satellites / 2, glonass = (e.satellites - gps + 1) / 2;
        Gsa(l, "GN", 2, gps, e, end);
        Gsa(l, "GN", 65, glonass, e, end);
        Gsa(l, "GN", 1, e.satellites - gps - glonass, e, end);
        break;
    }
    case Variant::Gns:
        if (o.ggaFirst) Gns(l, e, end);
        Rmc(l, "GN", e, end);
        if (!o.ggaFirst) Gns(l, e, end);
        // Index 0 is included, so GGA appears in epochs 0, 4, 8 and so on.
        if (index % 4 == 0) Gga(l, "GN", e, end);
        Gsa(l, "GN", 2, e.satellites / 2, e, end);
        Gsa(l, "GN", 65, e.satellites - e.satellites / 2, e, end);
        break;
    }
    // index + 1 puts the frame after the N-th, 2N-th and later epochs, not after the first.
    if (o.ubxEvery > 0 && (index + 1) % o.ubxEvery == 0) Ubx(l, noise);
}

// --- Logger CSV and RTKLIB solution kinds ----------------------------------------------------

// "yyyy/mm/dd", `between`, "hh:mm:ss" and, with milliseconds, ".sss".
void SlashedDateTime(Line& l, std::int64_t ms, char between, bool milliseconds) {
    // Whole days come from floor division, so dayMs stays in 0..86399999 for negative times as
    // well.
    const std::int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    const std::int64_t dayMs = ms - days * 86400000;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    l.Int(y, 4).Add('/').Int(m, 2).Add('/').Int(d, 2).Add(between);
    l.Int(dayMs / 3600000, 2).Add(':').Int(dayMs / 60000 % 60, 2).Add(':');
    l.Int(dayMs / 1000 % 60, 2);
    if (milliseconds) l.Add('.').Int(dayMs % 1000, 3);
}

// A fixed-point number right-aligned in `width` characters, as RTKLIB writes its columns.
void Column(Line& l, double v, int decimals, int width) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // Pads on the left only. Text longer than width is written in full, which shifts the later
    // columns.
    for (int pad = width - static_cast<int>(r.ptr - buf); pad > 0; --pad) l.Add(' ');
    l.Add(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// A logger CSV in the layout of the M-241 / V-900 family: date and time columns, decimal
// degrees with hemisphere columns, height and speed with their units, used(view) count.
void WriteCsvHeader(Line& l, const Options& o) {
    l.Add("INDEX,RCR,DATE,TIME,VALID,LATITUDE,N/S,LONGITUDE,E/W,HEIGHT,SPEED,HDOP,"
          "NSAT (USED/VIEW)")
        .Add(o.lineEnd);
}
// INDEX counts from 1. Speed converts knots to km/h by 1.852, and the in-view count is the used
// count plus 3.
void WriteCsvEpoch(Line& l, const Options& o, const Epoch& e, std::int64_t index) {
    l.Int(index + 1).Add(",T,");
    SlashedDateTime(l, e.timeMs, ',', false);
    l.Add(",SPS,").Fixed(std::fabs(e.latitude), 6).Add(e.latitude < 0 ? ",S," : ",N,");
    l.Fixed(std::fabs(e.longitude), 6).Add(e.longitude < 0 ? ",W," : ",E,");
    l.Fixed(e.altitude, 3).Add(" M,").Fixed(e.speedKnots * 1.852, 1).Add(" km/h,");
    l.Fixed(e.hdop, 1).Add(',').Int(e.satellites).Add('(').Int(e.satellites + 3).Add(')');
    l.Add(o.lineEnd);
}

// An RTKLIB solution file in GPS time, 18 s ahead of UTC, with a comment preamble and the
// column title line as RTKLIB writes them.
constexpr std::int64_t GpsAheadOfUtcMs = 18000;
void WritePosHeader(Line& l, const Options& o) {
    l.Add("% program   : loggen (synthetic static receiver)").Add(o.lineEnd);
    l.Add("% pos mode  : kinematic").Add(o.lineEnd);
    l.Add("% ref pos   : ").Fixed(o.latitude, 9).Add("  ").Fixed(o.longitude, 9).Add("  ");
    l.Fixed(o.altitude, 4).Add(o.lineEnd);
    l.Add("%").Add(o.lineEnd);
    l.Add("% (lat/lon/height=WGS84/ellipsoidal,Q=1:fix,2:float,3:sbas,4:dgps,5:single,6:ppp,"
          "ns=# of satellites)")
        .Add(o.lineEnd);
    l.Add("%  GPST                  latitude(deg) longitude(deg)  height(m)   Q  ns   sdn(m)"
          "   sde(m)   sdu(m)  sdne(m)  sdeu(m)  sdun(m) age(s)  ratio")
        .Add(o.lineEnd);
}
void WritePosEpoch(Line& l, const Options& o, const Epoch& e, std::int64_t) {
    // The time is UTC plus GpsAheadOfUtcMs, with milliseconds and a space before the clock.
    SlashedDateTime(l, e.timeMs + GpsAheadOfUtcMs, ' ', true);
    const int quality = e.satellites >= 9 ? 1 : 2; // fixed with many satellites, else float
    // Standard deviations grow with HDOP and are ten times larger for float. 10 satellites give
    // HDOP 0.8 to 0.9 and sdn 0.008 to 0.009 m.
    const double sd = 0.01 * e.hdop * (quality == 1 ? 1 : 10);
    Column(l, e.latitude, 9, 15);
    Column(l, e.longitude, 9, 15);
    Column(l, e.altitude, 4, 11);
    // Q and ns go through Column as doubles with 0 decimals, so they line up like the other
    // columns.
    Column(l, quality, 0, 4);
    Column(l, e.satellites, 0, 4);
    Column(l, sd, 4, 9);
    Column(l, sd * 0.8, 4, 9);
    Column(l, sd * 2.2, 4, 9);
    Column(l, sd * 0.3, 4, 9);
    Column(l, -sd * 0.4, 4, 9);
    Column(l, -sd * 0.5, 4, 9);
    Column(l, 1.0, 2, 7);
    Column(l, quality == 1 ? 12.5 : 1.4, 1, 7);
    l.Add(o.lineEnd);
}

// --- u-blox UBX and GPX kinds ----------------------------------------------------------------

constexpr std::int64_t GpsEpochMs = 315964800000LL; // 1980-01-06 since 1970-01-01
constexpr std::int64_t WeekMs = 7LL * 86400000;

// Little-endian writers: U1 keeps the low byte, and U2 and U4 write the low byte first.
void U1(Line& l, unsigned v) {
    l.Add(static_cast<char>(v & 0xFF));
}
void U2(Line& l, unsigned v) {
    U1(l, v);
    U1(l, v >> 8);
}
void U4(Line& l, std::int64_t v) {
    // Values are taken modulo 2^32, so negative longitudes and velocities are written as 32-bit
    // two's complement.
    const auto u = static_cast<std::uint32_t>(v);
    U2(l, u & 0xFFFF);
    U2(l, u >> 16);
}

// Closes the frame whose sync bytes begin at `start`: the length and the checksum.
void EndUbx(Line& l, std::size_t start, std::string& text) {
    // Everything after the first six bytes is payload, so this is the payload size. It is patched
    // into the two zero bytes written after the header, which is why text must be the Line's own
    // string.
    const std::size_t length = text.size() - start - 6;
    text[start + 4] = static_cast<char>(length & 0xFF);
    text[start + 5] = static_cast<char>(length >> 8);
    std::uint8_t a = 0, b = 0;
    // Two running 8-bit sums over every byte after the two sync bytes, appended as the last two
    // bytes of the frame.
    for (std::size_t i = start + 2; i < text.size(); ++i) {
        a = static_cast<std::uint8_t>(a + static_cast<std::uint8_t>(text[i]));
        b = static_cast<std::uint8_t>(b + a);
    }
    U1(l, a);
    U1(l, b);
}

void WriteUbxEpoch(Line& l, const Options& o, const Epoch& e) {
    // GPS time of week in ms. UTC is shifted by the 18 s offset and the GPS epoch, then taken
    // modulo one week with a non-negative result.
    const std::int64_t gpsMs = e.timeMs + GpsAheadOfUtcMs - GpsEpochMs;
    const std::int64_t tow = ((gpsMs % WeekMs) + WeekMs) % WeekMs;
    const std::int64_t days = e.timeMs / 86400000;
    const std::int64_t dayMs = e.timeMs - days * 86400000;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    const auto lat7 = std::llround(e.latitude * 1e7), lon7 = std::llround(e.longitude * 1e7);
    // Altitude in mm. The second height adds the same 39.4 m separation that GGA writes.
    const auto hmsl = std::llround(e.altitude * 1000), height = hmsl + 39400;
    const double speed = e.speedKnots * 1852.0 / 3600.0;
    const double course = e.course * 3.14159265358979323846 / 180.0;
    std::string& text = l.Bytes();

    std::size_t start = l.Size();
    l.Add("\xB5\x62\x01\x07");
    U2(l, 0);
    U4(l, tow);
    U2(l, static_cast<unsigned>(y));
    U1(l, static_cast<unsigned>(m));
    U1(l, static_cast<unsigned>(d));
    U1(l, static_cast<unsigned>(dayMs / 3600000));
    U1(l, static_cast<unsigned>(dayMs / 60000 % 60));
    U1(l, static_cast<unsigned>(dayMs / 1000 % 60));
    U1(l, 0x07);                     // valid date, time, fully resolved
    U4(l, 20);                       // tAcc ns
    U4(l, (dayMs % 1000) * 1000000); // nano
    U1(l, 3);                        // 3D fix
    U1(l, 0x01);                     // gnssFixOK
    U1(l, 0);                        // flags2
    U1(l, static_cast<unsigned>(e.satellites));
    U4(l, lon7);
    U4(l, lat7);
    U4(l, height);
    U4(l, hmsl);
    // The accuracies come from the DOPs: HDOP 0.8 gives 1200 mm.
    U4(l, std::llround(e.hdop * 1500)); // hAcc mm
    U4(l, std::llround(e.vdop * 2500)); // vAcc mm
    // North and east velocity in mm/s, taken from the speed converted above and the course in
    // radians.
    U4(l, std::llround(speed * std::cos(course) * 1000));
    U4(l, std::llround(speed * std::sin(course) * 1000));
    U4(l, 0);
    U4(l, std::llround(speed * 1000));
    U4(l, std::llround(e.course * 1e5));
    U4(l, 100);
    U4(l, 100000);
    // PDOP scaled by 100 into two bytes.
    U2(l, static_cast<unsigned>(std::lround(e.pdop * 100)));
    for (int i = 0; i < 6; ++i) U1(l, 0);
    U4(l, 0);
    U2(l, 0);
    U2(l, 0);
    EndUbx(l, start, text);

    if (o.ubxHighPrecision) {
        // The part of the latitude below 1e-7 degree, in units of 1e-9 degree. lat7 * 100 is lat7
        // in those units, so what is left is the remainder.
        const double latHp = e.latitude * 1e9 - static_cast<double>(lat7) * 100;
        const double lonHp = e.longitude * 1e9 - static_cast<double>(lon7) * 100;
        start = l.Size();
        l.Add("\xB5\x62\x01\x14");
        U2(l, 0);
        U1(l, 0);
        U1(l, 0);
        U1(l, 0);
        U1(l, 0);
        U4(l, tow);
        U4(l, lon7);
        U4(l, lat7);
        U4(l, height);
        U4(l, hmsl);
        // Clamped to -99..99 and written as one byte, so a negative value is stored as two's
        // complement.
        U1(l, static_cast<unsigned>(std::clamp<long long>(std::llround(lonHp), -99, 99)));
        U1(l, static_cast<unsigned>(std::clamp<long long>(std::llround(latHp), -99, 99)));
        U1(l, 0);
        U1(l, 0);
        // Ten times the accuracy values of the first frame, from the same DOPs.
        U4(l, std::llround(e.hdop * 15000));
        U4(l, std::llround(e.vdop * 25000));
        EndUbx(l, start, text);
    }
    if (o.ubxDop) {
        start = l.Size();
        l.Add("\xB5\x62\x01\x04");
        U2(l, 0);
        U4(l, tow);
        // GDOP from PDOP and a time DOP of 1; that 1.0 is also the third value written.
        const double gdop = std::sqrt(e.pdop * e.pdop + 1);
        for (double dop : {gdop, e.pdop, 1.0, e.vdop, e.hdop, e.hdop * 0.7, e.hdop * 0.7})
            U2(l, static_cast<unsigned>(std::lround(dop * 100)));
        EndUbx(l, start, text);
    }
}

void WriteGpxHeader(Line& l, const Options& o) {
    l.Add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").Add(o.lineEnd);
    l.Add("<gpx version=\"1.1\" creator=\"loggen\" xmlns=\"http://www.topografix.com/GPX/1/1\">")
        .Add(o.lineEnd);
    l.Add("<trk><name>loggen</name><trkseg>").Add(o.lineEnd);
}
void WriteGpxFooter(Line& l, const Options& o) {
    l.Add("</trkseg></trk>").Add(o.lineEnd).Add("</gpx>").Add(o.lineEnd);
}
void WriteGpxEpoch(Line& l, const Options& o, const Epoch& e) {
    l.Add("<trkpt lat=\"").Fixed(e.latitude, 8).Add("\" lon=\"").Fixed(e.longitude, 8);
    l.Add("\"><ele>").Fixed(e.altitude, 1).Add("</ele><time>");
    // Same split into days and milliseconds of day as the UBX writer. The time is written in UTC
    // with milliseconds and Z.
    const std::int64_t days = e.timeMs / 86400000;
    const std::int64_t dayMs = e.timeMs - days * 86400000;
    int y, m, d;
    CivilFromDays(days, y, m, d);
    l.Int(y, 4).Add('-').Int(m, 2).Add('-').Int(d, 2).Add('T');
    l.Int(dayMs / 3600000, 2).Add(':').Int(dayMs / 60000 % 60, 2).Add(':');
    l.Int(dayMs / 1000 % 60, 2).Add('.').Int(dayMs % 1000, 3).Add("Z</time><fix>3d</fix><sat>");
    l.Int(e.satellites).Add("</sat><hdop>").Fixed(e.hdop, 1).Add("</hdop><vdop>");
    l.Fixed(e.vdop, 1).Add("</vdop><pdop>").Fixed(e.pdop, 1).Add("</pdop></trkpt>");
    l.Add(o.lineEnd);
}

// Accepts only the exact 19-character form, and each field must be all digits for its whole width.
bool ParseTime(std::string_view s, std::int64_t& ms) {
    // YYYY-MM-DDThh:mm:ss
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':')
        return false;
    auto num = [&](std::size_t at, std::size_t len, int& v) {
        auto r = std::from_chars(s.data() + at, s.data() + at + len, v);
        return r.ec == std::errc() && r.ptr == s.data() + at + len;
    };
    int y, mo, d, h, mi, se;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) ||
        !num(17, 2, se))
        return false;
    // Seconds since 1970 from the day count, then milliseconds. The text is taken as UTC.
    ms = (DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se) * 1000LL;
    return true;
}

// from_chars must consume every character, so "10x" or an empty text fails.
template <typename T> bool ParseNumber(const char* s, T& v) {
    const char* end = s + std::strlen(s);
    auto r = std::from_chars(s, end, v);
    return r.ec == std::errc() && r.ptr == end;
}

// Prints the reason and the usage to stderr. Returns 2, which main returns as the exit status.
int Usage(const char* message) {
    std::fputs("loggen: ", stderr);
    std::fputs(message, stderr);
    std::fputs(
        "\nusage: loggen [--kind nmea|csv|pos|ubx|gpx] [--variant gp|gn|gns] [--order rmc|gga]\n"
        "              [--epochs N] [--seed S] [--rate HZ] [--start YYYY-MM-DDThh:mm:ss]\n"
        "              [--midnight] [--lat DEG] [--lon DEG] [--alt M] [--noise M]\n"
        "              [--ubx-every N] [--ubx-hp] [--ubx-dop] [--lf] [-o FILE]\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // v is the next argument when there is one. need consumes it only after an option that
        // takes a value has matched.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Returns false when the value is missing, so the option falls through to the final error.
        auto need = [&]() {
            if (!v) return false;
            ++i;
            return true;
        };
        if (a == "--midnight")
            o.midnight = true;
        else if (a == "--lf")
            o.lineEnd = "\n";
        else if (a == "--ubx-hp")
            o.ubxHighPrecision = true;
        else if (a == "--ubx-dop")
            o.ubxDop = true;
        else if ((a == "--kind" || a == "--format") && need()) {
            const std::string_view k = v;
            if (k == "nmea")
                o.kind = Kind::Nmea;
            else if (k == "csv")
                o.kind = Kind::Csv;
            else if (k == "pos")
                o.kind = Kind::Pos;
            else if (k == "ubx")
                o.kind = Kind::Ubx;
            else if (k == "gpx")
                o.kind = Kind::Gpx;
            else
                return Usage("unknown kind");
        } else if (a == "--variant" && need()) {
            const std::string_view k = v;
            if (k == "gp")
                o.variant = Variant::Gp;
            else if (k == "gn")
                o.variant = Variant::Gn;
            else if (k == "gns")
                o.variant = Variant::Gns;
            else
                return Usage("unknown variant");
        } else if (a == "--order" && need()) {
            const std::string_view k = v;
            if (k != "rmc" && k != "gga") return Usage("order is rmc or gga");
            o.ggaFirst = k == "gga";
        } else if (a == "--epochs" && need()) {
            if (!ParseNumber(v, o.epochs) || o.epochs < 0) return Usage("bad --epochs");
        } else if (a == "--seed" && need()) {
            if (!ParseNumber(v, o.seed)) return Usage("bad --seed");
        } else if (a == "--rate" && need()) {
            if (!ParseNumber(v, o.rate) || !(o.rate > 0 && o.rate <= 100))
                return Usage("bad --rate");
        } else if (a == "--start" && need()) {
            if (!ParseTime(v, o.startMs)) return Usage("bad --start");
        } else if (a == "--lat" && need()) {
            // Keeping |lat| at 89 or below keeps cosLat away from zero in the longitude scaling
            // below.
            if (!ParseNumber(v, o.latitude) || std::fabs(o.latitude) > 89)
                return Usage("bad --lat");
        } else if (a == "--lon" && need()) {
            if (!ParseNumber(v, o.longitude) || std::fabs(o.longitude) > 180)
                return Usage("bad --lon");
        } else if (a == "--alt" && need()) {
            if (!ParseNumber(v, o.altitude)) return Usage("bad --alt");
        } else if (a == "--noise" && need()) {
            if (!ParseNumber(v, o.noise) || o.noise < 0) return Usage("bad --noise");
        } else if (a == "--ubx-every" && need()) {
            if (!ParseNumber(v, o.ubxEvery) || o.ubxEvery < 0) return Usage("bad --ubx-every");
        } else if (a == "-o" && need()) {
            o.output = v;
        } else {
            return Usage("unknown or incomplete option");
        }
    }
    // Headers go first into the same buffer; NMEA and UBX have none.
    Line line;
    switch (o.kind) {
    case Kind::Nmea:
        break;
    case Kind::Csv:
        WriteCsvHeader(line, o);
        break;
    case Kind::Pos:
        WritePosHeader(line, o);
        break;
    case Kind::Ubx:
        break;
    case Kind::Gpx:
        WriteGpxHeader(line, o);
        break;
    }

    // A rate above 0 and up to 100 Hz gives a period of at least 10 ms.
    const double periodMs = 1000.0 / o.rate;
    // Moves the start to the next midnight after startMs, less half the span. 1000 epochs at 1 Hz
    // start 500 s before 0:00, so epoch 500 falls exactly on it.
    if (o.midnight) {
        const std::int64_t day = o.startMs / 86400000 + 1;
        o.startMs = day * 86400000 - std::llround(periodMs * static_cast<double>(o.epochs / 2));
    }

    // Binary mode writes CR LF and the UBX bytes unchanged.
    std::FILE* out = o.output ? std::fopen(o.output, "wb") : stdout;
    if (!out) return Usage("cannot create the output file");

    Noise noise(o.seed);
    const double metresPerDegree = 111320.0;
    // A degree of longitude is shorter by cos(latitude), so east offsets are divided by it.
    const double cosLat = std::cos(o.latitude * 3.14159265358979323846 / 180.0);
    // Correlated position error, as receivers show: a first-order random walk.
    const double keep = 0.98, fresh = std::sqrt(1.0 - keep * keep);
    // Because fresh = sqrt(1 - keep^2), the walk's variance settles at noise^2: v = keep^2 v + (1
    // - keep^2) noise^2 gives v = noise^2. Up uses 1.6 times the noise.
    double north = 0, east = 0, up = 0;
    for (std::int64_t i = 0; i < o.epochs; ++i) {
        north = keep * north + fresh * o.noise * noise.Normal();
        east = keep * east + fresh * o.noise * noise.Normal();
        up = keep * up + fresh * 1.6 * o.noise * noise.Normal();
        Epoch e;
        // Each time is rounded from i itself, so rounding errors never add up. At 3 Hz the times
        // are 0, 333, 667 and 1000 ms.
        e.timeMs = o.startMs + std::llround(periodMs * static_cast<double>(i));
        e.latitude = o.latitude + north / metresPerDegree;
        e.longitude = o.longitude + east / (metresPerDegree * cosLat);
        e.altitude = o.altitude + up;
        e.speedKnots = std::fabs(0.05 * noise.Normal());
        e.course = noise.Uniform() * 359.9;
        // 7 to 12 satellites. HDOP rises by 0.1 per satellite below 12: 0.6 to 0.7 at 12 and 1.1
        // to 1.2 at 7. VDOP is 1.4 times HDOP.
        e.satellites = 7 + static_cast<int>(noise.Below(6));
        e.hdop = 0.6 + 0.1 * static_cast<double>(12 - e.satellites) + 0.1 * noise.Uniform();
        e.vdop = e.hdop * 1.4;
        e.pdop = std::sqrt(e.hdop * e.hdop + e.vdop * e.vdop);

        switch (o.kind) {
        case Kind::Nmea:
            WriteNmeaEpoch(line, o, e, i, noise);
            break;
        case Kind::Csv:
            WriteCsvEpoch(line, o, e, i);
            break;
        case Kind::Pos:
            WritePosEpoch(line, o, e, i);
            break;
        case Kind::Ubx:
            WriteUbxEpoch(line, o, e);
            break;
        case Kind::Gpx:
            WriteGpxEpoch(line, o, e);
            break;
        }
        // Writes out each time the buffer reaches 1 MiB, so memory stays bounded for long logs
        // while the buffer is reused.
        if (line.Size() >= (1 << 20)) {
            std::fwrite(line.Text().data(), 1, line.Size(), out);
            line.Clear();
        }
    }
    // The GPX footer follows the last epoch, in the same final write.
    if (o.kind == Kind::Gpx) WriteGpxFooter(line, o);
    std::fwrite(line.Text().data(), 1, line.Size(), out);
    // ferror reports a write error from any earlier fwrite, and the exit status is then 1.
    const bool failed = std::ferror(out) != 0;
    if (out != stdout)
        std::fclose(out);
    else
        std::fflush(out);
    return failed ? 1 : 0;
}
