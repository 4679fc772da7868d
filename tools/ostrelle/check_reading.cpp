/*
 * Builds the check's record of a configuration file by running the module's own readers on the
 * bytes, held in an in-memory file system. The list reader runs first, and a ListRecorder captures
 * each line it reaches. AddUnreachedLines then appends the lines past where that reader stopped,
 * classified the same way. A DocRecorder captures every line the document reader sees, with the
 * section it falls in. Last, the full loader and a UTF-16 guess fill in the verdict.
 */
#include "check_reading.h"

#include "config/text_mode_lines.h"
#include "platform/memory_file_system.h"

namespace ostrelle::tool {
namespace {

class ListRecorder final : public ListObserver {
  public:
    explicit ListRecorder(std::vector<ListLineSeen>& lines) : lines_(lines) {}
    void OnLine(const ListScanEvent& event) override {
        lines_.push_back({event.lineNumber, std::string(event.rawLine), event.line.lineClass,
                          std::string(event.line.text), true, event.state, event.step});
    }

  private:
    std::vector<ListLineSeen>& lines_;
};

// The lines the list reader did not reach, split and classified as it would
// have: the checks ask what a list that went on would have held.
void AddUnreachedLines(const std::string& bytes, std::vector<ListLineSeen>& lines) {
    InputFile file = InputFile::FromMemory(bytes);
    TextModeLines split;
    std::string_view line;
    std::size_t number = 0;
    while (NextTextModeLine(file, split, line)) {
        // The first lines, as many as are already recorded, are the ones the list reader reached.
        // Only later lines are added, marked unreached and with state Outside.
        if (++number <= lines.size()) {
            continue;
        }
        const ListLine classified = ClassifyListLine(line, kListSection, kListKey);
        lines.push_back({number, std::string(line), classified.lineClass,
                         std::string(classified.text), false, ListState::Outside, ListStep{}});
    }
}

class DocRecorder final : public IniLineObserver {
  public:
    explicit DocRecorder(std::vector<DocLineSeen>& lines) : lines_(lines) {}
    void OnLine(std::size_t number, std::string_view line, LineKind kind,
                const ParsedLine& parts) override {
        // A section header starts the section for itself and every following line. Lines before
        // the first header keep inSection false and empty section names.
        if (kind == LineKind::Section) {
            inSection_ = true;
            section_ = NormalizeName(parts.name);
            sectionWritten_ = parts.name;
        }
        lines_.push_back({number, std::string(line), kind, parts.name, parts.value, inSection_,
                          section_, sectionWritten_});
    }

  private:
    std::vector<DocLineSeen>& lines_;
    bool inSection_ = false;
    std::string section_;
    std::string sectionWritten_;
};

}  // namespace

const ListLineSeen* ConfigurationReading::ListLine(std::size_t number) const {
    return number >= 1 && number <= listLines.size() ? &listLines[number - 1] : nullptr;
}

std::vector<std::size_t> ConfigurationReading::NameLines() const {
    std::vector<std::size_t> numbers;
    for (const ListLineSeen& line : listLines) {
        // Counts only lines the reader reached that appended non-empty text, the same test
        // CheckEndedEarly uses for a name.
        if (line.reached && line.step.action == ListAction::Append && !line.text.empty()) {
            numbers.push_back(line.number);
        }
    }
    return numbers;
}

ConfigurationReading ReadConfigurationBytes(const std::string& bytes) {
    MemoryFileSystem files;
    files.Put(kConfigurationFile, bytes);
    ConfigurationReading reading;
    ListRecorder listRecorder(reading.listLines);
    reading.listNames =
        ReadListValue(kConfigurationFile, kListSection, kListKey, &listRecorder, files);
    AddUnreachedLines(bytes, reading.listLines);
    {
        DocRecorder docRecorder(reading.docLines);
        IniDocument document;
        IniDocumentReader reader(kConfigurationFile, files);
        reader.ReadInto(document, &docRecorder);
        reading.hasBom = reader.hasBom;
    }
    reading.verdict = ReadConfiguration(files);
    reading.utf16 = GuessUtf16(bytes);
    return reading;
}

}  // namespace ostrelle::tool
