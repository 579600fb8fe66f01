/*
 * Builds the plain-text report from the main window model's already-formatted strings.
 * ReportWriter appends lines ended by CRLF, with fields indented by two spaces. The order is
 * fixed: the standard, the input file and notes, the spread group, the averages, the error peaks,
 * the DOP and satellite statistics, then the difference and true-coordinate groups for the true
 * standard only, and finally the status line.
 */
#include "report/ReportText.h"

#include "convert/Conversions.h"

#include <string_view>

namespace fixtally {

namespace {

// Captions of the main window's labels; only LabelDgps and the spread group change.
constexpr std::string_view LabelHori = "Horizontal";
constexpr std::string_view LabelAlt = "Altitude";
constexpr std::string_view LabelEW = "East-West";
constexpr std::string_view LabelNS = "North-South";
constexpr std::string_view LabelLat = "Latitude";
constexpr std::string_view LabelLon = "Longitude";
constexpr std::string_view LabelAlta = "Altitude";
constexpr std::string_view Label_HP = "Horizontal";
constexpr std::string_view Label_AP = "Altitude";
constexpr std::string_view LabelHdop = "HDOP";
constexpr std::string_view LabelVdop = "VDOP";
constexpr std::string_view LabelPdop = "PDOP";
constexpr std::string_view LabelUSat = "Used Sat";
constexpr std::string_view LabelHORd = "Horizontal";
constexpr std::string_view LabelALTd = "Altitude";
constexpr std::string_view LabelEWd = "East-West";
constexpr std::string_view LabelNSd = "North-South";
constexpr std::string_view LabelLATt = "Latitude";
constexpr std::string_view LabelLONt = "Longitude";

// Every line ends with CRLF, blank lines included.
constexpr std::string_view LineEnd = "\r\n";

// Collects the whole report in one string; Take moves it out, so the report is taken once, at the
// end.
class ReportWriter {
public:
    void Line(std::string_view text = {}) {
        out_.append(text);
        out_.append(LineEnd);
    }
    // "  " + caption + separator + value
    void Field(std::string_view caption, std::string_view separator, std::string_view value) {
        out_.append("  ").append(caption).append(separator).append(value).append(LineEnd);
    }
    void Statistics(std::string_view caption, const std::string& ave, const std::string& min,
                    const std::string& max) {
        // The three values are set apart by two spaces and are not padded, so they line up only
        // when their widths match.
        out_.append("  ").append(caption).append(": ").append(ave);
        out_.append("  ").append(min).append("  ").append(max).append(LineEnd);
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

} // namespace

std::string BuildReportText(const MainWindowModel& m, bool useTrue, std::string_view logFileName,
                            const Settings& settings, std::span<const std::string> notes) {
    ReportWriter r;

    r.Line(useTrue ? "True coordinates standard." : "Average coordinates standard.");
    r.Line();
    r.Line("Input file");
    // An empty separator and value leave just the indented file name; each note then gets its own
    // indented line.
    r.Field(logFileName, "", "");
    for (const std::string& note : notes) r.Field(note, "", "");
    r.Line();
    r.Line(TrimText(m.GroupBox2drms));
    // The separators pad each caption to 13 characters: "Horizontal" is 10 plus 3, "North-South"
    // 11 plus 2.
    r.Field(LabelHori, ":  ", m.tCenterEditH2drms);
    r.Field(LabelAlt, ":    ", m.tCenterEditAlt2drms);
    r.Field(LabelEW, ":   ", m.tCenterEditEW2drms);
    r.Field(LabelNS, ": ", m.tCenterEditNS2drms);
    r.Line();
    r.Line("Average");
    // This group pads to 11 characters: "Latitude" is 8 plus 3, "Longitude" 9 plus 2.
    r.Field(LabelLat, ":  ", m.tCenterEditLatAve);
    r.Field(LabelLon, ": ", m.tCenterEditLonAve);
    r.Field(LabelAlta, ":  ", m.tCenterEditAltAve);
    // LabelDgps comes from the model with a fixed six-space pad, so whether it lines up depends on
    // the caption's length.
    r.Field(m.LabelDgps, ":      ", m.tCenterEditDgpsP);
    r.Line();
    r.Line("Peak of error");
    // The peak group pads to 12 characters: "Horizontal" is 10 plus 2, "Altitude" 8 plus 4.
    r.Field(Label_HP, ": ", m.tCenterEditHP);
    r.Field(Label_AP, ":   ", m.tCenterEditAP);
    r.Line();
    r.Line("Statistics(Ave, Min, Max)");
    r.Statistics(LabelHdop, m.tCenterEditHdopAve, m.tCenterEditHdopMin, m.tCenterEditHdopMax);
    r.Statistics(LabelVdop, m.tCenterEditVdopAve, m.tCenterEditVdopMin, m.tCenterEditVdopMax);
    r.Statistics(LabelPdop, m.tCenterEditPdopAve, m.tCenterEditPdopMin, m.tCenterEditPdopMax);
    r.Statistics(LabelUSat, m.tCenterEditSuAve, m.tCenterEditSuMin, m.tCenterEditSuMax);
    r.Line();

    if (useTrue) {
        r.Line("Difference between average and true");
        r.Field(LabelHORd, ":  ", m.tCenterEditHorDiff);
        r.Field(LabelALTd, ":    ", m.tCenterEditAltDiff);
        r.Field(LabelEWd, ":   ", m.tCenterEditEwDiff);
        r.Field(LabelNSd, ": ", m.tCenterEditNsDiff);
        r.Line();
        r.Line("True coodinates");
        // The true coordinates are printed as the settings hold them, not from the model.
        r.Field(LabelLATt, ":  ", settings.TrueLat);
        r.Field(LabelLONt, ": ", settings.TrueLon);
        // The difference group's "Altitude", not the true-coordinate group's "Alt.".
        r.Field(LabelALTd, ":  ", settings.TrueAlt);
        r.Line();
    }

    // The status caption and a blank line close the report in both standards.
    r.Line(m.LabelStatus);
    r.Line();
    return r.Take();
}

} // namespace fixtally
