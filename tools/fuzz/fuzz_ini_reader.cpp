// Any bytes as an INI file: parsing, reading every setting from it, writing them back and
// encoding end without a fault, and the encoded file reads back to the same lines.

#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fixtally::IniFile ini;
    ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    fixtally::Settings settings;
    (void)fixtally::ReadSettingsFromIni(settings, ini, "/fuzz/");
    fixtally::WriteSettingsToIni(settings, ini);

    fixtally::IniFile again;
    again.Parse(ini.Encode());
    if (again.Lines() != ini.Lines()) __builtin_trap();
    return 0;
}
