// What the module's two readers see of a configuration file, line by line:
// the record that the checks of `ostrelle check` work from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "config/ini_document.h"
#include "config/list_reader.h"
#include "encoding.h"

namespace ostrelle::tool {

inline constexpr char kListSection[] = "Weapons";
inline constexpr char kListKey[] = "List";

// One line as the weapon list reader splits and classifies it.
struct ListLineSeen {
    std::size_t number = 0;  // from 1
    std::string raw;         // before trimming
    ListLineClass lineClass = ListLineClass::Blank;
    std::string text;  // what the line contributes to a list
    // The reader stops at the first line that ends the list; the lines after
    // it are split and classified the same way, but never reached.
    bool reached = false;
    ListState state = ListState::Outside;  // before the line, when reached
    ListStep step;                         // when reached
};

// One line as the document reader saw it, with the section it belongs to.
struct DocLineSeen {
    std::size_t number = 0;
    std::string text;
    LineKind kind = LineKind::None;
    std::string name;
    std::string value;
    bool inSection = false;
    std::string section;         // normalised
    std::string sectionWritten;  // as the header wrote it, trimmed
};

struct ConfigurationReading {
    Configuration verdict;                // what a load of the module makes of the file
    std::vector<std::string> listNames;   // what the list reader returned
    std::vector<ListLineSeen> listLines;  // every line of the file, in order
    std::vector<DocLineSeen> docLines;
    bool hasBom = false;  // as the document reader found it
    Utf16Guess utf16;     // whether the bytes are UTF-16 text

    // The list reader's view of that line, or nullptr past the file's end.
    const ListLineSeen* ListLine(std::size_t number) const;

    // The line of each name the list reader returned, in list order.
    std::vector<std::size_t> NameLines() const;
};

// Runs the module's readers and loader on the bytes, held in memory as
// Ostrelle.ini, and records what each reader saw.
ConfigurationReading ReadConfigurationBytes(const std::string& bytes);

}  // namespace ostrelle::tool
