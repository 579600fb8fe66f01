#pragma once

#include <cstdint>
#include <string>

namespace fixtally {

// A time window as two day numbers.
struct TimeRange {
    double Start = 0;
    double End = 0;
};

// What the altitudes of a log are measured from.
enum class HeightReference : std::uint8_t {
    Unknown,      // a logger CSV: as the logger wrote them
    MeanSeaLevel, // NMEA GGA/GNS altitude, the geoid's height above mean sea level
    Ellipsoid,    // height above the GRS80/WGS84 ellipsoid
};

// The time system a log's times were written in; the store holds UTC.
enum class LogTimeSystem : std::uint8_t { Utc, Gpst, Jst };

// The kinds of log the program reads.
enum class LogKind { Nmea, Csv, Rtklib, Ubx, Gpx };

// Values that describe the log being loaded or last loaded.
struct LoadedLog {
    std::string LogFileName;
    double LastFixTime = 0; // not reset between loads
    int LogPosDecimals = 1;
    int LogAltDecimals = 1;
    bool AbortRequested = false;
    bool Loading = false;
    bool IsRtklibLog = false;
    bool ExpandMode = false; // the "/H" switch; stays set for the run
    std::string CsvProfile;  // logger profile that read the loaded CSV log; empty otherwise
    // The size that was read of a log that grew while it was read; -1 when it did not grow.
    std::int64_t GrownFrom = -1;
    HeightReference Heights = HeightReference::Unknown;
    LogTimeSystem TimeSystem = LogTimeSystem::Utc;
    int GpsUtcSeconds = 0;              // GPST logs: the seconds taken off the first timed fix
    bool GpsUtcFromTable = false;       // those seconds came from the leap-second table
    bool PlainSentencesLeftOut = false; // expand mode found no data but plain sentences
    LogKind Kind = LogKind::Nmea;       // the format the loaded log was read as
};

} // namespace fixtally
