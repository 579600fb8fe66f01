#pragma once

#include <string>

namespace fixtally {

// A time window as two day numbers.
struct TimeRange {
    double Start = 0;
    double End = 0;
};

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
    bool ExpandMode = false;      // the "/H" switch; stays set for the run
    std::string CsvProfile;       // logger profile that read the loaded CSV log; empty otherwise
    LogKind Kind = LogKind::Nmea; // the format the loaded log was read as
};

} // namespace fixtally
