// Any bytes as a GPX file: the read ends without a fault, a failed read leaves an empty
// store, and every stored record has a position in range.

#include "FuzzFile.h"

#include "input/gpx/GpxReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    const fixtally::Settings settings;
    fixtally::ReadOptions options;
    options.Options = &settings;
    fixtally::ReadObserver observer;
    fixtally::FixStore store;
    const fixtally::LoadResult result =
        fixtally::ReadGpxLog(file.Write(data, size), options, observer, store);
    if (result.Outcome == fixtally::LoadOutcome::Failed && store.Count() != 0) __builtin_trap();
    if (static_cast<std::size_t>(result.Records) != store.Count()) __builtin_trap();
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const fixtally::FixRecord r = store.At(i);
        if (!(r.Latitude >= -90 && r.Latitude <= 90 && r.Longitude >= -180 && r.Longitude <= 180))
            __builtin_trap();
    }
    return 0;
}
