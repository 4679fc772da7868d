/*
 * Converts between UTF-8 text and std::filesystem::path through char8_t, so the standard library
 * reads the bytes as UTF-8 and not in the narrow code page.
 */
#include "ostrelle/common/paths.h"

namespace ostrelle::tool {

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::optional<std::string> PathUtf8(const std::filesystem::path& path) {
    // u8string throws when the name has no UTF-8 form; that failure becomes nullopt here.
    try {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string PathText(const std::filesystem::path& path) {
    return PathUtf8(path).value_or("(a name that cannot be shown)");
}

}  // namespace ostrelle::tool
