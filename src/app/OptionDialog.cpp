/*
 * Backs the options dialog. A fixed table links each control to a settings section, key and role.
 * FormActivate snapshots the text of every field, Changed compares the current settings with that
 * snapshot role by role, OK uses those comparisons to choose between redrawing, recounting and
 * showing the average again, and Cancel writes the snapshot back. Before the first FormActivate
 * the snapshot is empty, so nothing counts as changed and Cancel restores nothing. The date format
 * is edited apart from the table, through EditDateFormat, and is applied last.
 */
#include "app/OptionDialog.h"

#include "app/GraphCommands.h"
#include "app/Program.h"
#include "app/Recount.h"
#include "app/ResultsView.h"
#include "convert/Conversions.h"
#include "settings/Conventions.h"
#include "stats/CountRange.h"

#include <array>

namespace fixtally {

namespace {

constexpr std::string_view O = "Option";
constexpr std::string_view D = "CSVdecimals";

using R = OptionRole;

// The focus order of the dialog: shading, CSV option, display decimals, CSV decimals,
// NMEA/CSV filter, RTKLIB filter, probability unit; the date format follows.
constexpr std::array FieldTable{
    OptionField{"LabeledEditBright", O, "MiniColor", R::Shading},
    OptionField{"LabeledEditDark", O, "MaxColor", R::Shading},
    OptionField{"CheckBoxSepTime", O, "CSV_SepTime", R::Plain},
    OptionField{"LabeledEditPosDec", O, "PosDecimal", R::DisplayDecimal},
    OptionField{"LabeledEditErrDec", O, "ErrorDecimal", R::DisplayDecimal},
    OptionField{"LabeledEditAltDec", O, "AltDecimal", R::DisplayDecimal},
    OptionField{"LabeledEditDopDec", O, "DopDecimal", R::DisplayDecimal},
    OptionField{"CheckBoxDDMMSS", O, "DDMMSS", R::Ddmmss},
    OptionField{"LabeledEditCsvLatLon", D, "LatLon", R::Plain},
    OptionField{"LabeledEditCsvError", D, "Error", R::Plain},
    OptionField{"LabeledEditCsvAlt", D, "Alt", R::Plain},
    OptionField{"LabeledEditCsvDop", D, "DOP", R::Plain},
    OptionField{"LabeledEditCsvSpeed", D, "Speed", R::Plain},
    OptionField{"ComboBoxNmeaQS", O, "NMEA_QS", R::NmeaFilter},
    OptionField{"ComboBoxNmeaQU", O, "NMEA_QU", R::NmeaFilter},
    OptionField{"LabeledEditHDOP", O, "HDOPlim", R::NmeaFilter},
    OptionField{"LabeledEditVDOP", O, "VDOPlim", R::NmeaFilter},
    OptionField{"LabeledEditPDOP", O, "PDOPlim", R::NmeaFilter},
    OptionField{"ComboBoxRtkQS", O, "RTK_QS", R::RtklibFilter},
    OptionField{"ComboBoxRtkQU", O, "RTK_QU", R::RtklibFilter},
    OptionField{"RadioButton2drms", O, "2drms", R::Probability},
};

// A linear search that matches both section and key. nullptr means the table has no such key;
// Setting then returns an empty SettingRef, and FieldText gives "".
const SettingKey* KeyOf(const OptionField& field) {
    for (const SettingKey& key : SettingKeyTable())
        if (key.Section == field.Section && key.Key == field.Key) return &key;
    return nullptr;
}

// Trims the text and lowercases only ASCII A to Z: " YYYY/MM/DD " gives "yyyy/mm/dd".
std::string NormalisedDateFormat(std::string_view text) {
    std::string format(TrimText(text));
    for (char& c : format)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return format;
}

} // namespace

std::span<const OptionField> OptionDialog::Fields() {
    return FieldTable;
}

const OptionField* OptionDialog::FindField(std::string_view control) {
    for (const OptionField& field : FieldTable)
        if (field.Control == control) return &field;
    return nullptr;
}

SettingRef OptionDialog::Setting(Program& program, const OptionField& field) {
    const SettingKey* key = KeyOf(field);
    return key ? SettingOf(*key, program.Settings) : SettingRef{};
}

// A null field stands for the date format field. 32 is used when no key is found.
std::size_t OptionDialog::MaxLength(const OptionField* field) {
    const SettingKey* key = field ? KeyOf(*field) : FindSettableKey("DateFormat");
    return key ? key->Rule.MaxLength : 32;
}

std::span<const std::string_view> OptionDialog::OperatorItems() {
    return QualityOperatorItems();
}
std::span<const std::string_view> OptionDialog::NmeaQualityItems() {
    return ::fixtally::NmeaQualityItems();
}
std::span<const std::string_view> OptionDialog::RtklibQualityItems() {
    return ::fixtally::RtklibQualityItems();
}

std::string OptionDialog::FieldText(const Program& program, const OptionField& field) {
    // SettingOf hands out writable references; the value is only read here.
    SettingRef ref = Setting(const_cast<Program&>(program), field);
    // Text is returned as stored, a flag as "1" or "0" and an int in decimal. An empty ref gives
    // "", so such a field never shows as changed.
    if (ref.Text) return *ref.Text;
    if (ref.Flag) return *ref.Flag ? "1" : "0";
    if (ref.Int) return std::to_string(*ref.Int);
    return {};
}

void OptionDialog::FormActivate(Program& program) {
    CloseRequested = false;
    // EditDateFormat is refilled only on the first activation or when the setting changed
    // elsewhere. Otherwise text typed but not applied is kept across activations.
    if (!synced_ || program.Settings.DateFormat != syncedDateFormat_) {
        EditDateFormat = program.Settings.DateFormat;
        syncedDateFormat_ = program.Settings.DateFormat;
        synced_ = true;
    }
    snapshot_.clear();
    // The snapshot is rebuilt on each activation in table order, so snapshot_[i] always belongs to
    // FieldTable[i].
    for (const OptionField& field : FieldTable) snapshot_.push_back(FieldText(program, field));
    snapshotDateFormat_ = EditDateFormat;
}

void OptionDialog::SelectProbability(Program& program, bool twoDrms) {
    // The choice takes effect, and the caption follows, at once. Cancel is what puts it back.
    program.Settings.TwoDrms = twoDrms;
    SetProbabilityCaption(program);
}

void OptionDialog::SelectOtherProbability(Program& program) {
    SelectProbability(program, !program.Settings.TwoDrms);
}

bool OptionDialog::Changed(const Program& program, OptionRole role) const {
    if (snapshot_.size() != FieldTable.size()) return false; // never activated
    for (std::size_t i = 0; i < FieldTable.size(); ++i)
        if (FieldTable[i].Role == role && FieldText(program, FieldTable[i]) != snapshot_[i])
            return true;
    return false;
}

bool OptionDialog::RecountDue(const Program& program) const {
    if (Changed(program, R::DisplayDecimal)) return true;
    // Decimal changes always need a recount. Filter changes need one only for the kind of log
    // loaded: the RTKLIB filters for an RTKLIB log, the NMEA filters otherwise.
    return program.Log.IsRtklibLog ? Changed(program, R::RtklibFilter)
                                   : Changed(program, R::NmeaFilter);
}

void OptionDialog::ButtonCancelClick(Program& program) {
    // Settings are restored only from a complete snapshot. The probability goes through
    // SelectProbability so the caption follows; every other field is assigned its snapshot text,
    // and AssignSetting's result is not checked.
    if (snapshot_.size() == FieldTable.size()) {
        for (std::size_t i = 0; i < FieldTable.size(); ++i) {
            const OptionField& field = FieldTable[i];
            if (field.Role == R::Probability) {
                const bool twoDrms = snapshot_[i] == "1";
                if (program.Settings.TwoDrms != twoDrms) SelectProbability(program, twoDrms);
                continue;
            }
            const SettingKey* key = KeyOf(field);
            if (key) (void)AssignSetting(SettingOf(*key, program.Settings), snapshot_[i]);
        }
        EditDateFormat = snapshotDateFormat_;
    }
    CloseRequested = true;
}

void OptionDialog::ButtonOKClick(Program& program) {
    // Whether a recount is due is decided before anything here changes the settings.
    const bool recountDue = RecountDue(program);
    const bool logLoaded = program.Store.Exists();

    if (Changed(program, R::Shading)) {
        ReadShadingLevels(program); // the colour bar is drawn from the levels
        ++ShadingRedraws;
        // The scatter graph is redrawn here only when no recount follows.
        if (!recountDue) {
            RedrawScatterGraph(program);
            ++GraphRedraws;
        }
    }
    // A recount needs a loaded log. A DDMMSS change shows the average again only when no recount
    // ran.
    if (recountDue && logLoaded) {
        CountFixes(program);
        ++Recounts;
    } else if (Changed(program, R::Ddmmss)) {
        ShowAveragePosition(program);
        ++AveragePositionShows;
    }
    ApplyDateFormat(program);
    CloseRequested = true;
}

void OptionDialog::ApplyDateFormat(Program& program) {
    // An empty field falls back to the locale's default format.
    if (TrimText(EditDateFormat).empty()) EditDateFormat = program.Conventions.DefaultDateFormat;
    // Past its limits (too long, letters that are no date pattern) a format would be
    // worked through for every time shown or written; the locale's own format is trusted.
    const SettingKey* key = FindSettableKey("DateFormat");
    // The limit check is skipped for the default format. A format that is over the limit, or that
    // starts or ends with '/', shows an error and leaves the setting unchanged.
    const bool overLimit = key && EditDateFormat != program.Conventions.DefaultDateFormat &&
                           CheckSettingValue(*key, EditDateFormat) == SettingCheck::OverLimit;
    if (overLimit || (!EditDateFormat.empty() &&
                      (EditDateFormat.front() == '/' || EditDateFormat.back() == '/'))) {
        ++DateFormatErrors;
        program.Ui.ShowMessage("\nDate format error!!  \n\n" + EditDateFormat, MessageKind::Error,
                               ButtonOk);
        return;
    }
    // The old and new formats are compared after normalising, so "YYYY/MM/DD" against "yyyy/mm/dd"
    // changes nothing further.
    const std::string previous = DateFormatInUse(program.Settings, program.Conventions);
    std::string format = NormalisedDateFormat(EditDateFormat);
    if (format.empty()) format = program.Conventions.DefaultDateFormat;
    // The field and the setting both show the format in use.
    EditDateFormat = format;
    program.Settings.DateFormat = format;
    syncedDateFormat_ = format;
    if (format == previous) return;

    // The texts of both time dialogs in the new format; the count range in force becomes
    // the full range.
    OutputRange& range = program.RangeDialog;
    // The range dialog is republished in the new format, and the average dialog copies its time
    // texts from it.
    range.PublishLogRange(program);
    AverageDialog& average = program.Average;
    average.LabelRange = RangeText(program.FullRange, format);
    average.tCenterEditCSVstime = range.EditStime;
    average.tCenterEditCSVftime = range.EditEtime;
    // A loaded log is recounted so its shown times use the new format.
    if (program.Store.Exists()) {
        CountFixes(program);
        ++Recounts;
    }
}

} // namespace fixtally
