/*
 * Drives a log load for the window. LoadLogFile cleans up the name. LoadLog picks a reader by the
 * file's kind and retries with another kind on no data. ReadNmeaLog and ReadLogAs run a format
 * reader through WindowReadObserver, copy what it learned with TakeLogValues, set the status texts
 * and run CountFixes. Results come back as ints: the record count capped at INT32_MAX, 0 for no
 * data, -1 for a failure or abort, -2 for an unknown CSV layout. All state is shared through
 * Program: Log, the Main status panels and menus, Store and CountRange.
 */
#include "app/LogLoading.h"

#include "app/Program.h"
#include "app/ReadProgress.h"
#include "app/Recount.h"
#include "app/ResultsView.h"
#include "convert/Conversions.h"
#include "convert/PathText.h"
#include "convert/ReadOnlyFile.h"
#include "input/LogKind.h"
#include "input/csv/CsvReader.h"
#include "input/nmea/NmeaReader.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>

namespace fixtally {

namespace {

// Puts back the cursor and the abort flag on every way out of a load.
struct LoadExit {
    Program& program;
    // The destructor runs on every return from LoadLog, the early blank-name return included. It
    // clears the abort flag only after LoadLog has chosen its final status text from that flag.
    ~LoadExit() {
        program.Ui.SetBusyCursor(false);
        program.Main.BusyCursor = false;
        program.Log.AbortRequested = false;
    }
};

// Plain decimal digits with no separators: 1234567 gives "1234567".
std::string CountText(std::int64_t count) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, count);
    return std::string(digits, r.ptr);
}

// What a read shows in the status bar and the taskbar, and the Esc key that stops it.
class WindowReadObserver final : public ReadObserver {
public:
    // name_ only views the caller's string, so that string must outlive the observer. Both callers
    // keep it in a local for the whole read.
    WindowReadObserver(Program& program, std::string_view name) : program_(program), name_(name) {}

    // Opening and Checking pump messages so their text is painted at once. Reading does not,
    // because Progress pumps messages during the read.
    void StageBegun(ReadStage stage) override {
        switch (stage) {
        case ReadStage::Opening:
            SetPanel0("  Open NMEA file ...");
            program_.Ui.ProcessMessages();
            break;
        case ReadStage::Checking:
            SetPanel0("  Checking NMEA file ...");
            program_.Ui.ProcessMessages();
            break;
        case ReadStage::Reading:
            SetPanel0("  Reading .");
            break;
        }
    }
    void ModeFound(std::string_view modeText) override {
        std::string& panel1 = program_.Main.StatusPanel1;
        panel1.assign(" ");
        panel1.append(modeText);
        program_.Ui.ProcessMessages();
    }
    // Panel 0 becomes " name  <profile> CSV file ...".
    void ProfileFound(std::string_view profile) override {
        SetPanel0("  ");
        program_.Main.StatusPanel0.append(profile);
        program_.Main.StatusPanel0.append(" CSV file ...");
    }
    // Shows the percentage and the taskbar progress, then pumps messages so an Esc press can set
    // the abort flag. It returns false once the flag is set.
    bool Progress(std::int64_t bytesRead, std::int64_t fileSize) override {
        ShowReadingPercentage(program_, name_, bytesRead, fileSize);
        ShowReadProgress(program_, bytesRead, fileSize);
        program_.Ui.ProcessMessages();
        return !program_.Log.AbortRequested;
    }
    bool AbortRequested() override { return program_.Log.AbortRequested; }

private:
    // For example, " track.nmea  Reading .": a space, the file name, then the stage text.
    void SetPanel0(std::string_view text) {
        std::string& panel = program_.Main.StatusPanel0;
        panel.assign(" ");
        panel.append(name_);
        panel.append(text);
    }

    Program& program_;
    std::string_view name_;
};

// The options take the program's current decimals and last fix time. LoadLog resets both decimals
// to 1 before each reader runs. Options holds a pointer to program.Settings, so the Program must
// outlive the read.
ReadOptions OptionsOf(const Program& program) {
    ReadOptions options;
    options.Options = &program.Settings;
    options.ExpandMode = program.Log.ExpandMode;
    options.LastFixTime = program.Log.LastFixTime;
    options.LogPosDecimals = program.Log.LogPosDecimals;
    options.LogAltDecimals = program.Log.LogAltDecimals;
    return options;
}

// What a read learned of the log goes to the program whatever its outcome, as the
// readers left it in the program before.
void TakeLogValues(Program& program, const LoadResult& result) {
    LoadedLog& log = program.Log;
    // These values are copied whatever the outcome, failures included.
    log.LastFixTime = result.Log.LastFixTime;
    log.LogPosDecimals = result.Log.LogPosDecimals;
    log.LogAltDecimals = result.Log.LogAltDecimals;
    log.Heights = result.Log.Heights;
    log.TimeSystem = result.Log.TimeSystem;
    log.GpsUtcSeconds = result.Log.GpsUtcSeconds;
    log.GpsUtcFromTable = result.Log.GpsUtcFromTable;
    // CountRange is replaced only when the reader found a range, so an earlier range otherwise
    // stays.
    if (result.RangeFound) program.CountRange = result.Range;
    if (result.Outcome == LoadOutcome::Loaded || result.Outcome == LoadOutcome::NoData) {
        // A logger still writing: the read took the log as it was when it was opened.
        std::error_code error;
        // The error_code overload makes a vanished file count as not grown instead of throwing.
        // Example: 1,000,000 bytes read and 1,004,096 now gives GrownFrom = 1,000,000, which
        // LoadLog reports.
        const std::uintmax_t now = std::filesystem::file_size(result.Log.LogFileName, error);
        if (!error && now > static_cast<std::uintmax_t>(result.FileSize))
            log.GrownFrom = result.FileSize;
    }
}

// A log that cannot be opened; a reason other than a missing file is named.
std::string CannotOpenText(const std::string& path, std::string_view name) {
    std::string text = "  Can not open: ";
    text.append(name);
    int error = 0;
    // The file is probed again to find why the reader could not open it. A missing file gives just
    // "  Can not open: name", and other reasons add ": " and the reason text.
    const FileOpenOutcome outcome = ProbeReadOnlyFile(path, error);
    // A folder never gets here from a load, which names it before any reader runs.
    if (outcome != FileOpenOutcome::Opened && outcome != FileOpenOutcome::Missing &&
        outcome != FileOpenOutcome::IsFolder) {
        text += ": ";
        text += FileOpenReason(outcome, error);
    }
    return text;
}

// What the status text adds for a log that grew while it was read.
std::string GrownText(std::int64_t sizeRead) {
    // GrownText(1000000) ends with "read up to its size at the start, 1000000 bytes)".
    return "  (the file grew while it was read; read up to its size at the start, " +
           CountText(sizeRead) + " bytes)";
}

} // namespace

int ReadNmeaPasses(Program& program, bool& readPassDone) {
    // readPassDone stays false on every early return, so ReadNmeaLog skips the count.
    readPassDone = false;
    // The name is copied, so the name view stays valid even if LogFileName is reassigned while
    // messages are pumped during the read.
    const std::string path = program.Log.LogFileName;
    const std::string_view name = FileNameOnly(path);

    ClearResults(program);
    ClearStatusBar(program);
    WindowReadObserver observer(program, name);
    const LoadResult result = ReadNmeaLog(path, OptionsOf(program), observer, program.Store);
    TakeLogValues(program, result);
    switch (result.Outcome) {
    case LoadOutcome::CannotOpen:
        program.Main.StatusPanel0 = CannotOpenText(path, name);
        return -1;
    case LoadOutcome::NoData:
        // Remembers whether plain sentences were skipped, for the expand-mode hint LoadLog adds to
        // "No data".
        program.Log.PlainSentencesLeftOut = result.PlainSkipped > 0;
        return 0;
    case LoadOutcome::Loaded:
        break;
    // Any other outcome returns -1 without setting a status text of its own.
    default:
        return -1;
    }
    // The count is appended after the mode text in panel 1, for example " <mode>  12345rec.".
    program.Main.StatusPanel1 += "  " + CountText(result.Records) + "rec.";
    ShowReadProgress(program, result.BytesRead, result.FileSize);
    PublishLogRange(program);
    readPassDone = true;
    // Counts above INT32_MAX are clamped to fit the int result.
    return result.Records > INT32_MAX ? INT32_MAX : static_cast<int>(result.Records);
}

int ReadNmeaLog(Program& program) {
    bool readPassDone = false;
    const int result = ReadNmeaPasses(program, readPassDone);
    if (readPassDone) {
        // Any exception from the count turns into -1. The read pass has still finished by then.
        try {
            CountFixes(program);
        } catch (...) {
            return -1;
        }
    }
    return result;
}

int ReadLogAs(Program& program, std::string_view path, const LogFormat& format) {
    const std::string name(FileNameOnly(path));
    ClearResults(program);
    ClearStatusBar(program);
    // Panel 0 is set and painted before the read, because these readers announce only their own
    // stages.
    program.Main.StatusPanel0 =
        " " + name + "  Reading " + std::string(format.ReaderName) + " file ...";
    program.Ui.ProcessMessages();

    WindowReadObserver observer(program, name);
    const LoadResult result = format.Read(path, OptionsOf(program), observer, program.Store);
    TakeLogValues(program, result);
    program.Log.Kind = format.Kind;
    // The function pointer tells the CSV reader apart from the others. Only its result chooses
    // between the Rtklib and Csv kinds and supplies the profile. An empty profile leaves the old
    // one, which LoadLog clears before each load.
    if (format.Read == static_cast<ReadLogFunction>(&ReadCsvLog) &&
        result.Outcome != LoadOutcome::CannotOpen) {
        program.Log.IsRtklibLog = result.Log.IsRtklibLog;
        program.Log.Kind = result.Log.IsRtklibLog ? LogKind::Rtklib : LogKind::Csv;
        if (!result.Log.CsvProfile.empty()) program.Log.CsvProfile = result.Log.CsvProfile;
    }
    switch (result.Outcome) {
    case LoadOutcome::CannotOpen:
        program.Main.StatusPanel0 = CannotOpenText(std::string(path), name);
        return -1;
    case LoadOutcome::UnknownLayout:
        // The reader's refusal text, followed by the file name.
        program.Main.StatusPanel0 = result.Refusal + name;
        return -2;
    case LoadOutcome::NoData:
        return 0;
    case LoadOutcome::Loaded:
        break;
    default:
        // Other failures keep the status text as it was unless the reader gave a refusal.
        if (!result.Refusal.empty()) program.Main.StatusPanel0 = result.Refusal;
        return -1;
    }
    program.Main.StatusPanel1 += "  Read:" + CountText(result.Records) + "rec.";
    ShowReadProgress(program, result.BytesRead, result.FileSize);
    PublishLogRange(program);
    try {
        // The count runs only when fixes were stored. If it throws a std::exception, the store is
        // emptied and the result is -1.
        if (result.Records > 0) CountFixes(program);
    } catch (const std::exception&) {
        program.Store.Clear();
        return -1;
    }
    return result.Records > INT32_MAX ? INT32_MAX : static_cast<int>(result.Records);
}

int ReadCsvLog(Program& program, std::string_view path) {
    return ReadLogAs(program, path, FormatOf(LogKind::Csv));
}

// Copies LogFileName first, then reads that path.
int ReadCsvLog(Program& program) {
    const std::string path = program.Log.LogFileName;
    return ReadCsvLog(program, path);
}

namespace {

int ReadKind(Program& program, std::string_view path, LogKind kind) {
    // Every kind but NMEA goes through the format table. NMEA uses ReadNmeaLog(program), which
    // reads program.Log.LogFileName, not path.
    if (kind != LogKind::Nmea) return ReadLogAs(program, path, FormatOf(kind));
    program.Log.Kind = LogKind::Nmea;
    int result = ReadNmeaLog(program);
    // The fallback runs for any result below 1, a file that cannot be opened included, but only
    // for ".txt" logs and never after an abort.
    if (result < 1 && LowerExtension(path) == ".txt" && !program.Log.AbortRequested) {
        // A ".txt" log that is not NMEA may be a logger CSV; it starts
        // from the decimals of a fresh load, not what the NMEA attempt saw.
        program.Log.LogPosDecimals = 1;
        program.Log.LogAltDecimals = 1;
        result = ReadCsvLog(program);
    }
    return result;
}

} // namespace

// Resets each per-log value, picks the reader by the file's kind and composes the final status
// text. LoadExit restores the cursor and the abort flag whichever way it returns.
int LoadLog(Program& program, std::string_view path) {
    LoadExit restore{program};
    int result = 0;
    ClearStatusBar(program);
    // The taskbar state is reset only when the taskbar shows progress, that is, when it has a
    // maximum.
    if (program.Ui.TaskbarMaximum() > 0) program.Ui.SetTaskbarState(TaskbarState::Normal);
    // A blank path returns 0 before the busy cursor is set. The status bar has already been
    // cleared.
    if (TrimText(path).empty()) return 0;

    program.Main.MenuCountRangeEnabled = false;
    program.Main.MenuRecountEnabled = false;
    program.Ui.SetBusyCursor(true);
    program.Main.BusyCursor = true;

    program.Log.IsRtklibLog = false;
    program.Log.CsvProfile.clear();
    program.Log.GrownFrom = -1;
    program.CountNotes.clear();
    program.Log.PlainSentencesLeftOut = false;
    // Nmea is the default kind until a reader sets another one.
    program.Log.Kind = LogKind::Nmea;
    // With no kind, no reader runs and the status becomes "Not data file".
    const std::optional<LogKind> kind = LogKindOfFile(program.Settings, path);
    program.Log.LogPosDecimals = 1;
    program.Log.LogAltDecimals = 1;

    std::error_code folderError;
    // The error_code overload does not throw. An unreadable path simply counts as not a folder.
    if (std::filesystem::is_directory(std::string(path), folderError)) {
        // No reader can open a folder; say what it is instead of a bare error.
        program.Main.StatusPanel0 = "  Is a folder: " + std::string(FileNameOnly(path));
        result = -1;
    } else if (kind) {
        result = ReadKind(program, path, *kind);
        const std::optional<LogKind> byName = LogFileKind(program.Settings, path);
        // The second attempt happens only after a first read with no data, when the name gives a
        // different known kind and the user has not aborted.
        if (result == 0 && byName && *byName != *kind && !program.Log.AbortRequested) {
            // Frames that looked like solutions but gave no fix: the file is read as its
            // extension says, from the decimals of a fresh load.
            program.Log.LogPosDecimals = 1;
            program.Log.LogAltDecimals = 1;
            result = ReadKind(program, path, *byName);
        }
    }

    // Esc during the count that ends a read stops the load as it stops the read.
    if (result > 0 && program.Log.AbortRequested) result = -1;
    const std::string name(FileNameOnly(path));
    // Success enables the count-range and recount menus and shows any count notes after the name.
    if (result > 0) {
        program.Main.StatusPanel0 = " Completed: " + name + CountNotesText(program);
        program.Main.MenuCountRangeEnabled = true;
        program.Main.MenuRecountEnabled = true;
        program.Ui.ProcessMessages();
    } else {
        ClearResults(program);
        // The abort text comes first. Any other nonzero result prefixes the reader's text with the
        // error marker. Zero with a known kind shows "No data", plus the expand-mode hint when
        // plain sentences were left out.
        if (program.Log.AbortRequested)
            program.Main.StatusPanel0 = "*** Aborted by user ***";
        else if (result != 0)
            program.Main.StatusPanel0 = " <<Error!!>> " + program.Main.StatusPanel0;
        else if (kind)
            program.Main.StatusPanel0 =
                " " + name + "  *** No data ***" +
                (program.Log.PlainSentencesLeftOut
                     ? "  (expand mode reads only H-suffixed sentences such as $GPGGAH; this "
                       "log has plain ones)"
                     : "");
        else
            program.Main.StatusPanel0 = "  *** Not data file ***";
    }
    // The growth note is added for no data as well as for success, but not after an abort or a
    // failure.
    if (program.Log.GrownFrom >= 0 && !program.Log.AbortRequested && result >= 0)
        program.Main.StatusPanel0 += GrownText(program.Log.GrownFrom);
    return result;
}

int LoadLogFile(Program& program) {
    program.Log.Loading = true;
    // The average is set to NaN before any read, so nothing from the previous log remains.
    program.Results.AveragePoint = {NaN, NaN, NaN};
    program.Log.AbortRequested = false;
    ClearStatusBar(program);

    std::string_view name = TrimText(program.Log.LogFileName);
    // " track.nmea ; note" becomes "track.nmea": the part before the first ';', trimmed.
    if (std::size_t semicolon = name.find(';'); semicolon != std::string_view::npos)
        name = TrimText(name.substr(0, semicolon));
    // The cleaned name is written back, so the readers that use program.Log.LogFileName see it.
    program.Log.LogFileName = std::string(name);
    int result = 0;
    if (!program.Log.LogFileName.empty()) result = LoadLog(program, program.Log.LogFileName);
    program.Log.Loading = false;
    return result;
}

} // namespace fixtally
