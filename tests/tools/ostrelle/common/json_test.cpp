#include <gtest/gtest.h>

#include <string>

#include "ostrelle/common/json.h"
#include "support/case_names.h"

namespace {

using testing_support::PrintTo;

using ostrelle::tool::FormatJson;
using ostrelle::tool::Json;
using ostrelle::tool::JsonText;

struct TextCase {
    const char* name;
    std::string bytes;
    std::string written;  // as the JSON document holds it
};

class JsonTextTest : public testing::TestWithParam<TextCase> {};

// The library throws on a string that is not UTF-8: whatever bytes a file
// holds must come out as valid JSON, the same as the tool has always shown them.
TEST_P(JsonTextTest, WritesAnyBytesAsValidJson) {
    const TextCase& c = GetParam();
    const std::string document = FormatJson(Json{{"name", JsonText(c.bytes)}});
    EXPECT_EQ(document, "{\n  \"name\": " + c.written + "\n}\n");
    EXPECT_EQ(Json::parse(document)["name"], Json::parse(c.written));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, JsonTextTest,
    testing::Values(TextCase{"Ascii", "WEAPON_RIFLE", "\"WEAPON_RIFLE\""},
                    TextCase{"Utf8Kept", "\xC3\xA9p\xE2\x80\x93", "\"\xC3\xA9p\xE2\x80\x93\""},
                    TextCase{"ByteOrderMarkKept", "\xEF\xBB\xBFx", "\"\xEF\xBB\xBFx\""},
                    TextCase{"Latin1Byte", "WEAPON_\xE9PINGLE", "\"WEAPON_\xC3\xA9PINGLE\""},
                    TextCase{"CutSequence", "a\xE2\x80", "\"a\xC3\xA2\xC2\x80\""},
                    TextCase{"Overlong", "\xC0\xAF", "\"\xC3\x80\xC2\xAF\""},
                    TextCase{"ControlsEscaped", std::string("\t\r\n\x01\0", 5),
                             "\"\\t\\r\\n\\u0001\\u0000\""},
                    TextCase{"QuoteAndBackslash", "\"\\", "\"\\\"\\\\\""}),
    testing_support::CaseName());

}  // namespace
