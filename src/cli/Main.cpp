// fixtally-cli: loads one log as the desktop program's command line does, then
// prints the report, the status texts or the result fields, or writes exports
// and the graph.

#include "app/ExportCommands.h"
#include "app/ExportPrompts.h"
#include "app/LogLoading.h"
#include "app/OutputRange.h"
#include "app/Program.h"
#include "app/ProgramReport.h"
#include "app/ProgramSettings.h"
#include "app/ProgramTime.h"
#include "cli/AccuracyOutput.h"
#include "cli/CliOptions.h"
#include "cli/CompareCommand.h"
#include "cli/GraphCommand.h"
#include "cli/JsonResults.h"
#include "cli/StatisticsJson.h"
#include "cli/TimePlotCommand.h"
#include "display/ResultsDisplay.h"
#include "export/Interruption.h"
#include "input/LogKind.h"
#include "input/csv/CsvProfiles.h"
#include "platform/HeadlessPlatform.h"
#include "settings/Conventions.h"
#include "settings/SettingKeys.h"
#include "settings/Version.h"

#ifdef FIXTALLY_HAVE_GRAPH
#include "graph/render/GraphRender.h"
#endif
#ifdef FIXTALLY_HAVE_PRINT
#include "print/ReportPdf.h"
#endif

#include <filesystem>
#include <iostream>
#include <optional>

using namespace fixtally;

namespace {

// Exit codes: 0 done, 1 log not loaded, 2 bad options or settings, 3 an export or picture failed,
// 4 loaded but nothing counted.
enum ExitCode { ExitDone = 0, ExitNotLoaded = 1, ExitUsage = 2, ExitExport = 3, ExitNoFix = 4 };

constexpr const char* ExistsHint = "fixtally-cli: output file exists; --yes overwrites it\n";

// Prints the error and then the full usage text, and returns ExitUsage so that a caller can write
// return Usage(...).
int Usage(const std::string& error) {
    std::cerr << "fixtally-cli: " << error << "\n" << CliUsage;
    return ExitUsage;
}

// Message boxes have no screen here: their texts go to standard error, except a question
// that --yes answered Yes ("exists. Overwrite?"), which reports nothing.
void FlushMessages(HeadlessPlatform& ui, std::size_t& shown) {
    // shown is the index of the first message not yet printed. It advances past every message, so
    // across the repeated calls in main each message reaches stderr at most once.
    for (; shown < ui.Messages.size(); ++shown) {
        const HeadlessPlatform::Message& message = ui.Messages[shown];
        // A question that offered Yes and got Yes, which is the overwrite question under --yes, is
        // skipped because nothing went wrong.
        if ((message.Buttons & ButtonYes) && message.Answer == ButtonYes) continue;
        std::string text = message.Text;
        while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(0, 1);
        std::cerr << text << "\n";
    }
}

std::string ExecutableFolder(const char* argv0) {
    std::error_code ec;
    // Finds the running executable through /proc/self/exe. If that link cannot be read, argv[0]
    // made absolute against the current folder is used instead.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path().string();
}

// The printout of "Print Text(&R)" followed by the graph, as a PDF; false (with the reason
// on stderr) when it was refused or could not be written.
bool WritePdf(const Program& program, const std::string& path) {
#ifdef FIXTALLY_HAVE_PRINT
    // An empty report counts as a refusal, and nothing is printed for it here.
    const std::string report = BuildReportText(program);
    if (report.empty()) return false;
    // The offscreen Qt application must exist before the PDF is drawn.
    EnsureGuiApplication();
    std::string reason;
    if (WriteReportPdf(path, report, program.Main.InterfaceFontName, program.Graph, &reason) ==
        PdfOutcome::Written)
        return true;
    std::cerr << "fixtally-cli: cannot write " << path << ": " << reason << "\n";
#else
    (void)program;
    std::cerr << "fixtally-cli: this build has no printing (Qt 6 PrintSupport missing)\n";
#endif
    return false;
}

} // namespace

// The order matters. Help, version and the settings list return before anything is set up.
// Settings files, then --set pairs, then ApplySettings build the configuration. Range and size are
// checked before the log is read. After loading come the text outputs, then exports and pictures,
// and last the exit code.
int main(int argc, char** argv) {
    InstallInterruptHandlers("fixtally-cli");
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(argc, argv, options, error)) return Usage(error);
    if (options.Help) {
        std::cout << CliUsage;
        return ExitDone;
    }
    if (options.Version) {
        std::cout << "fixtally-cli " << VersionText() << "\n";
        return ExitDone;
    }
    if (options.ListSettings) {
        std::cout << SettingsListText();
        return ExitDone;
    }

    HeadlessPlatform ui;
    // Every question box is answered by this default: Yes under --yes and No otherwise. This is
    // how overwrite questions are settled without a screen.
    ui.DefaultAnswer = options.Yes ? ButtonYes : ButtonNo;
    std::size_t shown = 0;
    Program program(ui);
    program.Settings.Version = VersionText();
    program.Settings.DataPath = ExecutableFolder(argv[0]);
    program.Main.Caption = "Fixtally. " + VersionText();
    AddDefaultProfiles(program.Settings);
    SetupConventions(program.Conventions);
    MeasureLocalOffset(program.Conventions);

    // An unreadable settings file stops the run with ExitUsage before the log is touched. A file
    // that is not text in an accepted encoding only produces a warning.
    for (const std::string& ini : options.IniPaths) {
        bool notText = false;
        if (!ReadSettingsFile(program, ini, &notText)) {
            std::cerr << "fixtally-cli: cannot read settings file " << ini << "\n";
            return ExitUsage;
        }
        if (notText)
            std::cerr << "fixtally-cli: warning: " << ini
                      << " is no text in any accepted encoding; its settings are not used\n";
        for (const std::string& warning : program.SettingWarnings)
            std::cerr << "fixtally-cli: warning: " << ini << ": " << warning << "\n";
    }
    // --set pairs are assigned after every settings file has been read, so they come last before
    // ApplySettings. An unknown key stops the run and lists the nearest keys, separated by commas.
    for (const auto& [key, value] : options.Sets) {
        SettingRef ref = LookupSetting(program.Settings, key);
        if (!ref) {
            std::string nearest;
            for (std::string_view name : NearestSettingKeys(key))
                nearest += (nearest.empty() ? "" : ", ") + std::string(name);
            std::cerr << "fixtally-cli: unknown setting " << key << " (nearest: " << nearest
                      << "; fixtally-cli --list-settings lists them all)\n";
            return ExitUsage;
        }
        if (!AssignSetting(ref, value)) return Usage("setting " + key + " needs an integer");
    }
    // ApplySettings runs once, after both settings sources have been assigned.
    ApplySettings(program);
    if (options.Expand) {
        program.Main.Caption += " *** Expand mode ***";
        program.Log.ExpandMode = true;
    }
    if (options.UseTrue) {
        program.Settings.UseAverage = false;
        program.Settings.TrueLat = options.TrueLat;
        program.Settings.TrueLon = options.TrueLon;
        program.Settings.TrueAlt = options.TrueAlt;
    }

    // Compare mode returns its own exit code and skips the single-log path below.
    if (options.Compare) return RunCompare(program, options, std::cout, std::cerr);
    // Both range times are parsed before loading, so a bad time fails with ExitUsage before any
    // work is done. A result of 0 from ParseFixTime is taken as unreadable.
    if (options.HaveRange) {
        // The dialog falls back to the log's own start or end; a script is told instead.
        for (const auto& [what, text] : {std::pair{"--range start", &options.RangeStart},
                                         std::pair{"--range end", &options.RangeEnd}})
            if (ParseFixTime(program, *text) == 0)
                return Usage(std::string(what) + " \"" + *text +
                             "\" is not a time (the date format in use, or ISO 8601 such as "
                             "2026-03-14T12:10:00Z)");
    }

    // The default picture size is 1200x800, and only the time plot uses it.
    int plotWidth = 1200, plotHeight = 800;
    if (options.HaveSize && !ParsePictureSize(options.Size, plotWidth, plotHeight))
        return Usage("--size needs WIDTHxHEIGHT, each 100 to 10000, got \"" + options.Size + "\"");

    // Only these outputs pay for keeping every fix's errors.
    const bool timePlot = !options.TimePlotPath.empty();
    const bool graphLegend = !options.GraphPath.empty() && !options.GraphPlain;
    // Keep must be set before LoadLogFile so that each fix's errors are collected while reading.
    // JSON, --accuracy, the time plot and a graph with a legend need them. The fix times are kept
    // only for the time plot.
    program.FixErrors.Keep = options.Json || options.Accuracy || timePlot || graphLegend;
    program.FixErrors.KeepTimes = timePlot;
    program.Log.LogFileName = options.LogPath;
    const int loaded = LoadLogFile(program);
    FlushMessages(ui, shown);
    // A GrownFrom of 0 or more means the file grew during the read, and its value is the byte
    // count that was read.
    if (program.Log.GrownFrom >= 0)
        std::cerr << "fixtally-cli: warning: " << options.LogPath
                  << " grew while it was read; read up to its size at the start, "
                  << program.Log.GrownFrom << " bytes\n";
    // No records loaded. The first status panel holds the reason, and with --json stdout still
    // receives an object.
    if (loaded <= 0) {
        std::cerr << program.Main.StatusPanel0 << "\n";
        // A script that asked for JSON gets JSON, also for a log that did not load.
        if (options.Json) std::cout << JsonText(NotLoadedJson(program)) << "\n";
        return ExitNotLoaded;
    }

    // The range is applied after loading by filling the dialog's fields and pressing its OK, as a
    // user would. The boxes it raises are flushed right away.
    if (options.HaveRange) {
        program.RangeDialog.EditStime = options.RangeStart;
        program.RangeDialog.EditEtime = options.RangeEnd;
        program.RangeDialog.ButtonOKClick(program);
        FlushMessages(ui, shown);
    }

    // When none of these outputs was asked for, the report is printed by default.
    const bool otherOutput = options.Status || options.Json || options.ExportTrack ||
                             options.ExportAverage || !options.GraphPath.empty() ||
                             !options.PdfPath.empty() || timePlot;
    for (const std::string& note : program.CountNotes)
        std::cerr << "fixtally-cli: warning: " << note << "\n";
    AccuracyFigures accuracy;
    // The result of ComputeAccuracy is ignored, and accuracy stays default-built when errors were
    // not kept. --json and --accuracy both set Keep, so their output always has computed figures.
    if (program.FixErrors.Keep) (void)ComputeAccuracy(program.FixErrors, accuracy);
    if (options.Json) {
        // Nothing but the one object goes to stdout: what the text blocks say is in it.
        Json json = JsonResults(program);
        AddTrustMembers(program, json);
        json["statistics"] = StatisticsJson(program);
        // The same statistics object appears under both names.
        json["results"] = json["statistics"];
        json["accuracy"] = AccuracyJson(accuracy);
        if (options.Report) json["report"] = BuildReportText(program);
        std::cout << JsonText(json) << "\n";
    } else {
        if (options.Report || !otherOutput) std::cout << BuildReportText(program);
        if (options.Status)
            std::cout << program.Main.StatusPanel0 << "\n"
                      << program.Main.StatusPanel1 << "\n"
                      << program.Main.LabelStatus << "\n";
        if (options.Accuracy) std::cout << AccuracyBlock(accuracy, program.Main.ErrorDecimals);
    }
    // stdout is flushed before the queued messages go to stderr, so output written to a shared
    // terminal keeps its order.
    std::cout.flush();
    FlushMessages(ui, shown);

    // A refused or failed export shows only its reason: the message of its dialog or box,
    // the hint for an existing file, or the file and the system's reason of a failed write.
    int exitCode = ExitDone;
    // Reports one export's outcome after flushing its dialog messages. A successful outcome
    // returns at once. A failure prints its reason, chosen by the outcome, and sets ExitExport,
    // and the exports after it still run.
    auto exportFailed = [&](ExportOutcome outcome) {
        FlushMessages(ui, shown);
        if (ExportDone(outcome)) return;
        // Declined means the overwrite question was answered No because --yes was missing, so the
        // hint names the option.
        if (outcome == ExportOutcome::Declined) std::cerr << ExistsHint;
        if (outcome == ExportOutcome::WriteFailed) std::cerr << program.Main.StatusPanel0 << "\n";
        if (outcome == ExportOutcome::CreateFailed || outcome == ExportOutcome::WriteFailed)
            std::cerr << "fixtally-cli: cannot write " << program.ExportFailure.Path << ": "
                      << program.ExportFailure.Reason << "\n";
        exitCode = ExitExport;
    };
    if (options.ExportTrack) {
        std::optional<ReducePress> reduce;
        // Track reduction applies only when --reduce was given; otherwise it stays nullopt.
        if (options.HaveReduce) reduce = ReducePress{options.ReduceDist, options.ReduceSecs};
        exportFailed(RunTrackExport(program, options.WithError, reduce));
    }
    if (options.ExportAverage) {
        AverageRequest request;
        request.Span = options.AverageSpan;
        request.Step = options.AverageStep;
        // The optional request members are set only for options that were given.
        if (options.HaveLimit) request.Limit = options.Limit;
        if (options.HaveStart) request.Start = options.AverageStart;
        if (options.HaveFinal) request.Final = options.AverageFinal;
        exportFailed(RunAverageExport(program, request));
    }
    // Pictures follow the rules of the exports: never over the log, an existing file only
    // with --yes, written whole or not at all.
    auto writePicture = [&](const std::string& path, const auto& write) {
        std::string reason;
        if (RefuseOverLog(program, path)) {
            exportFailed(ExportOutcome::OverLog);
        } else if (AskOverwrite(program, path) == OverwriteAnswer::No) {
            exportFailed(ExportOutcome::Declined);
        } else if (write(&reason) != PictureOutcome::Written) {
            std::cerr << "fixtally-cli: cannot write " << path << ": " << reason << "\n";
            exitCode = ExitExport;
        }
    };
    if (!options.GraphPath.empty()) {
#ifdef FIXTALLY_HAVE_GRAPH
        writePicture(options.GraphPath, [&](std::string* reason) {
            return WriteGraph(program, accuracy, options.GraphPath, options.GraphPlain, true,
                              reason);
        });
#else
        // A build without graph rendering fails a --graph request with ExitExport instead of
        // ignoring it.
        std::cerr << "fixtally-cli: this build has no graph rendering (Qt 6 Gui missing)\n";
        exitCode = ExitExport;
#endif
    }
    if (timePlot) {
#ifdef FIXTALLY_HAVE_PLOT
        writePicture(options.TimePlotPath, [&](std::string* reason) {
            return WriteTimePlot(program, accuracy, options.TimePlotPath, plotWidth, plotHeight,
                                 true, reason);
        });
#else
        std::cerr << "fixtally-cli: this build has no time plot (Qt 6 Charts missing)\n";
        exitCode = ExitExport;
#endif
    }
    if (!options.PdfPath.empty()) {
        const std::string& path = options.PdfPath;
        if (RefuseOverLog(program, path)) {
            exportFailed(ExportOutcome::OverLog);
        } else if (AskOverwrite(program, path) == OverwriteAnswer::No) {
            exportFailed(ExportOutcome::Declined);
        } else {
            // Earlier boxes are flushed before writing, so they appear on stderr ahead of any PDF
            // error.
            FlushMessages(ui, shown);
            if (!WritePdf(program, path)) exitCode = ExitExport;
        }
    }
    FlushMessages(ui, shown);

    // Nothing counted: the report above says so, and so does the exit code.
    if (exitCode == ExitDone && program.Main.LabelStatus == NoEffectiveData) {
        std::cerr << NoEffectiveData << "\n";
        exitCode = ExitNoFix;
    }
    return exitCode;
}
