// Any bytes after the column line of an RTKLIB solution file: the bytes reach the
// solution forms (degrees, d/m/s, ECEF, baselines, week and seconds), not the header
// recognition. Inputs that start with "%" bring their own header. The reader ends without
// a fault and the store holds what the result counts.

#include "FuzzFile.h"
#include "FuzzStore.h"

#include "input/csv/CsvReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    static const std::string header =
        "%  GPST                  latitude(deg) longitude(deg)  height(m)   Q  ns   sdn(m)   "
        "sde(m)   sdu(m)  sdne(m)  sdeu(m)  sdun(m) age(s)  ratio\n";
    std::string bytes;
    if (size == 0 || data[0] != '%') bytes = header;
    bytes.append(reinterpret_cast<const char*>(data), size);

    const fixtally::Settings settings;
    fixtally::ReadOptions options;
    options.Options = &settings;
    fixtally::ReadObserver observer;
    fixtally::FixStore store;
    const fixtally::LoadResult result = fixtally::ReadCsvLog(
        file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options,
        observer, store);
    CheckStoreOfResult(result, store);
    return 0;
}
