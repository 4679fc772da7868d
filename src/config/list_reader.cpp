/*
 * Reads one key's list from a file. The file is split into text-mode lines, and each line is
 * trimmed and classified. Its class then drives a three-state machine that moves the scan on, adds
 * an element or ends the scan. ReadListValue opens the file and absorbs allocation failures,
 * ScanList runs the loop and the observer calls, and ClassifyListLine and NextListState depend
 * only on their arguments. The file closes when its InputFile leaves ReadListValue's scope.
 */
#include "config/list_reader.h"

#include <new>
#include <stdexcept>

#include "config/text_mode_lines.h"

namespace ostrelle {
namespace {

ListLine ClassifyHeader(std::string_view line, std::string_view section) {
    // Both bracket tests passed, and one byte cannot be both "[" and "]", so the line has at least
    // two bytes; "[]" gives an empty name.
    const std::string_view name = line.substr(1, line.size() - 2);
    return {name == section ? ListLineClass::SectionHeader : ListLineClass::OtherHeader, line};
}

// Blanks before the "=" never matter; those after it stay with the value.
ListLine ClassifyAssignment(std::string_view line, std::size_t equals, std::string_view key) {
    // The line is already trimmed at the front, so only its end needs trimming: "Items = a" gives
    // the key part "Items" and the text " a".
    const std::string_view keyPart = TrimListEnd(line.substr(0, equals));
    if (keyPart != key) {
        return {ListLineClass::OtherAssignment, line};
    }
    return {ListLineClass::KeyAssignment, line.substr(equals + 1)};
}

// Appends the elements as their lines come. An append that runs out of memory
// leaves the list as it was, so what was gathered before stays whole.
void ScanList(InputFile& file, std::string_view section, std::string_view key,
              ListObserver* observer, std::vector<std::string>& list) {
    TextModeLines lines;
    ListState state = ListState::Outside;
    std::string_view line;
    std::size_t lineNumber = 0;
    bool ended = false;
    while (NextTextModeLine(file, lines, line)) {
        ++lineNumber;
        const ListLine classified = ClassifyListLine(line, section, key);
        // Set only when the observer follows past the end, so the observer is never null here;
        // these lines change no state and add nothing.
        if (ended) {
            observer->OnLine({lineNumber, line, classified, ListState::Outside, {}, false});
            continue;
        }
        const ListStep step = NextListState(state, classified.lineClass);
        if (observer != nullptr) {
            observer->OnLine({lineNumber, line, classified, state, step, true});
        }
        if (step.action == ListAction::Stop) {
            if (observer == nullptr || !observer->FollowsPastEnd()) {
                return;
            }
            ended = true;
            continue;
        }
        // A key line with nothing after its "=" still starts collecting but adds no element.
        if (step.action == ListAction::Append && !classified.text.empty()) {
            list.emplace_back(classified.text);
        }
        state = step.state;
    }
}

}  // namespace

bool IsListBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

std::string_view TrimListEnd(std::string_view text) {
    while (!text.empty() && IsListBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view TrimListLine(std::string_view line) {
    while (!line.empty() && IsListBlank(line.front())) {
        line.remove_prefix(1);
    }
    return TrimListEnd(line);
}

ListLine ClassifyListLine(std::string_view line, std::string_view section, std::string_view key) {
    line = TrimListLine(line);
    if (line.empty()) {
        return {ListLineClass::Blank, line};
    }
    if (line.front() == ';') {
        return {ListLineClass::Comment, line};
    }
    if (line.front() == '[' && line.back() == ']') {
        return ClassifyHeader(line, section);
    }
    if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
        return ClassifyAssignment(line, equals, key);
    }
    if (line.front() == '[') {
        return {ListLineClass::OpenBracket, line};
    }
    return {ListLineClass::Text, line};
}

ListStep NextListState(ListState state, ListLineClass lineClass) {
    const bool collecting = state == ListState::Collecting;
    switch (lineClass) {
        case ListLineClass::Blank:
        case ListLineClass::Comment:
            return {state, ListAction::Continue};
        case ListLineClass::SectionHeader:
            // A header while collecting does not stop the scan: if the section appears again with
            // its key, elements are appended to the same list.
            return {ListState::Searching, ListAction::Continue};
        case ListLineClass::OtherHeader:
            return {ListState::Outside, ListAction::Continue};
        case ListLineClass::KeyAssignment:
            if (state == ListState::Searching) {
                return {ListState::Collecting, ListAction::Append};
            }
            // Meeting the key again while collecting ends the list; outside the section, the line
            // is skipped.
            return {state, collecting ? ListAction::Stop : ListAction::Continue};
        case ListLineClass::OtherAssignment:
        case ListLineClass::OpenBracket:
            return {state, collecting ? ListAction::Stop : ListAction::Continue};
        case ListLineClass::Text:
            return {state, collecting ? ListAction::Append : ListAction::Continue};
    }
    // Reached only for a value outside the enumerators.
    return {state, ListAction::Continue};
}

std::vector<std::string> ReadListValue(const std::string& fileName, std::string_view section,
                                       std::string_view key, ListObserver* observer,
                                       FileSystem& files, ErrorOutput& errors) {
    InputFile file = files.Open(fileName);
    if (!file.IsOpen()) {
        // Only a failure to open is reported; a missing section or key gives an empty list without
        // a message.
        errors.WriteLine("Could not open file: " + fileName);
        return {};
    }
    std::vector<std::string> list;
    // A file too large for memory, or one huge line, ends the reading like a
    // read error: the game must not lose its script over a text file.
    try {
        ScanList(file, section, key, observer, list);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return list;
}

}  // namespace ostrelle
