// Any bytes as a u-blox UBX log: the read ends without a fault, the result counts what the
// store holds, every stored record has a position and a time, and the claims stay aligned.

#include "FuzzFile.h"

#include "input/ubx/UbxReader.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    const fixtally::Settings settings;
    fixtally::ReadOptions options;
    options.Options = &settings;
    fixtally::ReadObserver observer;
    fixtally::FixStore store;
    const std::string& path = file.Write(data, size);
    (void)fixtally::HoldsUbxSolution(path);
    const fixtally::LoadResult result = fixtally::ReadUbxLog(path, options, observer, store);
    if (static_cast<std::size_t>(result.Records) != store.Count()) __builtin_trap();
    if (store.Claims().Count() > store.Count()) __builtin_trap();
    for (std::size_t i = 0; i < store.Count(); ++i) {
        const fixtally::FixRecord r = store.At(i);
        if (std::isnan(r.Latitude) || std::isnan(r.Longitude) || !(r.Time > 0)) __builtin_trap();
    }
    return 0;
}
