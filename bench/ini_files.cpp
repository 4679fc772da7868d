/*
 * Builds the text of a generated configuration file and a temporary folder to hold it. ShapeFor
 * fixes how many lines the file has and how many of them are weapon names. IniText writes the four
 * head lines and the names, then fills the lines left with commented sections of keys until the
 * count is reached. ScratchFolder makes a uniquely named folder under the system temporary
 * directory and removes it, with its contents, when destroyed.
 */
#include "ini_files.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace bench {
namespace {

constexpr std::size_t kHeadLines = 4;        // [General], ENABLED=1, [Weapons], List=
constexpr std::size_t kLinesPerSection = 9;  // a comment, the header and up to seven keys

// Zero-padded, so that every line of a kind has the same length.
std::string Number(std::size_t value, std::size_t digits) {
    // Number(7, 6) gives "000007"; a value with more digits than asked is kept whole.
    std::string text = std::to_string(value);
    if (text.size() < digits) {
        text.insert(0, digits - text.size(), '0');
    }
    return text;
}

void AppendLine(std::string& text, std::string_view line) {
    text.append(line);
    text.append("\r\n");
}

}  // namespace

IniShape ShapeFor(std::size_t lines) {
    IniShape shape;
    // Fewer than four lines are raised to four, so the head is always written whole.
    shape.lines = std::max(lines, kHeadLines);
    // Half of the lines past the head are weapon names, the rest sections: 10 lines give 3 names,
    // then a comment, a header and one key.
    shape.weapons = (shape.lines - kHeadLines) / 2;
    return shape;
}

std::string IniText(const IniShape& shape) {
    std::string text;
    AppendLine(text, "[General]");
    AppendLine(text, "ENABLED=1");
    AppendLine(text, "[Weapons]");
    AppendLine(text, "List=");
    for (std::size_t weapon = 0; weapon < shape.weapons; ++weapon) {
        AppendLine(text, "WEAPON_BENCH_LISTED_" + Number(weapon, 6));
    }
    std::size_t lines = kHeadLines + shape.weapons;
    // Each pass writes one section and stops at the exact line count, even partway through, so the
    // file may end on a lone comment or header.
    for (std::size_t section = 0; lines < shape.lines; ++section) {
        const std::string name = "Section_" + Number(section, 6);
        AppendLine(text, "; settings of " + name);
        ++lines;
        if (lines < shape.lines) {
            AppendLine(text, "[" + name + "]");
            ++lines;
        }
        // key + 2 < 9 allows seven keys, since the comment and header take the other two of the
        // nine lines.
        for (std::size_t key = 0; key + 2 < kLinesPerSection && lines < shape.lines; ++key) {
            AppendLine(text,
                       "Key_" + Number(key, 2) + " = value " + Number(key, 2) + " of " + name);
            ++lines;
        }
    }
    return text;
}

ScratchFolder::ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ostrelle-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder; on failure the constructor
    // throws, so no object exists without a folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a folder for the benchmark files");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench
