// ParseIniLine on arbitrary bytes. The line is a view of libFuzzer's own
// buffer, which ends exactly at its last byte, so a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/ini_document.h"
#include "fuzz_support.h"

using fuzzing::Require;
using ostrelle::LineKind;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line = fuzzing::AsBytes(data, size);
    const std::string before(line);
    // Left over from an earlier line: the parse must empty both first.
    ostrelle::ParsedLine parts{"stale name", "stale value"};
    const LineKind kind = ostrelle::ParseIniLine(line, parts);

    Require(line == before, "the caller's line is unchanged");
    Require(kind <= LineKind::Unrecognised, "the kind is one of the five");
    Require(fuzzing::IsTrimmed(parts.name), "the name is trimmed");
    Require(fuzzing::IsTrimmed(parts.value), "the value is trimmed");
    const bool named = kind == LineKind::Section || kind == LineKind::KeyValue;
    Require(named || (parts.name.empty() && parts.value.empty()),
            "only a section or a key/value line has a name or a value");
    Require(kind != LineKind::Section || parts.value.empty(), "a section has no value");
    return 0;
}
