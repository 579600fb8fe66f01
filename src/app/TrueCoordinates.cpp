/*
 * Turns the true-point setting texts into the true reference point before a count, and afterwards
 * checks it against the average. Conditions the figures do not show go into CountNotes, where each
 * text is kept only once. An unreadable point stops the count. A point read in a form that is
 * refused makes the average the reference, both for this count and in the settings.
 */
#include "app/TrueCoordinates.h"

#include "app/Program.h"
#include "convert/Conversions.h"
#include "convert/TrueCoordinateText.h"
#include "geodesy/Geodesic.h"

#include <cmath>
#include <string>
#include <tuple>

namespace fixtally {

namespace {

// Beyond this distance between true point and average, a note asks whether the point is wrong.
constexpr double FarTrueDistance = 100e3; // metres

// Whole kilometres with a comma between thousands: "18,852".
std::string GroupedKilometres(double metres) {
    // For example, 18,852,400 m rounds to 18852 and becomes "18,852"; commas go in from the right
    // every three digits, and at > 0 keeps a comma off the front.
    std::string digits = std::to_string(static_cast<long long>(std::llround(metres / 1000)));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

void AddCountNote(Program& program, std::string note) {
    // An exact duplicate text is dropped, so a repeated condition is noted once.
    for (const std::string& known : program.CountNotes)
        if (known == note) return;
    program.CountNotes.push_back(std::move(note));
}

bool ReadTrueCoordinates(Program& program) {
    GeoPoint& point = program.Results.TruePoint;
    const Settings& s = program.Settings;
    const CoordinateCheck lon = CheckCoordinateText(s.TrueLon, CoordinateAxis::Longitude);
    const CoordinateCheck lat = CheckCoordinateText(s.TrueLat, CoordinateAxis::Latitude);
    point.Longitude = lon.Reading == CoordinateReading::NotCoordinate ? NaN : lon.Degrees;
    point.Latitude = lat.Reading == CoordinateReading::NotCoordinate ? NaN : lat.Degrees;
    point.Altitude = AltitudeFromText(s.TrueAlt);
    // Any NaN means some field did not read; true tells CountStatistics to stop before clearing
    // the old results.
    if (std::isnan(point.Longitude) || std::isnan(point.Latitude) || std::isnan(point.Altitude)) {
        program.Ui.ShowMessage(TrueCoordinatesMessage, MessageKind::Warning, ButtonOk);
        return true;
    }
    std::string refusal;
    // Latitude is checked before longitude, so its note comes first; when both are refused, the
    // longitude's text is the refusal that gets noted.
    for (const auto& [check, text, axis] :
         {std::tuple{lat, s.TrueLat, CoordinateAxis::Latitude},
          std::tuple{lon, s.TrueLon, CoordinateAxis::Longitude}}) {
        const std::string said = CoordinateCheckText(check, text, axis);
        if (said.empty()) continue;
        if (Usable(check.Reading))
            AddCountNote(program, "true point " + said);
        else
            refusal = "true point " + said + ": the reference stays Average coordinates";
    }
    if (!refusal.empty()) {
        // UseAverage is written into Settings, so later counts, and any settings write, keep the
        // average reference. The caller reads UseTrueReference after this returns, so the current
        // count already uses the average.
        point = GeoPoint{NaN, NaN, NaN};
        program.Settings.UseAverage = true;
        program.Results.UseTrueReference = false;
        AddCountNote(program, refusal);
    }
    return false;
}

void NoteTrueDistance(Program& program) {
    const StatisticsResults& r = program.Results;
    if (!r.UseTrueReference) return;
    const GeoPoint& a = r.AveragePoint;
    const GeoPoint& t = r.TruePoint;
    // Without an average, or when the true point has been cleared to NaN, there is nothing to
    // compare.
    if (std::isnan(a.Latitude) || std::isnan(t.Latitude)) return;
    const double distance =
        GeodesicDistance(t.Latitude, t.Longitude, a.Latitude, a.Longitude, 0, 0);
    if (distance > FarTrueDistance)
        AddCountNote(program, "true point " + GroupedKilometres(distance) +
                                  " km from the average: wrong point?");
}

} // namespace fixtally
