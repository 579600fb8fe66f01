// ReadCsvLog over a 1,000,000-line logger CSV, next to the read pass alone (header,
// line decoding and records, without the statistics run that ReadCsvLog ends with) and,
// when FIXTALLY_BENCH_NMEA names an NMEA log, ReadNmeaLog over that log.
// The CSV is FIXTALLY_BENCH_CSV when set (loggen --kind csv --epochs 1000000 writes the same
// layout), otherwise a log written once into the temporary folder.
// Run: build-*/bench_CsvReader --benchmark_counters_tabular=true
// "bytes_per_second" is the log's size over wall-clock time.
#include "input/csv/CsvReader.h"
#include "app/LogLoading.h"
#include "app/Program.h"
#include "fixdata/LoadedLog.h"
#include "input/LogLineReader.h"
#include "input/csv/CsvFix.h"
#include "input/csv/CsvHeader.h"
#include "input/csv/CsvProfiles.h"
#include "input/nmea/NmeaReader.h"
#include "platform/HeadlessPlatform.h"
#include "settings/ReadingChoices.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fixtally {
namespace {

// The number of data lines written below the header. Each line is one second, so the day and time
// fields come from the index alone: 1,000,000 lines run from day 14 up to day 25 of the month.
constexpr int LogLines = 1000000;

// Writes value with exactly `decimals` digits after the point. std::to_chars ignores the locale,
// so the point is always '.', and it rounds: 40.1236 with 3 decimals gives "40.124".
void AppendFixed(std::string& out, double value, int decimals) {
    char buffer[32];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, r.ptr);
}

// Writes value in decimal, zero-padded on the left to at least `width` characters. AppendInt(out,
// 7, 2) gives "07". AppendInt(out, 123, 2) gives "123", because the padding count is negative
// there. A width of 0 never pads.
void AppendInt(std::string& out, long long value, int width = 0) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    // pad is width minus the digits written, so no zeros are added once the number fills the
    // width.
    for (long long pad = width - (r.ptr - buffer); pad > 0; --pad) out.push_back('0');
    out.append(buffer, r.ptr);
}

// A logger CSV of a static receiver: 1 Hz, metre-level scatter.
std::string WriteCsvLog() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "fixtally_bench_logger_1m.csv";
    // An existing file is reused as it is, so only the first run pays for writing it. Deleting the
    // file makes the next run write it again.
    if (std::filesystem::exists(path)) return path.string();
    // Binary mode writes the "\r\n" endings byte for byte on every platform.
    std::ofstream out(path, std::ios::binary);
    out << "INDEX,RCR,DATE,TIME,VALID,LATITUDE,N/S,LONGITUDE,E/W,HEIGHT,SPEED,HDOP,"
           "NSAT (USED/VIEW)\r\n";
    // A fixed seed makes every generated log identical, so results from separate runs read the
    // same bytes.
    std::mt19937_64 gen(20261209);
    // One scatter drives latitude, longitude, height (doubled) and speed (absolute value over
    // ten). The satellites used range over 6 to 14 inclusive.
    std::normal_distribution<double> metres(0, 2.5);
    std::uniform_int_distribution<int> sats(6, 14);
    std::string line;
    for (int i = 0; i < LogLines; ++i) {
        // For i = 90061: day is 15 and s is 3661, so the time is written as "01:01:01".
        const int day = 14 + i / 86400, s = i % 86400;
        const int used = sats(gen);
        line.clear();
        AppendInt(line, i + 1);
        line += ",T,2026/03/";
        AppendInt(line, day, 2);
        line += ',';
        AppendInt(line, s / 3600, 2);
        line += ':';
        AppendInt(line, s / 60 % 60, 2);
        line += ':';
        AppendInt(line, s % 60, 2);
        line += ",SPS,";
        AppendFixed(line, 35.681236 + metres(gen) / 110950, 6);
        line += ",N,";
        AppendFixed(line, 139.767125 + metres(gen) / 90390, 6);
        line += ",E,";
        AppendFixed(line, 40 + 2 * metres(gen), 3);
        line += " M,";
        AppendFixed(line, std::abs(metres(gen)) / 10, 1);
        line += " km/h,";
        // HDOP falls as more satellites are used: 14 used gives 0.6, and 6 used gives 1.4.
        AppendFixed(line, 0.6 + 0.1 * (14 - used), 1);
        line += ',';
        // The satellite field reads "used(used+3)", for example "9(12)".
        AppendInt(line, used);
        line += '(';
        AppendInt(line, used + 3);
        line += ")\r\n";
        out << line;
    }
    return path.string();
}

// The function-local static fixes the path on the first call. The environment variable is read,
// and any log written, once per process. Both benchmarks then share the same file.
const std::string& CsvPath() {
    static const std::string path = [] {
        const char* given = std::getenv("FIXTALLY_BENCH_CSV");
        return given ? std::string(given) : WriteCsvLog();
    }();
    return path;
}

// Bytes processed are iterations times the file's size, so bytes_per_second counts the whole log
// once per pass. std::filesystem::file_size throws if the path does not exist.
void Throughput(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_ReadCsvLog(benchmark::State& state) {
    const std::string& path = CsvPath();
    for (auto _ : state) {
        // A fresh platform, Program and profile set are built in every iteration, so their setup
        // cost is timed together with the read and the count.
        HeadlessPlatform ui;
        Program p(ui);
        AddDefaultProfiles(p.Settings);
        benchmark::DoNotOptimize(ReadCsvLog(p, path));
    }
    Throughput(state, path);
}
BENCHMARK(BM_ReadCsvLog)->Unit(benchmark::kMillisecond)->UseRealTime();

// The settings are built once, outside the timed loop. Each iteration reopens the log and repeats
// the header analysis, the line decoding and the store appends.
void BM_CsvReadPass(benchmark::State& state) {
    const std::string& path = CsvPath();
    Settings settings;
    AddDefaultProfiles(settings);
    for (auto _ : state) {
        LogLineReader reader;
        reader.OpenLog(path);
        LoadedLog log;
        ColumnMap map;
        ProfileParams params;
        AnalyseCsvHeader(reader, settings, log, map, params);
        CsvLineDecoder decoder(map, params, ExplicitLeapSecond(settings), log);
        FixStore store;
        store.Replace();
        CsvFixValues values;
        // The previous fix's time is fed back to ReadCsvFix on each call. It starts at 0 for the
        // first line.
        double previous = 0;
        long long count = 0;
        while (ReadCsvFix(reader, decoder, previous, values)) {
            store.Append(FixRecordFromCsv(values, map, params));
            previous = values.Time;
            // As ReadCsvLog: the store is sized once after the first 1024 fixes.
            if (++count == 1024) {
                // With 1024 fixes read in 102,400 bytes of a 100,000,000-byte file, the estimate
                // is 1.0625 × 1024 × 976.5625 = 1,062,500. Adding 1024 gives a reservation of
                // 1,063,524 records.
                store.Reserve(static_cast<std::size_t>(1.0625 * 1024 *
                                                       static_cast<double>(reader.LogFileSize()) /
                                                       static_cast<double>(reader.LogBytesRead())) +
                              1024);
            }
        }
        // The count is handed to DoNotOptimize so the store's work cannot be optimised away.
        benchmark::DoNotOptimize(store.Count());
    }
    Throughput(state, path);
}
BENCHMARK(BM_CsvReadPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadNmeaLog(benchmark::State& state) {
    const char* path = std::getenv("FIXTALLY_BENCH_NMEA");
    // Without the variable the benchmark is reported as skipped, and the loop never runs.
    if (!path) {
        state.SkipWithError("FIXTALLY_BENCH_NMEA is not set");
        return;
    }
    for (auto _ : state) {
        HeadlessPlatform ui;
        Program p(ui);
        // ReadNmeaLog(Program&) reads the file named in program.Log.LogFileName. The settings here
        // are the Program's own, with no profiles added.
        p.Log.LogFileName = path;
        benchmark::DoNotOptimize(ReadNmeaLog(p));
    }
    Throughput(state, path);
}
BENCHMARK(BM_ReadNmeaLog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace fixtally

BENCHMARK_MAIN();
