// Reads one key of one section of an INI-style file as a list: the value on
// the key's own line, then one element per following line until the list
// ends. Section and key match exactly, only spaces and tabs are trimmed, and
// only whole lines are comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/standard_error.h"

namespace ostrelle {

// The class of one line, by the first test that holds.
enum class ListLineClass : std::uint8_t {
    Blank,            // nothing left after trimming
    Comment,          // starts with ";"
    SectionHeader,    // "[" ... "]" naming the section
    OtherHeader,      // "[" ... "]" naming any other section
    KeyAssignment,    // holds an "=", and the part before the first "=" is the key
    OtherAssignment,  // holds an "=" with another key part
    OpenBracket,      // starts with "[" but is no header
    Text,             // anything else
};

struct ListLine {
    ListLineClass lineClass = ListLineClass::Blank;
    // What the line contributes to the list: the value part of an assignment
    // (untrimmed at the front), else the trimmed line.
    std::string_view text;
};

enum class ListState : std::uint8_t {
    Outside,     // no header yet, or the last header named another section
    Searching,   // the last header named the section; the key not met since
    Collecting,  // the key met since the last header; lines are elements
};

enum class ListAction : std::uint8_t {
    Continue,
    Append,  // add the line's text, when not empty
    Stop,    // end the reading at once
};

struct ListStep {
    ListState state = ListState::Outside;
    ListAction action = ListAction::Continue;
};

// Whether the byte is one the list reader trims: a space or a tab.
bool IsListBlank(char byte);

// Removes trailing spaces and tabs.
std::string_view TrimListEnd(std::string_view text);

// Removes leading, then trailing spaces and tabs.
std::string_view TrimListLine(std::string_view line);

// Trims and classifies one line of the file.
ListLine ClassifyListLine(std::string_view line, std::string_view section, std::string_view key);

// Where a line of the given class takes the scan, and what it does to the list.
ListStep NextListState(ListState state, ListLineClass lineClass);

// One line as the scan read it, for a tool that explains a file.
struct ListScanEvent {
    std::size_t lineNumber = 0;  // from 1
    std::string_view rawLine;    // before trimming
    ListLine line;
    ListState state = ListState::Outside;  // before the line; Outside past the end
    ListStep step;                         // Continue past the end
    bool reached = true;                   // false for a line past the end of the list
};

// Told about each line the scan reads; the scan does not depend on it.
class ListObserver {
  public:
    virtual ~ListObserver() = default;
    virtual void OnLine(const ListScanEvent& event) = 0;

    // Whether the scan goes on after the line that ends the list, splitting
    // and classifying the rest of the file for the observer alone.
    virtual bool FollowsPastEnd() const { return false; }
};

// The list, or an empty list when the section or key is absent. When the file
// cannot be opened, writes "Could not open file: " and the name to errors.
// Each call opens, reads and closes the file itself, in files.
std::vector<std::string> ReadListValue(const std::string& fileName, std::string_view section,
                                       std::string_view key, ListObserver* observer,
                                       FileSystem& files, ErrorOutput& errors);

}  // namespace ostrelle
