// A general INI reader: a whole file read into an ordered document of
// sections and keys, with section names and keys matched regardless of ASCII
// case and of surrounding blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace ostrelle {

// The UTF-8 byte order mark, which the document reader skips at the start.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class LineKind : std::uint8_t {
    None = 0,  // nothing left after trimming
    Comment = 1,
    Section = 2,
    KeyValue = 3,
    Unrecognised = 4,
};

// What ParseIniLine found besides the kind; both empty unless said.
struct ParsedLine {
    std::string name;   // a Section's name or a KeyValue's key; trimmed, case kept
    std::string value;  // a KeyValue's value, trimmed
};

// Without the six blank bytes (space, tab, LF, CR, FF, VT) around it: what the
// document reader trims from names, values and lines.
std::string_view TrimDocumentBlanks(std::string_view text);

// Classifies one line and splits it into name and value. Empties both fields
// of parts first, so one ParsedLine serves a whole file.
LineKind ParseIniLine(std::string_view line, ParsedLine& parts);

// Trims the six blank bytes (space, tab, LF, CR, FF, VT) and lowers A to Z;
// every other byte stays as it is.
std::string NormalizeName(std::string name);

// The keys of one section, in the order each was first inserted.
struct IniSection {
    std::unordered_map<std::string, std::size_t> index;  // normalised key -> position
    std::vector<std::pair<std::string, std::string>> entries;

    // The value of key, appended empty when absent.
    std::string& operator[](std::string key);
};

// The sections of one file, in the order each name was first inserted.
struct IniDocument {
    std::unordered_map<std::string, std::size_t> index;  // normalised name -> position
    std::vector<std::pair<std::string, IniSection>> entries;

    // The section of that name, appended empty when absent.
    IniSection& operator[](std::string name);
};

// A file's lines, split on demand from the one buffer that holds the whole
// file: each line is a view into it, with its CR and NUL bytes removed in place.
class IniLines {
  public:
    IniLines() = default;
    // start skips a byte order mark.
    IniLines(std::unique_ptr<char[]> text, std::size_t size, std::size_t start);

    // The next line without its LF, or nothing after the last one.
    std::optional<std::string_view> Next();

  private:
    std::unique_ptr<char[]> text_;
    char* at_ = nullptr;
    char* end_ = nullptr;
    bool hasNul_ = false;
    bool done_ = true;
};

// Told about each line ReadInto reads, for a tool that explains a file; the
// reading does not depend on it. The line is as split: byte order mark, NUL
// and CR removed.
class IniLineObserver {
  public:
    virtual ~IniLineObserver() = default;
    virtual void OnLine(std::size_t lineNumber, std::string_view line, LineKind kind,
                        const ParsedLine& parts) = 0;
};

class IniDocumentReader {
  public:
    // Opens the file in files. Never fails: a file that cannot be opened
    // leaves the reader without one.
    IniDocumentReader(const std::string& fileName, FileSystem& files);

    // Reads the whole file with one length query and one read, and closes it.
    // A UTF-8 byte order mark at the start is skipped, LF ends a line, NUL and
    // CR are dropped wherever they stand, and the last line counts even when
    // empty. An empty file has no lines.
    IniLines ReadAllLines();

    // Adds the file's sections and keys to document, later values overwriting
    // earlier ones; false, leaving document alone, when no file is open.
    bool ReadInto(IniDocument& document, IniLineObserver* observer = nullptr);

    bool hasBom = false;
    InputFile stream;
};

}  // namespace ostrelle
