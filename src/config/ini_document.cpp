#include "config/ini_document.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ostrelle {
namespace {

bool IsBlank(char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');  // tab, LF, VT, FF, CR
}

// A backslash directly before an "=" always escapes it: an escape pair ends in
// "=", so no earlier pair can have taken that backslash.
std::size_t FindUnescapedEquals(std::string_view line) {
    std::size_t equals = line.find('=');
    while (equals != std::string_view::npos && equals > 0 && line[equals - 1] == '\\') {
        equals = line.find('=', equals + 1);
    }
    return equals;
}

void UnescapeKey(std::string_view key, std::string& out) {
    if (key.find('\\') == std::string_view::npos) {
        out.assign(key);
        return;
    }
    for (std::size_t at = 0; at < key.size(); ++at) {
        if (key[at] == '\\' && at + 1 < key.size() && key[at + 1] == '=') {
            ++at;
        }
        out.push_back(key[at]);
    }
}

LineKind ParseKeyValue(std::string_view line, ParsedLine& parts) {
    const std::size_t equals = FindUnescapedEquals(line);
    if (equals == std::string_view::npos) {
        return LineKind::Unrecognised;
    }
    UnescapeKey(TrimDocumentBlanks(line.substr(0, equals)), parts.name);
    parts.value.assign(TrimDocumentBlanks(line.substr(equals + 1)));
    return LineKind::KeyValue;
}

// A header's remark is cut off before its closing bracket is looked for; a
// header left without one is tried as a key/value line.
LineKind ParseHeaderOrKeyValue(std::string_view line, ParsedLine& parts) {
    line = line.substr(0, line.find(';'));
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos) {
        return ParseKeyValue(line, parts);
    }
    parts.name.assign(TrimDocumentBlanks(line.substr(1, close - 1)));
    return LineKind::Section;
}

// Most files hold a handful of sections and most sections a handful of keys:
// room for them at once saves the first rounds of growth.
constexpr std::size_t kFirstCapacity = 8;

void NormalizeInPlace(std::string& name) {
    const std::string_view trimmed = TrimDocumentBlanks(name);
    name.erase(static_cast<std::size_t>(trimmed.data() - name.data()) + trimmed.size());
    name.erase(0, static_cast<std::size_t>(trimmed.data() - name.data()));
    for (char& byte : name) {
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte + ('a' - 'A'));
        }
    }
}

template <typename Value>
Value& FindOrAppend(std::unordered_map<std::string, std::size_t>& index,
                    std::vector<std::pair<std::string, Value>>& entries, std::string name) {
    NormalizeInPlace(name);
    if (index.empty()) {
        index.reserve(kFirstCapacity);
        entries.reserve(kFirstCapacity);
    }
    const auto [slot, inserted] = index.try_emplace(std::move(name), entries.size());
    if (inserted) {
        try {
            entries.emplace_back(slot->first, Value{});
        } catch (...) {
            index.erase(slot);
            throw;
        }
    }
    return entries[slot->second].second;
}

// A length that is unknown or larger than any buffer is a read error.
std::optional<std::size_t> BufferLength(const InputFile& file) {
    const std::optional<std::uint64_t> length = file.Length();
    if (!length || *length > static_cast<std::uint64_t>(PTRDIFF_MAX)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*length);
}

// Drops every CR and NUL of a line, moving the bytes kept forward.
std::string_view DropCrAndNul(char* line, std::size_t size) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < size; ++at) {
        if (line[at] != '\r' && line[at] != '\0') {
            line[kept++] = line[at];
        }
    }
    return {line, kept};
}

// Sections are only appended on header lines, so the current one stays put
// while its keys are added.
void AddLines(IniLines lines, IniDocument& document, IniLineObserver* observer) {
    ParsedLine parts;
    IniSection* section = nullptr;
    std::size_t lineNumber = 0;
    while (const std::optional<std::string_view> line = lines.Next()) {
        ++lineNumber;
        const LineKind kind = ParseIniLine(*line, parts);
        if (observer != nullptr) {
            observer->OnLine(lineNumber, *line, kind, parts);
        }
        switch (kind) {
            case LineKind::Section:
                section = &document[std::move(parts.name)];
                break;
            case LineKind::KeyValue:
                if (section != nullptr) {
                    (*section)[std::move(parts.name)] = std::move(parts.value);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

std::string_view TrimDocumentBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

LineKind ParseIniLine(std::string_view line, ParsedLine& parts) {
    parts.name.clear();
    parts.value.clear();
    line = TrimDocumentBlanks(line);
    if (line.empty()) {
        return LineKind::None;
    }
    if (line.front() == ';') {
        return LineKind::Comment;
    }
    if (line.front() == '[') {
        return ParseHeaderOrKeyValue(line, parts);
    }
    return ParseKeyValue(line, parts);
}

std::string NormalizeName(std::string name) {
    NormalizeInPlace(name);
    return name;
}

std::string& IniSection::operator[](std::string key) {
    return FindOrAppend(index, entries, std::move(key));
}

IniSection& IniDocument::operator[](std::string name) {
    return FindOrAppend(index, entries, std::move(name));
}

IniLines::IniLines(std::unique_ptr<char[]> text, std::size_t size, std::size_t start)
    : text_(std::move(text)),
      at_(text_.get() + start),
      end_(text_.get() + size),
      hasNul_(std::memchr(at_, '\0', size - start) != nullptr),
      done_(false) {}

// The usual line, whose only CR is its last byte, is cut short; others are
// compacted within their own bytes.
std::optional<std::string_view> IniLines::Next() {
    if (done_) {
        return std::nullopt;
    }
    char* const line = at_;
    char* const lineFeed =
        static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(end_ - line)));
    auto size = static_cast<std::size_t>((lineFeed != nullptr ? lineFeed : end_) - line);
    done_ = lineFeed == nullptr;
    at_ = done_ ? end_ : lineFeed + 1;
    if (size > 0 && line[size - 1] == '\r') {
        --size;
    }
    if (std::memchr(line, '\r', size) != nullptr ||
        (hasNul_ && std::memchr(line, '\0', size) != nullptr)) {
        return DropCrAndNul(line, size);
    }
    return std::string_view(line, size);
}

IniDocumentReader::IniDocumentReader(const std::string& fileName, FileSystem& files)
    : stream(files.Open(fileName)) {}

IniLines IniDocumentReader::ReadAllLines() {
    const std::optional<std::size_t> length = BufferLength(stream);
    if (!length || *length == 0) {
        stream.Close();
        return {};
    }
    auto text = std::make_unique_for_overwrite<char[]>(*length);
    const std::size_t got = stream.Read(text.get(), *length);
    stream.Close();
    // Bytes a short read leaves out are zero, and dropped like NULs.
    std::memset(text.get() + got, 0, *length - got);
    hasBom = std::string_view(text.get(), *length).starts_with(kByteOrderMark);
    return IniLines(std::move(text), *length, hasBom ? kByteOrderMark.size() : 0);
}

// A file too large for memory reads as nothing, like one whose length cannot
// be had: the lines go into a copy, which replaces the document only once
// the whole file is in. A load reads into a fresh document, whose copy costs
// nothing.
bool IniDocumentReader::ReadInto(IniDocument& document, IniLineObserver* observer) {
    if (!stream.IsOpen()) {
        return false;
    }
    try {
        IniDocument merged = document;
        AddLines(ReadAllLines(), merged, observer);
        document = std::move(merged);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    stream.Close();
    return true;
}

}  // namespace ostrelle
