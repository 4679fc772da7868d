/*
 * Keeps nlohmann's ordered JSON behind JsonPart's pointer, so json_part.h never names the library,
 * and turns file bytes into JSON strings that are valid UTF-8. JsonText keeps each valid UTF-8
 * sequence and rewrites every other byte as the two-byte form of the code point with the same
 * number. FormatJson prints the finished document.
 */
#include "ostrelle/common/json.h"

#include <memory>
#include <utility>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {

JsonPart::JsonPart() : value_(std::make_unique<Value>(Value{Json::object()})) {}

JsonPart::JsonPart(std::unique_ptr<Value> value) : value_(std::move(value)) {}

// Copies deep: each part owns its own Value, so parts never share JSON.
JsonPart::JsonPart(const JsonPart& other) : value_(std::make_unique<Value>(*other.value_)) {}

JsonPart& JsonPart::operator=(const JsonPart& other) {
    *value_ = *other.value_;
    return *this;
}

JsonPart::~JsonPart() = default;

JsonPart ToJsonPart(Json json) {
    return JsonPart(std::make_unique<JsonPart::Value>(JsonPart::Value{std::move(json)}));
}

const Json& JsonOf(const JsonPart& part) {
    return part.value().json;
}

void to_json(Json& json, const JsonPart& part) {
    json = JsonOf(part);
}

Json JsonText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const auto byte = static_cast<unsigned char>(bytes.front());
        const std::size_t length = byte < 0x80 ? 1 : Utf8SequenceLength(bytes);
        if (length > 0) {
            text += bytes.substr(0, length);
            // A stray byte such as 0xE9 becomes C3 A9: 0xC0 | (0xE9 >> 6) and 0x80 | (0xE9 &
            // 0x3F).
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
    // By default dump throws on a string that is not valid UTF-8, which is why file bytes reach
    // the document through JsonText.
    return document.dump(2) + '\n';
}

}  // namespace ostrelle::tool
