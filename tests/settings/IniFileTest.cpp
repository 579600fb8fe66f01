/*
 * Exercises IniFile end to end: Parse turns raw bytes into lines, whatever the encoding (UTF-16
 * either way round, with or without a mark, UTF-8 with a mark, or single-byte text). The Read
 * calls then look up sections and keys without regard to case, and the Write and Delete calls edit
 * those lines in place. Encode and Save turn the lines back into UTF-16 LE with a mark and CR LF,
 * and Save replaces the file whole or not at all. Parse and Load discard what an object held
 * before. Loads that could block are run in a forked child that an alarm ends.
 */
#include "settings/IniFile.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixtally;
namespace fs = std::filesystem;
using namespace fixtally::test;

namespace {

// Writes the big-endian mark FE FF, then each character as a zero byte followed by the character
// itself; this holds only for ASCII input.
std::string Utf16Be(std::string_view ascii) {
    std::string out = "\xFE\xFF";
    for (char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

} // namespace

TEST(IniFile, ReadsHandMadeUtf16File) {
    IniFile ini;
    ini.Parse(Utf16Le("; written by hand\r\n"
                      "\r\n"
                      "[option]\r\n"
                      "  hdoplim = 2.5 \r\n"
                      "VERSION=Ver2.05\r\n"
                      "; UseAverage=0\r\n"
                      "\r\n"
                      "[CSV_Info]\r\n"
                      "My logger=Date,Lat,Lon\r\n"
                      "V-900, VGPS-900=TAG,VOX\r\n"
                      "noequals\r\n"
                      "[csv_option]\r\n"
                      "My logger=0,1,0\r\n"));
    // Section and key names match whatever their case, and the blanks around " hdoplim = 2.5 " are
    // trimmed from both key and value.
    EXPECT_EQ(ini.ReadString("Option", "HDOPlim", "x"), "2.5");
    EXPECT_EQ(ini.ReadString("OPTION", "Version", "x"), "Ver2.05");
    bool found = true;
    // A missing key returns the default and sets found to false; the line starting with ";" is a
    // comment, not a key.
    EXPECT_EQ(ini.ReadString("Option", "UseAverage", "dflt", &found), "dflt");
    EXPECT_FALSE(found);
    EXPECT_TRUE(ini.ReadBool("Option", "UseAverage", true)); // the comment is not a key

    // ReadSection returns key and value pairs in file order and skips the "noequals" line. A key
    // may hold commas and blanks.
    auto info = ini.ReadSection("csv_info");
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0], (std::pair<std::string, std::string>{"My logger", "Date,Lat,Lon"}));
    EXPECT_EQ(info[1], (std::pair<std::string, std::string>{"V-900, VGPS-900", "TAG,VOX"}));
    EXPECT_EQ(ini.ReadSection("CSV_Option").size(), 1u);
    EXPECT_TRUE(ini.ReadSection("Missing").empty());
}

// Each case puts TrueLat into [Option] in a different encoding or line-end style; all must read
// back as the same UTF-8 value.
TEST(IniFile, ReadsOtherEncodings) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"ascii, LF", "[Option]\nTrueLat=35 10 20\n", "35 10 20"},
        {"utf-8 with mark, CR", "\xEF\xBB\xBF[Option]\rTrueLat=N35\xC2\xB0\r", "N35\xC2\xB0"},
        {"latin-1", "[Option]\r\nTrueLat=35\xB0\r\n", "35\xC2\xB0"},
        {"utf-16 without mark", Utf16Le("[Option]\r\nTrueLat=abc\r\n", false), "abc"},
        {"utf-16 big-endian", Utf16Be("[Option]\nTrueLat=z"), "z"},
        {"no final line end", "[Option]\r\nTrueLat=last", "last"},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.Parse(c.bytes);
        EXPECT_EQ(ini.ReadString("Option", "TrueLat", "?"), c.expected) << c.name;
    }
}

// Only a whole number in int range passes, decimal or 0x/0X hex with an optional sign. Any junk,
// an empty field, a bare prefix, an overflow, a fraction or an inner blank gives the default -99.
TEST(IniFile, IntegersAreDecimalOrHexElseTheDefault) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"-5", -5},
        {"+3", 3},
        {"0x1F", 31},
        {"0X10", 16},
        {"-0x10", -16},
        {"2147483647", 2147483647},
        {"12abc", -99},
        {"", -99},
        {"0x", -99},
        {"abc", -99},
        {"2147483648", -99},
        {"1.5", -99},
        {"--3", -99},
        {"0xFFFFFFFF", -99},
        {"1 2", -99},
        {"0x+1", -99},
        {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.Parse(std::string("[Option]\nRangeIndex=") + c.text + "\n");
        EXPECT_EQ(ini.ReadInt("Option", "RangeIndex", -99), c.expected) << '"' << c.text << '"';
    }
    IniFile ini;
    // On an empty object every read returns its default. Values written with WriteBool and
    // WriteInt read back unchanged, the int minimum included.
    EXPECT_EQ(ini.ReadInt("Option", "RangeIndex", 7), 7);
    ini.WriteBool("Option", "Monotone", true);
    ini.WriteInt("Option", "MainTop", -2147483647 - 1);
    EXPECT_TRUE(ini.ReadBool("Option", "Monotone", false));
    EXPECT_EQ(ini.ReadInt("Option", "MainTop", 0), -2147483647 - 1);
}

TEST(IniFile, WritesUpdateInPlaceAndKeepEverythingElse) {
    IniFile ini;
    ini.Parse("; keep me\n[Option]\nversion=Ver2.05\nUnknown=u\n\n[Other]\nx=1\n");
    // Writing to an existing key replaces the value but keeps the key's original spelling.
    ini.WriteString("Option", "Version", "Ver2.24");  // in place, original spelling
    ini.WriteString("OPTION", "NewKey", "n");         // after the section's last line
    ini.WriteString("Font", "EngFontName", "Tahoma"); // new section at the end
    ini.WriteString("Option", "Second", "s");         // keys in order of first writing
    ini.WriteString("Option", "NewKey", "n2");
    // The expected lines show where each write went. New keys go after the section's last key and
    // before its blank line. The new section is appended with no blank line before it. Rewriting
    // NewKey keeps its place ahead of Second.
    std::vector<std::string> expected = {"; keep me", "[Option]",          "version=Ver2.24",
                                         "Unknown=u", "NewKey=n2",         "Second=s",
                                         "",          "[Other]",           "x=1",
                                         "[Font]",    "EngFontName=Tahoma"};
    EXPECT_EQ(ini.Lines(), expected);

    // The written form is UTF-16 LE with a mark and CR LF, and reads back the same.
    std::string bytes = ini.Encode();
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Twenty bytes after the two-byte mark are the first ten UTF-16 units of "; keep me\r\n",
    // which shows CR LF line ends in little-endian order.
    EXPECT_EQ(bytes.substr(2, 20), Utf16Le("; keep me\r\n", false).substr(0, 20));
    IniFile back;
    back.Parse(bytes);
    // Parsing the encoded bytes yields the same lines, so Encode and Parse are inverses for this
    // content.
    EXPECT_EQ(back.Lines(), expected);
}

TEST(IniFile, NonAsciiSurvivesUtf16RoundTrip) {
    IniFile ini;
    const std::string japanese = "\xE7\xA7\xBB\xE5\x8B\x95"; // two CJK characters
    const std::string emoji = "\xF0\x9F\x9B\xB0";            // outside the BMP: a surrogate pair
    // The key and the value both carry non-ASCII text, and the value includes a character that
    // needs a surrogate pair in UTF-16.
    ini.WriteString("CSV_Info", japanese, emoji + japanese);
    IniFile back;
    back.Parse(ini.Encode());
    EXPECT_EQ(back.ReadString("csv_info", japanese, ""), emoji + japanese);
}

TEST(IniFile, ValuesCannotInjectLinesOrBadKeys) {
    IniFile ini;
    // A value's line breaks must not start new lines. Each CR and each LF becomes one blank, so
    // "\r\n" turns into two blanks.
    ini.WriteString("Option", "TrueLat", "35\r\n[Evil]\nx=1");
    // An empty key and a key containing "=" are not written. That leaves only the section header
    // and the TrueLat line, two lines in all.
    ini.WriteString("Option", "", "empty key");
    ini.WriteString("Option", "a=b", "key with equals");
    IniFile back;
    back.Parse(ini.Encode());
    EXPECT_EQ(back.ReadString("Option", "TrueLat", ""), "35  [Evil] x=1");
    EXPECT_FALSE(back.HasKey("Evil", "x"));
    EXPECT_EQ(back.Lines().size(), 2u);
}

TEST(IniFile, DeleteKeyRemovesEveryCopyInTheSection) {
    IniFile ini;
    // The file holds ThickDot twice under Option, once as [Option] and once as [option], plus a
    // copy under [Other].
    ini.Parse("[Option]\nThickDot=1\nExt=.nmea\n[Other]\nThickDot=2\n[option]\nthickdot=3\n");
    // DeleteKey returns true when it removed something and false once no copy is left. It touches
    // neither the other section's key nor other keys in the section.
    EXPECT_TRUE(ini.DeleteKey("Option", "ThickDot"));
    EXPECT_FALSE(ini.DeleteKey("Option", "ThickDot"));
    EXPECT_FALSE(ini.HasKey("Option", "ThickDot"));
    EXPECT_EQ(ini.ReadInt("Other", "ThickDot", 0), 2);
    EXPECT_EQ(ini.ReadString("Option", "Ext", ""), ".nmea");
}

TEST(IniFile, DamagedInputKeepsWhatCanBeRead) {
    // Truncated in the middle of a line, with an odd byte count.
    std::string truncated = Utf16Le("[Option]\r\nHDOPlim=2.5\r\nVDOPlim=3.25\r\n");
    // Cutting five bytes removes CR LF (four bytes) and one of the two bytes of the final '5'. The
    // odd byte is dropped, so VDOPlim reads "3.2".
    truncated.resize(truncated.size() - 5);
    IniFile ini;
    ini.Parse(truncated);
    EXPECT_EQ(ini.ReadString("Option", "HDOPlim", ""), "2.5");
    EXPECT_EQ(ini.ReadString("Option", "VDOPlim", ""), "3.2");

    // Unpaired surrogates become U+FFFD; the rest of the line stays.
    std::string surrogates = Utf16Le("[Option]\r\nTrueLat=");
    // The little-endian unit D800 is a high surrogate, followed by 'A' instead of a low one. The
    // lone DC00 after it has no high surrogate before it.
    surrogates += std::string("\x00\xD8", 2) + "A" + std::string("\0", 1); // high, then 'A'
    surrogates += std::string("\x00\xDC", 2);                              // lone low
    surrogates += Utf16Le("x\r\n", false);
    ini.Parse(surrogates);
    EXPECT_EQ(ini.ReadString("Option", "TrueLat", ""), "\xEF\xBF\xBD"
                                                       "A\xEF\xBF\xBDx");

    // Keys without "=", NUL characters, duplicate sections and a huge line.
    std::string big = "[Option]\nno equals here\n" + std::string(10 * 1024 * 1024, 'q') + "\nHDOP" +
                      std::string(1, '\0') + "lim=4\n[Font]\nEngFontSize=9\n" +
                      "[Option]\nVDOPlim=5\nHDOPlim=6\n";
    ini.Parse(big);
    // The NUL inside the key is dropped, so it reads as HDOPlim.
    EXPECT_EQ(ini.ReadString("Option", "HDOPlim", ""), "4"); // the first copy wins
    EXPECT_EQ(ini.ReadString("Option", "VDOPlim", ""), "5"); // found in the second [Option]
    EXPECT_EQ(ini.ReadInt("Font", "EngFontSize", 0), 9);
    ini.WriteString("Option", "PDOPlim", "7"); // goes into the first [Option]
    EXPECT_EQ(ini.Lines()[4], "PDOPlim=7");
    // ReadSection merges both [Option] sections and skips lines without "=": HDOPlim, PDOPlim,
    // VDOPlim and the second HDOPlim make four.
    EXPECT_EQ(ini.ReadSection("Option").size(), 4u);

    // Each junk input must parse without error and hold no HDOPlim. That also shows Parse dropped
    // the HDOPlim=4 read before.
    for (std::string junk : {std::string("\xFF\xFE\x00", 3), std::string("\xFF"), std::string(),
                             std::string("[[[]]]==\n=\n[\n]"), std::string("\xFE\xFF\xD8")}) {
        ini.Parse(junk);
        EXPECT_EQ(ini.ReadString("Option", "HDOPlim", "d"), "d");
    }
}

TEST(IniFile, SaveReplacesTheFileWholeOrNotAtAll) {
    fixtally::testing::TempFolder dir{"ini_test"};
    const fs::path file = dir / "fixtally.ini";
    IniFile ini;
    ini.WriteString("Option", "Version", "Ver2.24");
    // The saved file holds exactly the bytes of Encode, and a newly created file is writable by
    // its owner.
    ASSERT_TRUE(ini.Save(file.string()));
    EXPECT_EQ(ReadWholeFile(file), ini.Encode());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::owner_write);

    // Permissions of an existing file survive the rewrite.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ini.WriteString("Option", "RangeIndex", "5");
    ASSERT_TRUE(ini.Save(file.string()));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A failing rename leaves the target alone and no temporary file behind.
    const fs::path blocked = dir / "blocked.ini";
    // A directory with something inside stands where the file would go, so the rename fails. The
    // directory and its content must survive.
    fs::create_directory(blocked);
    fs::create_directory(blocked / "inside");
    EXPECT_FALSE(ini.Save(blocked.string()));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_FALSE(ini.Save((dir.Path() / "no" / "folder.ini").string()));
    // Only fixtally.ini and the blocked directory remain, so neither failed save left a temporary
    // file in the folder.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2); // fixtally.ini and blocked.ini only

    // Through a symbolic link the file it names is rewritten.
    const fs::path link = dir / "link.ini";
    // Saving through the link rewrites the file it points to and leaves the link itself in place.
    // Loading the real file shows RangeIndex 6.
    fs::create_symlink(file, link);
    ini.WriteString("Option", "RangeIndex", "6");
    ASSERT_TRUE(ini.Save(link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    IniFile back;
    ASSERT_TRUE(back.Load(file.string()));
    EXPECT_EQ(back.ReadInt("Option", "RangeIndex", 0), 6);
}

TEST(IniFile, MissingFileIsCreatedAsByteOrderMarkOnly) {
    fixtally::testing::TempFolder dir{"ini_test"};
    const fs::path file = dir / "new.ini";
    IniFile ini;
    // Load reports false for a file that does not exist.
    EXPECT_FALSE(ini.Load(file.string()));
    ASSERT_TRUE(CreateIniFileIfMissing(file.string()));
    // The created file holds only the UTF-16 LE byte order mark and loads as an empty file.
    EXPECT_EQ(ReadWholeFile(file), "\xFF\xFE");
    ASSERT_TRUE(ini.Load(file.string()));
    EXPECT_TRUE(ini.Lines().empty());

    WriteBytes(file, "[Option]\nx=1\n");
    ASSERT_TRUE(CreateIniFileIfMissing(file.string())); // an existing file is left alone
    EXPECT_EQ(ReadWholeFile(file), "[Option]\nx=1\n");
    // CreateIniFileIfMissing returns true and leaves an existing file untouched, but fails when
    // the parent folder is missing.
    EXPECT_FALSE(CreateIniFileIfMissing((dir.Path() / "no" / "x.ini").string()));
}

// Neither a pipe nobody writes to nor a kernel file that waits for data (/proc/kmsg says it
// is a regular file) may hold up the start: each load runs in a child that an alarm ends.
TEST(IniFile, FilesThatCouldWaitAreNeverWaitedOn) {
    const fixtally::testing::TempFolder folder("fixtally-ini");
    const std::string fifo = folder / "pipe.ini";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    struct Case {
        std::string path;
        bool loads;
    };
    // A FIFO with no writer and /dev/null must both fail to load. /proc/kmsg is added only when
    // readable and must load, yet yield no lines.
    std::vector<Case> cases{{fifo, false}, {"/dev/null", false}};
    if (::access("/proc/kmsg", R_OK) == 0) cases.push_back({"/proc/kmsg", true});
    for (const Case& c : cases) {
        // Each load runs in a forked child. If Load blocks, the alarm signal kills the child, so
        // it does not exit normally and the check after waitpid fails.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(10);
            IniFile ini;
            // A key written before Load lets the child check that Load leaves no lines, whether or
            // not it succeeds.
            ini.WriteString("Option", "Stale", "1");
            // The child reports 0 only when Load's result matches the case and no lines remain. It
            // leaves through _exit, so the test framework's exit handlers do not run in the child.
            const bool loaded = ini.Load(c.path);
            ::_exit(loaded == c.loads && ini.Lines().empty() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Passes only when the child exited normally with status 0. A child killed by the alarm
        // has no normal exit status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.path;
    }
}
