// The document reader on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/ini_document.h"
#include "fuzz_support.h"

namespace {

using fuzzing::Require;
using ostrelle::IniDocument;

// Shared by every run: each Put replaces the single file it holds.
fuzzing::OneFile file;

// Each call uses a fresh reader. The reader must succeed once and then refuse a second ReadInto on
// the same document.
IniDocument Read(std::string_view bytes) {
    ostrelle::IniDocumentReader reader(file.Put(bytes), file.Files());
    IniDocument document;
    Require(reader.ReadInto(document), "an open file is read");
    Require(!reader.ReadInto(document), "a second read on the same reader is refused");
    return document;
}

// Every index entry names its own position and there are as many of them as
// stored names, so the stored names are unique too.
template <typename Value>
void CheckContainer(const std::unordered_map<std::string, std::size_t>& index,
                    const std::vector<std::pair<std::string, Value>>& entries) {
    // Equal sizes plus every index entry pointing at an entry of the same name mean no name
    // repeats, as with index {a:0, b:1} over entries [a, b].
    Require(index.size() == entries.size(), "one index entry per stored name");
    for (const auto& [name, position] : index) {
        Require(position < entries.size() && entries[position].first == name,
                "each index entry points at its own position");
    }
    for (const auto& [name, value] : entries) {
        Require(ostrelle::NormalizeName(name) == name, "stored names are normalised");
    }
}

// Sections are checked first, then each section's keys the same way, and every value must be
// trimmed.
void CheckDocument(const IniDocument& document) {
    CheckContainer(document.index, document.entries);
    for (const auto& [name, section] : document.entries) {
        CheckContainer(section.index, section.entries);
        for (const auto& [key, value] : section.entries) {
            Require(fuzzing::IsTrimmed(value), "stored values are trimmed");
        }
    }
}

// Compares section names in order and each section's entries. The indexes are left out because
// CheckDocument already ties them to the entries.
bool SameDocument(const IniDocument& a, const IniDocument& b) {
    if (a.entries.size() != b.entries.size()) {
        return false;
    }
    for (std::size_t at = 0; at < a.entries.size(); ++at) {
        if (a.entries[at].first != b.entries[at].first ||
            a.entries[at].second.entries != b.entries[at].second.entries) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::AsBytes(data, size);
    const IniDocument document = Read(bytes);
    CheckDocument(document);
    // Skipped when the input already starts with the mark, so exactly one mark is added to
    // unmarked text.
    if (!bytes.starts_with(fuzzing::kByteOrderMark)) {
        std::string marked(fuzzing::kByteOrderMark);
        marked += bytes;
        Require(SameDocument(Read(marked), document),
                "a byte order mark in front of the file changes nothing");
    }
    return 0;
}
