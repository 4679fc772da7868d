#include "ostrelle/common/json.h"

#include "ostrelle/common/text.h"

namespace ostrelle::tool {

Json JsonText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        const std::size_t length = byte < 0x80 ? 1 : Utf8SequenceLength(bytes);
        if (length > 0) {
            text += bytes.substr(0, length);
            bytes.remove_prefix(length);
        } else {
            // U+0080 to U+00FF in UTF-8.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
            bytes.remove_prefix(1);
        }
    }
    return text;
}

Json JsonTextOrNull(const std::optional<std::string>& text) {
    return text ? JsonText(*text) : Json(nullptr);
}

Json JsonTextUnlessEmpty(std::string_view text) {
    return text.empty() ? Json(nullptr) : JsonText(text);
}

std::string FormatJson(const Json& document) {
    return document.dump(2) + '\n';
}

}  // namespace ostrelle::tool
