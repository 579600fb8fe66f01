// The GPX reader: the fields of a point, tracks before routes, and files that are
// malformed, hostile, cut off, very long on one line or in UTF-16.

#include "input/gpx/GpxReader.h"
#include "../../support/TempFolder.h"
#include "app/LogLoading.h"
#include "app/Program.h"
#include "convert/DatePattern.h"
#include "input/gpx/IsoTime.h"
#include "platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fixtally {
namespace {

using testing::TempFolder;

// What one GPX read leaves behind: the reader's result and the records it stored.
struct GpxRead {
    LoadResult Result;
    FixStore Store;
};

// Reads text through ReadGpxLog with default Settings; every call writes the text under the name
// t.gpx in the given folder.
GpxRead ReadText(const TempFolder& folder, const std::string& text) {
    Settings settings;
    ReadOptions options;
    options.Options = &settings;
    ReadObserver observer;
    GpxRead read;
    read.Result = ReadGpxLog(folder.Write("t.gpx", text), options, observer, read.Store);
    return read;
}

// Wraps a body in an XML declaration and a gpx root. The namespace path is 1/1 for version 1.1 and
// 1/0 for any other version. The text always ends with the 7 characters "</gpx>\n", which the
// cut-off case below strips.
std::string Gpx(const std::string& body, const std::string& version = "1.1") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"" + version +
           "\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/" +
           (version == "1.1" ? "1/1" : "1/0") + "\">\n" + body + "</gpx>\n";
}

// Day number of the date plus the fraction of the day: 10:20:30 adds 37230 / 86400 = 0.4309.
double Day(int y, int mo, int d, int h, int mi, double s) {
    return DayNumberFromDate(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// DayNumberFromIsoTime returns 0 for text it rejects. Offsets are taken back to UTC:
// 12:20:30+02:00 is 10:20:30, and 00:20:30-0130 is 01:50:30. A time without a zone is read as it
// stands. Surrounding whitespace is accepted; a missing time, an impossible date or hour, and
// anything after the zone are rejected.
TEST(IsoTime, FormsOfTheTime) {
    struct Case {
        const char* Text;
        double Expected;
    } cases[] = {
        {"2024-05-01T10:20:30Z", Day(2024, 5, 1, 10, 20, 30)},
        {" 2024-05-01T10:20:30.25Z\n", Day(2024, 5, 1, 10, 20, 30.25)},
        {"2024-05-01T12:20:30+02:00", Day(2024, 5, 1, 10, 20, 30)},
        {"2024-05-01T00:20:30-0130", Day(2024, 5, 1, 1, 50, 30)},
        {"2024-05-01T10:20:30", Day(2024, 5, 1, 10, 20, 30)},
        {"2024-02-30T10:20:30Z", 0},
        {"2024-05-01 25:00:00Z", 0},
        {"2024-05-01", 0},
        {"yesterday", 0},
        {"2024-05-01T10:20:30Zjunk", 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DayNumberFromIsoTime(c.Text), c.Expected, 1e-9) << c.Text;
}

// The first point fills every field. The elements inside extensions are ignored, so the ele of 1
// there does not replace 40.25.
TEST(GpxReader, TrackPointFields) {
    TempFolder folder("gpx");
    const GpxRead read =
        ReadText(folder, Gpx("<trk><trkseg>"
                             "<trkpt lat=\"35.6812360\" lon=\"139.7671250\"><ele>40.25</ele>"
                             "<time>2026-03-14T12:00:01.5Z</time><fix>dgps</fix><sat>9</sat>"
                             "<hdop>0.8</hdop><vdop>1.2</vdop><pdop>1.4</pdop>"
                             "<extensions><speed>99</speed><ele>1</ele></extensions></trkpt>"
                             "<trkpt lat=\"35.6812\" lon=\"139.7671\"/>"
                             "</trkseg></trk>"));
    ASSERT_EQ(read.Result.Outcome, LoadOutcome::Loaded);
    ASSERT_EQ(read.Store.Count(), 2u);
    const FixRecord r = read.Store.At(0);
    EXPECT_NEAR(r.Time, Day(2026, 3, 14, 12, 0, 1.5), 1e-9);
    EXPECT_DOUBLE_EQ(r.Latitude, 35.681236);
    EXPECT_DOUBLE_EQ(r.Longitude, 139.767125);
    EXPECT_DOUBLE_EQ(r.Altitude, 40.25);
    EXPECT_DOUBLE_EQ(r.Hdop, 0.8);
    EXPECT_DOUBLE_EQ(r.Vdop, 1.2);
    EXPECT_DOUBLE_EQ(r.Pdop, 1.4);
    EXPECT_EQ(r.SatsUsed, 9);
    EXPECT_EQ(r.FixQuality, u'2');
    EXPECT_TRUE(std::isnan(r.Speed)); // the extension's speed is not read
    // A point without time or anything else is kept, as a CSV row without a time.
    const FixRecord bare = read.Store.At(1);
    EXPECT_EQ(bare.Time, 0);
    EXPECT_TRUE(std::isnan(bare.Altitude));
    EXPECT_EQ(bare.FixQuality, u' ');
    EXPECT_EQ(bare.SatsUsed, 255);
    // The expected 7 and 2 equal the decimals written in the first point's coordinates
    // (35.6812360) and elevation (40.25).
    EXPECT_EQ(read.Result.Log.LogPosDecimals, 7);
    EXPECT_EQ(read.Result.Log.LogAltDecimals, 2);
}

// Each fix value in a GPX 1.0 file. A fix of none drops the point and leaves NoData, while 2d and
// 3d both give quality 1. The GPX 1.0 speed in m/s is stored in knots: 2.5 * 3600 / 1852 = 4.860.
TEST(GpxReader, FixValuesAndGpx10Speed) {
    struct Case {
        const char* Fix;
        char16_t Quality; // 0: not stored
    } cases[] = {{"none", 0}, {"2d", u'1'}, {"3d", u'1'}, {"dgps", u'2'}, {"pps", u'3'}};
    TempFolder folder("gpx");
    for (const Case& c : cases) {
        const GpxRead read =
            ReadText(folder, Gpx(std::string("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><fix>") +
                                     c.Fix + "</fix><speed>2.5</speed></trkpt></trkseg></trk>",
                                 "1.0"));
        SCOPED_TRACE(c.Fix);
        if (c.Quality == 0) {
            EXPECT_EQ(read.Store.Count(), 0u);
            EXPECT_EQ(read.Result.Outcome, LoadOutcome::NoData);
            continue;
        }
        ASSERT_EQ(read.Store.Count(), 1u);
        EXPECT_EQ(read.Store.At(0).FixQuality, c.Quality);
        EXPECT_NEAR(read.Store.At(0).Speed, 2.5 * 3600 / 1852, 1e-12);
    }
}

// Route points are read only when the file has no track at all.
TEST(GpxReader, RoutePointsOnlyWithoutTrack) {
    TempFolder folder("gpx");
    const std::string route = "<rte><rtept lat=\"5\" lon=\"6\"/><rtept lat=\"7\" lon=\"8\"/></rte>";
    const GpxRead onlyRoute = ReadText(folder, Gpx(route));
    ASSERT_EQ(onlyRoute.Store.Count(), 2u);
    EXPECT_EQ(onlyRoute.Store.At(1).Latitude, 7);

    // Tracks in file order, over several tracks and segments; the route is left out.
    const GpxRead both =
        ReadText(folder, Gpx(route + "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg>"
                                     "<trkseg><trkpt lat=\"2\" lon=\"2\"/></trkseg></trk>"
                                     "<trk><trkseg><trkpt lat=\"3\" lon=\"3\"/></trkseg></trk>"));
    ASSERT_EQ(both.Store.Count(), 3u);
    // Latitudes 1, 2 and 3 confirm that segments and tracks are read in the order they are
    // written.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(both.Store.At(i).Latitude, i + 1.0);
}

// Each case gives the outcome, how many records survive, and the refusal text, which is empty when
// nothing is refused.
TEST(GpxReader, BadInput) {
    TempFolder folder("gpx");
    const std::string point = "<trkpt lat=\"1\" lon=\"2\"/>";
    struct Case {
        std::string Name, Text;
        LoadOutcome Outcome;
        std::size_t Records;
        std::string Refusal;
    } cases[] = {
        {"mismatched tag", Gpx("<trk><trkseg>" + point + "\n<trkpt lat=\"1\" lon=\"2\"></trk>"),
         LoadOutcome::Failed, 0, "  GPX: not well-formed at line 4"},
        {"cut off at the end",
         Gpx("").substr(0, Gpx("").size() - 7) + "<trk><trkseg>" + point + point + "<trkpt la",
         LoadOutcome::Loaded, 2, ""},
        {"entity expansion",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a \"aaaaaaaaaa\">\n"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c "
         "\"&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
         "]>\n<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"><name>&c;</name></trkpt></trkseg>"
         "</trk></gpx>",
         LoadOutcome::Failed, 0, "  GPX: entity declarations are refused at line 3"},
        {"not XML", "$GPGGA,1,2,3\r\n", LoadOutcome::Failed, 0, "  GPX: not well-formed at line 1"},
        {"empty", "", LoadOutcome::NoData, 0, ""},
        {"coordinates out of range",
         Gpx("<trk><trkseg><trkpt lat=\"91\" lon=\"2\"/>" + point +
             "<trkpt lat=\"x\" lon=\"2\"/></trkseg></trk>"),
         LoadOutcome::Loaded, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const GpxRead read = ReadText(folder, c.Text);
        EXPECT_EQ(read.Result.Outcome, c.Outcome);
        EXPECT_EQ(read.Store.Count(), c.Records);
        EXPECT_EQ(read.Result.Refusal, c.Refusal);
    }
}

TEST(GpxReader, TenMegabytesOnOneLine) {
    TempFolder folder("gpx");
    std::string body = "<trk><trkseg>";
    const std::string point =
        "<trkpt lat=\"35.6812360\" lon=\"139.7671250\"><ele>40.2</ele>"
        "<time>2026-03-14T12:00:01Z</time><sat>9</sat><hdop>0.8</hdop></trkpt>";
    // One more point than fits in 10,000,000 bytes, so the body exceeds ten megabytes. Gpx adds no
    // newline inside the body, so all of it stays on one line.
    const std::size_t points = 10'000'000 / point.size() + 1;
    // Reserving once keeps the repeated appends from reallocating the large string.
    body.reserve(points * point.size() + 100);
    for (std::size_t i = 0; i < points; ++i) body += point;
    const GpxRead read = ReadText(folder, Gpx(body + "</trkseg></trk>"));
    EXPECT_EQ(read.Result.Outcome, LoadOutcome::Loaded);
    EXPECT_EQ(read.Store.Count(), points);
}

// Little-endian UTF-16 with its byte-order mark: each character becomes its own byte followed by a
// zero byte, which works here only because the text is all ASCII.
TEST(GpxReader, Utf16File) {
    TempFolder folder("gpx");
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><gpx version=\"1.1\"><trk><trkseg>"
        "<trkpt lat=\"12.5\" lon=\"-3.25\"><ele>7</ele></trkpt></trkseg></trk></gpx>";
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    const GpxRead read = ReadText(folder, utf16);
    ASSERT_EQ(read.Store.Count(), 1u);
    EXPECT_EQ(read.Store.At(0).Longitude, -3.25);
}

// Through LoadLogFile the reader's result becomes the status panel text: a completion line, an
// error line ending with the refusal, or a no-data notice.
TEST(GpxLoading, StatusTexts) {
    TempFolder folder("gpx");
    struct Case {
        std::string Name, Text, Panel0;
    } cases[] = {
        {"ok.gpx",
         Gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2026-03-14T12:00:01Z"
             "</time></trkpt></trkseg></trk>"),
         " Completed: ok.gpx"},
        {"bad.gpx", "<gpx><trk></gpx>", " <<Error!!>>   GPX: not well-formed at line 1"},
        {"none.gpx", Gpx(""), " none.gpx  *** No data ***"},
    };
    for (const Case& c : cases) {
        HeadlessPlatform ui;
        Program program{ui};
        // Each case writes its own file name, which the completion and no-data texts repeat.
        program.Log.LogFileName = folder.Write(c.Name, c.Text);
        LoadLogFile(program);
        EXPECT_EQ(program.Main.StatusPanel0, c.Panel0) << c.Name;
    }
}

} // namespace
} // namespace fixtally
