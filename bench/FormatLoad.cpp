// The same 1,000,000 epochs of one receiver, made by tools/loggen, read by each reader into
// the fix store without the statistics run: RMC+GGA+GSA NMEA, UBX NAV-PVT, and GPX.
// The UBX load is expected to take at most half the NMEA load's time; GPX is reported
// in bytes per second.
//
//   bench_FormatLoad [--benchmark_filter=...]

#include "input/LoadResult.h"
#include "input/gpx/GpxReader.h"
#include "input/nmea/NmeaReader.h"
#include "input/ubx/UbxReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The log of that kind for `epochs` epochs, made once with loggen beside this program.
std::string LogFile(const std::string& kind, long epochs) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path loggen = self.parent_path() / "loggen";
    const fs::path file = fs::temp_directory_path() /
                          ("fixtally-bench-format-" + std::to_string(epochs) + "." + kind);
    if (!fs::exists(file)) {
        if (!fs::exists(loggen)) return {};
        const std::string tmp = file.string() + ".part";
        const std::string command = Quote(loggen.string()) + " --kind " + kind + " --epochs " +
                                    std::to_string(epochs) + " --seed 1 -o " + Quote(tmp);
        if (std::system(command.c_str()) != 0) return {};
        fs::rename(tmp, file);
    }
    return file.string();
}

using ReadFunction = fixtally::LoadResult (*)(std::string_view, const fixtally::ReadOptions&,
                                              fixtally::ReadObserver&, fixtally::FixStore&);

void BM_Read(benchmark::State& state, const char* kind, ReadFunction read) {
    const std::string path = LogFile(kind, state.range(0));
    if (path.empty()) {
        state.SkipWithError("build the loggen target first (it writes the benchmark logs)");
        return;
    }
    const fixtally::Settings settings;
    fixtally::ReadOptions options;
    options.Options = &settings;
    std::int64_t records = 0;
    for (auto _ : state) {
        fixtally::ReadObserver observer;
        fixtally::FixStore store;
        const fixtally::LoadResult result = read(path, options, observer, store);
        records = result.Records;
        benchmark::DoNotOptimize(store.Data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
    state.counters["records"] = static_cast<double>(records);
}

BENCHMARK_CAPTURE(BM_Read, nmea, "nmea", &fixtally::ReadNmeaLog)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Read, ubx, "ubx", &fixtally::ReadUbxLog)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Read, gpx, "gpx", &fixtally::ReadGpxLog)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
