#pragma once

#include <string_view>

namespace fixtally {

// The picture format a file name asks for by its extension (any case): "PNG" for .png,
// "JPEG" for .jpg and .jpeg; nullptr for any other extension or none.
inline const char* PictureFormatOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return nullptr;
    std::string_view extension = path.substr(dot + 1);
    auto is = [extension](std::string_view name) {
        if (extension.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if ((extension[i] | 0x20) != name[i]) return false;
        return true;
    };
    if (is("png")) return "PNG";
    if (is("jpg") || is("jpeg")) return "JPEG";
    return nullptr;
}

} // namespace fixtally
