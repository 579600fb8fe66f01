/*
 * Reads, applies and writes the INI settings of a Program. Reading first sets the language and
 * conventions, then loads the keys, picks the interface font, recounts when the reference choice
 * flips and applies the settings. The local offset is measured even when reading threw. Writing
 * loads the current file first, so keys that are not settings survive, and it leaves files that
 * are not text untouched. Switching files writes the old file before reading the new one.
 */
#include "app/ProgramSettings.h"

#include "app/GraphCommands.h"
#include "app/Program.h"
#include "app/Recount.h"
#include "app/ResultsView.h"
#include "convert/Conversions.h"
#include "convert/PathText.h"
#include "input/LogKind.h"
#include "settings/Conventions.h"
#include "settings/IniFile.h"
#include "settings/IniPath.h"
#include "settings/SettingsIni.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fixtally {

namespace {

// The interface language follows the user's message locale: Japanese or not.
bool UserLocaleIsEnglish() {
    // The first variable that is set and non-empty decides; for example LANG=ja_JP.UTF-8 gives
    // Japanese. With none set the interface is English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0])
            return !EqualsIgnoringCase(std::string_view(value).substr(0, 2), "ja");
    }
    return true;
}

std::string ExecutableFolder() {
    std::string folder = FolderOf(ExecutablePath());
    // A trailing slash is dropped, but the size check keeps a lone "/" as it is.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void StartReading(Program& p) {
    p.Main.UiEnglish = UserLocaleIsEnglish();
    SetupConventions(p.Conventions);
}

// Reads every setting from ini and puts them into effect; a changed reference choice
// recounts a loaded log. True when the migration deleted obsolete keys from ini.
bool ReadAll(Program& p, IniFile& ini) {
    // The old choice is kept so that a flip caused by the file recounts, and only when a log is
    // loaded.
    const bool wasAverage = p.Settings.UseAverage;
    // Cleared first so the warnings describe only this file.
    p.SettingWarnings.clear();
    const bool deleted =
        ReadSettingsFromIni(p.Settings, ini, ExecutableFolder(), &p.SettingWarnings);
    // Runs after the keys are read, since UiEnglish was set in StartReading and the font names
    // come from the file.
    SelectInterfaceFont(p);
    if (p.Settings.UseAverage != wasAverage && p.Store.Exists()) CountFixes(p);
    ApplySettings(p);
    return deleted;
}

} // namespace

void ShowSettingWarnings(Program& program) {
    const std::vector<std::string>& warnings = program.SettingWarnings;
    if (warnings.empty()) return;
    // For example, three warnings from "a.ini" give "  a.ini: <first warning> (and 2 more)".
    std::string text = "  " + std::string(FileNameOnly(program.IniPath)) + ": " + warnings.front();
    if (warnings.size() > 1) text += " (and " + std::to_string(warnings.size() - 1) + " more)";
    program.Main.StatusPanel0 = std::move(text);
}

void SelectInterfaceFont(Program& p) {
    const Settings::FontSection& f = p.Settings.Font;
    MainWindowModel& m = p.Main;
    m.InterfaceFontName = m.UiEnglish ? f.EngFontName : f.JpFontName;
    m.InterfaceFontCharset = m.UiEnglish ? f.EngCharset : f.JpCharset;
    m.InterfaceFontSize = m.UiEnglish ? f.EngFontSize : f.JpFontSize;
}

void ApplySettings(Program& p) {
    Settings& s = p.Settings;
    SetProbabilityCaption(p);
    p.Main.OpenDialogFilter = BuildOpenFilter(s);
    const DotSize dot = ReadDotSize(s.GPixels);
    p.Graph.DotSide = dot.Side;
    p.Graph.DotLo = dot.Lo;
    p.Graph.DotHi = dot.Hi;
    p.Graph.Monotone = s.Monotone;
    // A blank or whitespace-only format falls back to the conventions' default.
    if (TrimText(s.DateFormat).empty()) s.DateFormat = p.Conventions.DefaultDateFormat;
    // The range index is clamped to 1..32, so 0 becomes 1 and 40 becomes 32.
    if (s.RangeIndex < 1) s.RangeIndex = 1;
    if (s.RangeIndex > 32) s.RangeIndex = 32;
    const ShadingLevels levels = ReadShadingLevels(s.MiniColor, s.MaxColor);
    p.Graph.Brightest = levels.Brightest;
    p.Graph.Darkest = levels.Darkest;
    ++p.Graph.Revision;
    SetGraphRange(p, s.RangeIndex, false);
}

void ReadSettings(Program& program) {
    // An exception ends reading at that point; everything read so far stays in force.
    try {
        StartReading(program);
        // A missing file is created before Load, so Load always has a file to open.
        CreateIniFileIfMissing(program.IniPath);
        IniFile ini;
        ini.Load(program.IniPath);
        // Deletions of obsolete keys reach the file at once; a file that is no text is
        // no settings file of ours and is never written over.
        if (ReadAll(program, ini) && ini.IsText()) ini.Save(program.IniPath);
    } catch (const std::exception&) {
        // Reading ends silently; what was read stays.
    }
    // This runs outside the try block, so it also runs after a failed read.
    MeasureLocalOffset(program.Conventions);
    ShowSettingWarnings(program);
}

bool ReadSettingsFile(Program& program, const std::string& path, bool* notText) {
    IniFile ini;
    // The flag is reset first, so a caller never sees a value left from an earlier call.
    if (notText) *notText = false;
    try {
        // Returning here, before StartReading, leaves both the language and the settings as they
        // were.
        if (!ini.Load(path)) return false;
        if (!ini.IsText()) {
            // Binary bytes hold no settings: the ones in force stay.
            if (notText) *notText = true;
            return true;
        }
        StartReading(program);
        // ReadAll's result is ignored, because nothing is saved back to this file.
        ReadAll(program, ini); // deletions stay in memory
    } catch (const std::exception&) {}
    MeasureLocalOffset(program.Conventions);
    return true;
}

SettingsSave SaveSettings(Program& program) {
    try {
        const std::string& path = program.IniPath;
        IniFile ini;
        std::error_code ec;
        // A failed Load is fatal only when the file exists. A missing file leaves the INI empty
        // and is then written fresh; the error_code overload of exists does not throw.
        if (!ini.Load(path) && std::filesystem::exists(path, ec)) return SettingsSave::Failed;
        // Bytes that are no text are no settings file of ours: they stay as they are.
        if (!ini.IsText()) return SettingsSave::NotASettingsFile;
        // Writes into the loaded contents, so keys that are not settings stay in the file.
        WriteSettingsToIni(program.Settings, ini);
        return ini.Save(path) ? SettingsSave::Saved : SettingsSave::Failed;
    } catch (const std::exception&) {
        return SettingsSave::Failed;
    }
}

bool WriteSettings(Program& program) {
    // Every result other than Saved collapses to false; the reason is lost.
    return SaveSettings(program) == SettingsSave::Saved;
}

std::string SettingsNotSavedStatus(const Program& program, SettingsSave outcome) {
    const std::string name(FileNameOnly(program.IniPath));
    // Saved, and any value outside the enum, fall through to an empty text.
    switch (outcome) {
    case SettingsSave::Saved:
        break;
    case SettingsSave::NotASettingsFile:
        return "  Settings not saved: " + name + " is no text settings file";
    case SettingsSave::Failed:
        return "  Settings not saved: " + name + " could not be written";
    }
    return {};
}

std::string SettingsNotSavedMessage(const Program& program, SettingsSave outcome) {
    switch (outcome) {
    case SettingsSave::Saved:
        break;
    case SettingsSave::NotASettingsFile:
        // Unlike the status text, which names only the file, both messages give the full path and
        // begin with a line break.
        return "\nThe settings of this session were not saved.\n" + program.IniPath +
               "\nis no text settings file; it is kept as it is.";
    case SettingsSave::Failed:
        return "\nThe settings of this session were not saved.\n" + program.IniPath +
               "\ncould not be written.";
    }
    return {};
}

bool SelectIniFile(Program& program, std::string_view path) {
    // On failure IniPath keeps its old value.
    IniPathResult usable = UsableIniPath(path);
    if (!usable.Ok()) {
        program.Ui.ShowMessage(usable.Error, MessageKind::Error, ButtonOk);
        return false;
    }
    program.IniPath = usable.Path;
    return true;
}

bool SwitchIniFile(Program& program, std::string_view path) {
    // The result is ignored: the current settings are written even when the new path is then
    // refused, and a failed write does not stop the switch.
    WriteSettings(program);
    if (!SelectIniFile(program, path)) return false;
    ReadSettings(program);
    return true;
}

} // namespace fixtally
