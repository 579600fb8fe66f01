/*
 * Turns the desktop program's command line and dropped files into actions. DesktopRequestOf
 * decides, before any window exists, between printing the usage, printing the version and opening
 * the window. ProcessCommandLine first reads settings from each ".ini" argument in turn, then
 * scans the other arguments for the expand switch and a log. HandleDroppedFiles does the same for
 * a drop. Both finish with LoadLogFile only when a log name is set, so the settings are always in
 * place before the log is read.
 */
#include "app/CommandLine.h"

#include "app/LogLoading.h"
#include "app/Program.h"
#include "app/ProgramSettings.h"
#include "convert/PathText.h"
#include "input/LogKind.h"
#include "settings/IniPath.h"
#include "settings/Version.h"

namespace fixtally {

namespace {
bool IsExpandSwitch(const std::string& argument) {
    // Only the exact two-character "/H" or "/h" matches. "-h" and "/hx" do not.
    return argument.size() == 2 && argument[0] == '/' && (argument[1] == 'H' || argument[1] == 'h');
}
} // namespace

DesktopRequest DesktopRequestOf(const std::vector<std::string>& arguments) {
    bool version = false;
    for (const std::string& argument : arguments) {
        // Help wins whatever the order. With "--version --help" the loop returns PrintUsage at
        // "--help", while "--version" has only set a flag.
        if (argument == "--help" || argument == "-h") return DesktopRequest::PrintUsage;
        if (argument == "--version") version = true;
    }
    return version ? DesktopRequest::PrintVersion : DesktopRequest::OpenWindow;
}

std::string DesktopUsageText() {
    return "usage: fixtally [SETTINGS.ini] [/H] [LOG]\n"
           "       fixtally --help | -h | --version\n"
           "  SETTINGS.ini  use this INI file for the settings (a name with a / is taken\n"
           "                relative to the current folder, one without lies in the\n"
           "                program's folder)\n"
           "  /H            expand mode\n"
           "  LOG           load this log when the window opens (the last argument of a\n"
           "                known log kind: NMEA, logger CSV, RTKLIB by the extension\n"
           "                settings)\n"
           "  --help, -h    print this text; --version prints the version\n"
           "Without a settings file named, the settings are fixtally.ini beside the\n"
           "program when that folder can be written, else in ~/.config/fixtally/.\n"
           "fixtally-cli gives the same results without a window (man fixtally-cli).\n";
}

std::string DesktopVersionText() {
    return "fixtally " + VersionText() + "\n";
}

void ProcessCommandLine(Program& program, const std::vector<std::string>& arguments) {
    bool iniGiven = false;
    for (const std::string& argument : arguments) {
        // Every ".ini" argument is selected and read in the order given. The file named last is
        // the one selected afterwards.
        if (LowerExtension(argument) != ".ini") continue;
        iniGiven = true;
        SelectIniFile(program, argument);
        ReadSettings(program);
    }
    if (!iniGiven) ReadSettings(program);

    // The name is cleared so that only a log named on this command line gets loaded.
    program.Log.LogFileName.clear();
    for (const std::string& argument : arguments) {
        if (LowerExtension(argument) == ".ini") continue;
        if (IsExpandSwitch(argument)) {
            // The caption suffix is added only on the first switch, so "/H /H" adds it once.
            if (!program.Log.ExpandMode) program.Main.Caption += " *** Expand mode ***";
            program.Log.ExpandMode = true;
        } else if (LogFileKind(program.Settings, argument)) {
            program.Log.LogFileName = argument;
        }
    }
    if (!program.Log.LogFileName.empty()) LoadLogFile(program);
}

// Dropped files get no kind test, and the last non-INI file wins. When only INI files are dropped,
// LogFileName keeps its previous value, and that log is loaded again.
void HandleDroppedFiles(Program& program, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (LowerExtension(file) == ".ini")
            SwitchIniFile(program, file);
        else
            program.Log.LogFileName = file;
    }
    if (!program.Log.LogFileName.empty()) LoadLogFile(program);
}

} // namespace fixtally
