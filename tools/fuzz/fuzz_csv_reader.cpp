// Any bytes as a logger CSV log: the reader ends without a fault, the result counts what
// the store holds, and every stored record has a position and a time.

#include "FuzzFile.h"
#include "FuzzStore.h"

#include "input/csv/CsvReader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    const fixtally::Settings settings;
    fixtally::ReadOptions options;
    options.Options = &settings;
    fixtally::ReadObserver observer;
    fixtally::FixStore store;
    const fixtally::LoadResult result =
        fixtally::ReadCsvLog(file.Write(data, size), options, observer, store);
    CheckStoreOfResult(result, store);
    return 0;
}
