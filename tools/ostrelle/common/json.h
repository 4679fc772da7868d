// The tool's JSON output, written with nlohmann::json. Field order is kept as
// written: players' scripts and people read the fields in that order.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/common/json_part.h"

namespace ostrelle::tool {

using Json = nlohmann::ordered_json;

struct JsonPart::Value {
    Json json;
};

// The JSON as a part to hand to another library, and back.
JsonPart ToJsonPart(Json json);
const Json& JsonOf(const JsonPart& part);

// Lets a part stand wherever JSON does, as a member of an object or the
// value of a Json: nlohmann::json finds it by the part's namespace.
void to_json(Json& json, const JsonPart& part);

// Bytes from a file as a JSON string. Valid UTF-8 passes through; each byte
// that is not part of a valid UTF-8 sequence becomes the code point of the
// same number (as if the file were Latin-1), so that the JSON stays valid.
// Two different texts may then read the same: a `nameHex` field (HexBytes)
// beside such a name tells them apart.
Json JsonText(std::string_view bytes);

// JsonText of the text, or null when there is none.
Json JsonTextOrNull(const std::optional<std::string>& text);

// JsonText of the text, or null when it is empty: for the fields the tool
// leaves empty when there is nothing to tell.
Json JsonTextUnlessEmpty(std::string_view text);

// The document as the tool prints it: indented by two, one line at the end.
std::string FormatJson(const Json& document);

}  // namespace ostrelle::tool
