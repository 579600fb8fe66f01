/*
 * Tests LoadLogFile through a Program on a headless platform, with log files written to a
 * temporary folder. Load stores a name in the program and loads it. The tests check the status
 * text, the menu flags and the store after good, empty, unknown, missing, special and growing
 * files. They also cover Esc presses injected during reading and during counting. Special files
 * come from a named pipe, device files and a write-only kernel file.
 */
#include "app/LogLoading.h"
#include "app/Program.h"
#include "platform/HeadlessPlatform.h"

#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixtally;

namespace {

// Two epochs of RMC and GGA; a load of this text returns 2.
const char* const NmeaEpochs =
    "$GPRMC,120000.00,A,3540.874442,N,13946.027900,E,0.01,126.3,140326,,,A*66\r\n"
    "$GPGGA,120000.00,3540.874442,N,13946.027900,E,1,10,0.8,40.8,M,39.4,M,,*5A\r\n"
    "$GPRMC,120001.00,A,3540.873993,N,13946.027637,E,0.03,200.2,140326,,,A*6E\r\n"
    "$GPGGA,120001.00,3540.873993,N,13946.027637,E,1,12,0.6,41.3,M,39.4,M,,*50\r\n";

// A logger CSV with a header row and two rows, which the ".txt" case reads as a fallback after
// NMEA.
const char* const LoggerCsv =
    "Date,Time,Latitude,Longitude,Altitude,Speed,Course,Type,Distance,Essential\n"
    "2014/05/17,10:30:00,35.658099,139.741357,45.2,1852,90.0,Logged by time,0.0,0\n"
    "2014/05/17,10:30:05,35.658120,139.741390,45.4,3704,88.5,Logged by time,4.2,0\n";

class LogLoading : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& content) {
        return folder_.Write(name, content);
    }

    // Returns LoadLogFile's result: above zero is the number loaded, below zero is an error or an
    // abort.
    int Load(const std::string& name) {
        program.Log.LogFileName = name;
        return LoadLogFile(program);
    }

    HeadlessPlatform ui;
    Program program{ui};
    fixtally::testing::TempFolder folder_{"fixtally-loading"};
};

} // namespace

TEST_F(LogLoading, StatusTextsByKindAndContent) {
    struct Case {
        const char* name;
        std::string content;
        bool loaded;
        std::string status;
    } cases[] = {
        {"track.nmea", NmeaEpochs, true, " Completed: track.nmea"},
        // a ".txt" that is not NMEA is read again as a logger CSV
        {"logger.txt", LoggerCsv, true, " Completed: logger.txt"},
        // other NMEA extensions have no CSV fallback
        {"logger.log", LoggerCsv, false, " logger.log  *** No data ***"},
        {"picture.png", "\x89PNG....", false, "  *** Not data file ***"},
        {"empty.nmea", "", false, " empty.nmea  *** No data ***"},
        {"notes.txt", "just some words\nand more words\n", false,
         " <<Error!!>>   Unknown CSV log file : notes.txt"},
    };
    // One program takes all cases in turn, so each load must replace what the previous case left
    // behind.
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.content);
        const int result = Load(path);
        EXPECT_EQ(result > 0, c.loaded) << c.name;
        // Matches the expected status as a prefix only, so the status may carry more text after
        // it.
        EXPECT_EQ(program.Main.StatusPanel0.rfind(c.status, 0), 0u)
            << c.name << ": " << program.Main.StatusPanel0;
        EXPECT_EQ(program.Main.MenuCountRangeEnabled, c.loaded) << c.name;
        EXPECT_EQ(program.Main.MenuRecountEnabled, c.loaded) << c.name;
        EXPECT_FALSE(program.Log.Loading);
        EXPECT_FALSE(program.Log.AbortRequested);
        // Busy cursor, loading and abort flags must all be reset after success and after failure
        // alike.
        EXPECT_FALSE(ui.BusyCursor);
        if (!c.loaded) {
            // A failed load must leave no 2drms result on the main form.
            EXPECT_TRUE(program.Main.tCenterEditH2drms.empty()) << c.name;
        }
    }
}

TEST_F(LogLoading, CommentAfterSemicolonIsIgnored) {
    const std::string path = Write("track.nmea", NmeaEpochs);
    // Leading blanks and everything from the semicolon on are dropped from the name before
    // loading.
    EXPECT_EQ(Load("  " + path + " ; the roof antenna"), 2);
    EXPECT_EQ(program.Log.LogFileName, path);
    EXPECT_EQ(program.Main.StatusPanel0, " Completed: track.nmea");
}

TEST_F(LogLoading, MissingFileIsAnError) {
    EXPECT_LT(Load(folder_ / "gone.nmea"), 0);
    EXPECT_EQ(program.Main.StatusPanel0.rfind(" <<Error!!>> ", 0), 0u) << program.Main.StatusPanel0;
    EXPECT_FALSE(program.Main.MenuRecountEnabled);
}

TEST_F(LogLoading, EscDuringTheReadAbortsAndClearsTheResults) {
    std::string log;
    // 3000 copies give 6000 epochs, enough for the reader to report progress.
    for (int i = 0; i < 3000; ++i) log += NmeaEpochs; // enough records for a progress step
    const std::string path = Write("long.nmea", log);
    // The headless platform raises the abort flag at its first processing call, while the read
    // pass is running.
    ui.InjectEscAfter(1, &program.Log.AbortRequested);
    EXPECT_LT(Load(path), 0);
    EXPECT_EQ(program.Main.StatusPanel0, "*** Aborted by user ***");
    // An aborted load leaves an empty store, an empty status label and a reset abort flag for the
    // next load.
    EXPECT_EQ(program.Store.Count(), 0u);
    EXPECT_FALSE(program.Log.AbortRequested);
    EXPECT_TRUE(program.Main.LabelStatus.empty());
}

TEST_F(LogLoading, TxtFallbackStartsFromFreshDecimals) {
    // The CSV attempt must not inherit the decimals the NMEA attempt counted.
    const std::string path = Write("logger.txt", LoggerCsv);
    ASSERT_GT(Load(path), 0);
    // A second program loads the same text as ".csv" directly; its decimals are the reference the
    // ".txt" fallback must match.
    HeadlessPlatform ui2;
    Program direct(ui2);
    direct.Log.LogFileName = Write("logger.csv", LoggerCsv);
    ASSERT_GT(LoadLogFile(direct), 0);
    EXPECT_EQ(program.Log.LogPosDecimals, direct.Log.LogPosDecimals);
    EXPECT_EQ(program.Log.LogAltDecimals, direct.Log.LogAltDecimals);
}

TEST_F(LogLoading, EscDuringTheCountAbortsTheLoad) {
    // 6000 records: three stage calls and two progress calls of the read pass, then the
    // count's first call after 1024 records takes the Esc.
    std::string log;
    for (int i = 0; i < 3000; ++i) log += NmeaEpochs;
    const std::string path = Write("long.nmea", log);
    // Following the count in the comment above, the sixth processing call is the first one in the
    // count.
    ui.InjectEscAfter(6, &program.Log.AbortRequested);
    EXPECT_LT(Load(path), 0);
    EXPECT_EQ(program.Main.StatusPanel0, "*** Aborted by user ***");
    EXPECT_FALSE(program.Main.MenuRecountEnabled);
    EXPECT_FALSE(program.Main.MenuCountRangeEnabled);
    EXPECT_TRUE(program.Main.tCenterEditH2drms.empty());
    EXPECT_FALSE(program.Log.AbortRequested);
}

namespace {

// Appends to a log at the first message processing after the reader opened it, as a
// logger that is still writing does.
class GrowingLogPlatform : public HeadlessPlatform {
public:
    void ProcessMessages() override {
        // The base call runs first, so ProcessMessagesCalls already includes this call when it is
        // compared with 2.
        HeadlessPlatform::ProcessMessages();
        if (ProcessMessagesCalls == 2 && !Path.empty())
            std::ofstream(Path, std::ios::binary | std::ios::app) << Appended;
    }
    std::string Path, Appended;
};

} // namespace

TEST_F(LogLoading, ALogThatGrowsIsReadToItsSizeAtTheStart) {
    const std::string path = Write("growing.nmea", NmeaEpochs);
    GrowingLogPlatform growing;
    growing.Path = path;
    // 500 more copies add 1000 epochs, so a later full read gives 1002.
    for (int i = 0; i < 500; ++i) growing.Appended += NmeaEpochs;
    Program p(growing);
    p.Log.LogFileName = path;
    EXPECT_EQ(LoadLogFile(p), 2);
    EXPECT_EQ(p.Store.Count(), 2u);
    // The file's size at the start is the length of one NmeaEpochs text.
    const std::string size = std::to_string(std::string(NmeaEpochs).size());
    EXPECT_EQ(p.Main.StatusPanel0,
              " Completed: growing.nmea  (the file grew while it was read; read up to its size "
              "at the start, " +
                  size + " bytes)");
    EXPECT_EQ(p.Log.GrownFrom, std::stoll(size));

    // The next load of the same file, now still, takes all of it and says nothing more.
    growing.Path.clear();
    EXPECT_EQ(LoadLogFile(p), 1002);
    EXPECT_EQ(p.Main.StatusPanel0, " Completed: growing.nmea");
    // GrownFrom goes back to -1 when the file did not grow during the read.
    EXPECT_EQ(p.Log.GrownFrom, -1);
}

TEST_F(LogLoading, AFileThatIsNoLogNamesWhatItIs) {
    const std::string fifo = folder_ / "pipe.nmea";
    // mkfifo creates a named pipe with read and write access for the owner only.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    struct Case {
        std::string path;
        std::string status;
    } cases[] = {
        {"/dev/null", " <<Error!!>>   Can not open: null: Is a device"},
        {fifo, " <<Error!!>>   Can not open: pipe.nmea: Is a pipe"},
        {folder_ / "gone.nmea", " <<Error!!>>   Can not open: gone.nmea"},
        {folder_.Path().string(),
         " <<Error!!>>   Is a folder: " + folder_.Path().filename().string()},
    };
    // Permission denied even for root: a kernel setting that may only be written.
    const std::string writeOnly = "/proc/sys/vm/compact_memory";
    // Runs only where this kernel file exists and cannot be read by this process.
    if (::access(writeOnly.c_str(), F_OK) == 0 && ::access(writeOnly.c_str(), R_OK) != 0) {
        const std::string link = folder_ / "locked.nmea";
        // A symlink inside the folder puts the link's own name into the status.
        std::filesystem::create_symlink(writeOnly, link);
        EXPECT_LT(Load(link), 0);
        EXPECT_EQ(program.Main.StatusPanel0,
                  " <<Error!!>>   Can not open: locked.nmea: Permission denied");
    }
    for (const Case& c : cases) {
        EXPECT_LT(Load(c.path), 0) << c.path;
        EXPECT_EQ(program.Main.StatusPanel0, c.status);
        EXPECT_FALSE(program.Main.MenuRecountEnabled);
    }
}
