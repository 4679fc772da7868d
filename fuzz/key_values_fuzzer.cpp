// Steam's KeyValues reader on arbitrary bytes: libraryfolders.vdf and app
// manifests are edited by hand, cut short by a full disk, or not Steam's at
// all, and the tool reads whatever lies under their names. The same bytes as
// a game's launch options, which players type by hand, and as the wine
// prefix's registry and Proton's config_info, which the doctor reads too.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "ostrelle/discovery/key_values.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/doctor/proton_prefix.h"
#include "ostrelle/platform/memory_file_access.h"

namespace {

using fuzzing::Require;
using ostrelle::tool::KeyValue;
using ostrelle::tool::KeyValues;

bool SameTree(const KeyValue& a, const KeyValue& b) {
    if (a.key != b.key || a.value != b.value || a.isBlock != b.isBlock ||
        a.children.size() != b.children.size()) {
        return false;
    }
    for (std::size_t at = 0; at < a.children.size(); ++at) {
        if (!SameTree(a.children[at], b.children[at])) {
            return false;
        }
    }
    return true;
}

void WriteQuoted(const std::string& text, std::string& out) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    out += "\" ";
}

// Writes the tree back as Steam would, every string quoted and escaped.
void Write(const KeyValue& block, std::string& out) {
    for (const KeyValue& child : block.children) {
        WriteQuoted(child.key, out);
        if (child.isBlock) {
            out += "{\n";
            Write(child, out);
            out += "}\n";
        } else {
            WriteQuoted(child.value, out);
            out += '\n';
        }
    }
}

void CheckShape(const KeyValue& block, std::size_t depth) {
    Require(depth < 100, "the tree is nested no deeper than the reader allows");
    for (const KeyValue& child : block.children) {
        Require(!child.isBlock || child.value.empty(), "a block has no value");
        Require(child.isBlock || child.children.empty(), "a value has no children");
        CheckShape(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::AsBytes(data, size);
    const KeyValues read = ostrelle::tool::ReadKeyValues(bytes);
    Require(read.root.isBlock && read.root.key.empty(), "the root is an unnamed block");
    CheckShape(read.root, 0);

    // What was read, written back as Steam writes it, reads the same.
    std::string written;
    Write(read.root, written);
    const KeyValues again = ostrelle::tool::ReadKeyValues(written);
    Require(SameTree(read.root, again.root), "the tree written back reads the same");
    Require(!read.complete || again.complete, "a whole tree written back reads whole");

    // Steam hands the words after %command% to the game, so nothing there
    // undoes the line the tool prints, and nothing without it sets wine.
    const bool nativeFirst = ostrelle::tool::LoadsNativeFirst(bytes, "dinput8.dll");
    Require(!nativeFirst || bytes.find("%command%") != std::string_view::npos,
            "no override takes effect without %command%");
    const std::string printed = ostrelle::tool::NativeFirstLaunchOption("dinput8.dll");
    Require(ostrelle::tool::LoadsNativeFirst(printed + " " + std::string(bytes), "dinput8"),
            "the printed line works whatever follows it");

    // The same bytes as a wine prefix's user.reg and as Proton's own files:
    // the game's section before them names the loader, and wins.
    ostrelle::tool::MemoryFileAccess files;
    files.AddFile("user.reg",
                  "[Software\\\\Wine\\\\AppDefaults\\\\RDR2.exe\\\\DllOverrides]\n"
                  "\"dinput8\"=\"native,builtin\"\n" +
                      std::string(bytes));
    Require(ostrelle::tool::ReadPrefixOverride(files, "user.reg", "dinput8") == "native,builtin",
            "the game's own section wins");
    files.AddFile("bytes.reg", std::string(bytes));
    const std::optional<std::string> value =
        ostrelle::tool::ReadPrefixOverride(files, "bytes.reg", "dinput8");
    Require(!value || value->find('\n') == std::string::npos, "a value is on one line");
    files.AddFile("compat/config_info", std::string(bytes));
    files.AddFile("steam/config/config.vdf", std::string(bytes));
    if (const auto build = ostrelle::tool::ReadProtonBuild(files, "compat", "steam", "1174180")) {
        ostrelle::tool::BuildLoadsDinput8(*build);
        Require(!ostrelle::tool::BuildName(*build).empty(), "a build found has a name");
    }
    return 0;
}
