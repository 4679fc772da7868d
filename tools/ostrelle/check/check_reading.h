// What the module's two readers see of a configuration file, line by line:
// the record that the checks of `ostrelle check` work from.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "config/ini_document.h"
#include "config/list_reader.h"
#include "ostrelle/common/text.h"
#include "ostrelle/files/encoding.h"

namespace ostrelle::tool {

// The texts of a reading are views into the bytes it was made from, or into
// the reading's own copies where a reader changed a line; either way they live
// as long as both the reading and the bytes. A reading holds a record of each
// line for each reader, the most of its size: their fields are ordered to
// leave no padding but at the end.

// One line as the weapon list reader splits and classifies it.
struct ListLineSeen {
    std::size_t number = 0;  // from 1
    std::string_view raw;    // before trimming
    std::string_view text;   // what the line contributes to a list
    ListLineClass lineClass = ListLineClass::Blank;
    // The reader stops at the first line that ends the list; the lines after
    // it are split and classified the same way, but never reached.
    bool reached = false;
    ListState state = ListState::Outside;  // before the line, when reached
    ListStep step;                         // when reached
};

// One line as the document reader saw it, with the section it belongs to.
// A section header as the document reader saw it.
struct SectionSeen {
    std::string name;          // normalised
    std::string_view written;  // as the header wrote it, trimmed
};

struct DocLineSeen {
    std::size_t number = 0;
    std::string_view text;
    std::string_view name;
    std::string_view value;
    const SectionSeen* section = nullptr;  // the line's own, for a header; none before any
    LineKind kind = LineKind::None;

    // Whether the line stands in a section of that name, as the document
    // reader matches names.
    bool In(std::string_view sectionName) const {
        return section != nullptr && EqualsIgnoringCase(section->name, sectionName);
    }
};

struct ConfigurationReading {
    Configuration verdict;                // what a load of the module makes of the file
    std::vector<ListLineSeen> listLines;  // every line of the file, in order
    std::vector<DocLineSeen> docLines;
    bool hasBom = false;  // as the document reader found it
    // With hasBom, how many names the list reader returns once the mark is gone.
    std::size_t namesWithoutBom = 0;
    Utf16Guess utf16;                // whether the bytes are UTF-16 text
    std::deque<std::string> copies;  // texts that stand in the bytes other than as read
    std::deque<SectionSeen> sections;

    // The list reader's view of that line, or nullptr past the file's end.
    const ListLineSeen* ListLine(std::size_t number) const;

    // The line of each name the list reader returned, in list order.
    std::vector<std::size_t> NameLines() const;
};

// The file's names as messages and fixes write them.
inline std::string ListHeader() {
    return SectionHeader(kListSection);  // [Weapons]
}
inline std::string ListStart() {
    return std::string(kListKey) + '=';  // List=
}
inline std::string SwitchHeader() {
    return SectionHeader(kSwitchSection);  // [General]
}
inline std::string SwitchOff() {
    return std::string(kSwitchKey) + "=0";  // ENABLED=0
}

// The last ENABLED line under [General], whose value is the one that counts.
const DocLineSeen* SwitchLine(const std::vector<DocLineSeen>& lines);

// Runs the module's readers on the bytes, held in memory as Ostrelle.ini, and
// records what each reader saw. The reading refers to the bytes.
ConfigurationReading ReadConfigurationBytes(std::string_view bytes);
ConfigurationReading ReadConfigurationBytes(std::string&& bytes) = delete;

// What the module's weapon list reader returns for the bytes.
std::vector<std::string> ReadListNames(std::string_view bytes);

}  // namespace ostrelle::tool
