// The version reader on arbitrary bytes, as a damaged or hostile file in a
// game folder could hold them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "ostrelle/files/pe_version.h"

namespace {

using fuzzing::Require;
using ostrelle::tool::ImageKind;

constexpr std::string_view kSignature = "\xBD\x04\xEF\xFE";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::AsBytes(data, size);
    const ostrelle::tool::ImageVersion image = ostrelle::tool::ReadImageVersion(bytes);
    if (image.kind != ImageKind::NotPe) {
        Require(bytes.starts_with("MZ"), "only an image that starts with MZ is a PE");
    }
    if (image.kind == ImageKind::Versioned) {
        Require(bytes.find(kSignature) != std::string_view::npos,
                "a version is read only from a block that the input holds");
    }
    return 0;
}
