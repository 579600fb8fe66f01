/*
 * Turns a loaded log's height reference, kind and time system into the fixed lines and names the
 * report and JSON show. Each function switches over one enum and returns its fallback text after
 * the switch.
 */
#include "display/LogNotes.h"

namespace fixtally {

std::string HeightLine(const LoadedLog& log) {
    switch (log.Heights) {
    case HeightReference::MeanSeaLevel:
        // Only a UBX log takes its mean-sea-level height from hMSL; every other kind is named as
        // GGA.
        return log.Kind == LogKind::Ubx ? "Height: above mean sea level (from hMSL)"
                                        : "Height: above mean sea level (from GGA)";
    case HeightReference::Ellipsoid:
        return "Height: ellipsoidal (GRS80)";
    case HeightReference::Unknown:
        break;
    }
    return "Height: as the logger wrote it (reference not stated)";
}

const char* HeightReferenceName(HeightReference heights) {
    switch (heights) {
    case HeightReference::MeanSeaLevel:
        return "msl";
    case HeightReference::Ellipsoid:
        return "ellipsoid";
    case HeightReference::Unknown:
        break;
    }
    return "unknown";
}

std::string HeightMismatchLine(const LoadedLog& log, bool ellipsoidAsked) {
    // The RTKLIB test comes first, so an RTKLIB log under msl gets this line whatever its Heights
    // value is.
    if (log.IsRtklibLog && !ellipsoidAsked)
        return "RTKLIB solutions give ellipsoidal heights: HeightRef=msl does not change them";
    if (log.Heights == HeightReference::Unknown && ellipsoidAsked)
        return "a logger CSV does not state its height reference: HeightRef=ellipsoid does not "
               "change it";
    return {};
}

std::string TimeLine(const LoadedLog& log) {
    switch (log.TimeSystem) {
    case LogTimeSystem::Gpst:
        return "Times: GPST less " + std::to_string(log.GpsUtcSeconds) + " s" +
               (log.GpsUtcFromTable ? " (GPS-UTC at the log's date)" : " (LeapSecond setting)");
    case LogTimeSystem::Jst:
        return "Times: JST less 9 h";
    case LogTimeSystem::Utc:
        break;
    }
    return "Times: UTC as written";
}

} // namespace fixtally
