#include "ostrelle/check/check_reading.h"

#include <algorithm>
#include <array>

namespace ostrelle::tool {
namespace {

// The bytes opened by the readers as Ostrelle.ini, read in place: a large
// file is not copied for them.
class BytesAsConfiguration final : public FileSystem {
  public:
    explicit BytesAsConfiguration(std::string_view bytes) : bytes_(bytes) {}
    InputFile Open(const std::string& fileName) override {
        return fileName == kConfigurationFile ? InputFile::FromMemory(bytes_) : InputFile();
    }

  private:
    std::string_view bytes_;
};

// The bytes always open, so the list reader has nothing to say.
class NoErrorOutput final : public ErrorOutput {
  public:
    void WriteLine(std::string_view) override {}
};

// Keeps the texts the readers report, which live only while they read, for
// as long as the reading: as views into the file's bytes where they stand
// there unchanged, as nearly every line does, and as copies otherwise. The
// readers report lines in order, each a line of the bytes split at LF, less
// what a reader drops (a CR before the LF, a byte order mark).
class TextKeeper {
  public:
    TextKeeper(std::string_view bytes, std::deque<std::string>& copies)
        : rest_(bytes), copies_(copies) {}

    std::string_view Line(std::size_t number, std::string_view line) {
        while (at_ < number && Advance()) {
        }
        if (at_ == number) {
            std::string_view candidate = current_;
            if (number == 1 && candidate.starts_with(kByteOrderMark) &&
                !line.starts_with(kByteOrderMark)) {
                candidate.remove_prefix(kByteOrderMark.size());
            }
            for (const std::string_view shown : {candidate, TrimCr(candidate)}) {
                if (shown == line) {
                    return shown;
                }
            }
        }
        return Copy(line);
    }

    // A part of a line kept by Line: where a parser takes it from, after
    // trimming (blanks and, for a header, its bracket), or a copy.
    std::string_view Part(std::string_view kept, std::string_view part) {
        if (part.empty()) {
            return {};
        }
        // The document reader's blanks, which include the list reader's.
        const std::string_view trimmed = TrimDocumentBlanks(kept);
        const std::array<std::string_view, 3> candidates = {
            trimmed,
            trimmed.starts_with('[') ? TrimDocumentBlanks(trimmed.substr(1)) : std::string_view(),
            trimmed.size() >= part.size() ? trimmed.substr(trimmed.size() - part.size())
                                          : std::string_view(),
        };
        for (const std::string_view candidate : candidates) {
            if (candidate.starts_with(part)) {
                return candidate.substr(0, part.size());
            }
        }
        return Copy(part);
    }

    std::string_view Copy(std::string_view text) {
        return text.empty() ? std::string_view() : copies_.emplace_back(text);
    }

  private:
    bool Advance() {
        if (rest_.data() == nullptr) {
            return false;
        }
        const std::size_t lineFeed = rest_.find('\n');
        current_ = rest_.substr(0, lineFeed);
        rest_ =
            lineFeed == std::string_view::npos ? std::string_view() : rest_.substr(lineFeed + 1);
        ++at_;
        return true;
    }

    static std::string_view TrimCr(std::string_view line) {
        return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
    }

    std::string_view rest_;
    std::string_view current_;
    std::size_t at_ = 0;
    std::deque<std::string>& copies_;
};

class ListRecorder final : public ListObserver {
  public:
    ListRecorder(std::vector<ListLineSeen>& lines, TextKeeper& keeper)
        : lines_(lines), keeper_(keeper) {}
    // The classified text is a part of the raw line, which the kept line
    // holds byte for byte.
    void OnLine(const ListScanEvent& event) override {
        const std::string_view raw = event.rawLine;
        const std::string_view text = event.line.text;
        ListLineSeen& seen = lines_.emplace_back(ListLineSeen{event.lineNumber,
                                                              keeper_.Line(event.lineNumber, raw),
                                                              {},
                                                              event.line.lineClass,
                                                              event.reached,
                                                              event.state,
                                                              event.step});
        const auto offset = text.data() - raw.data();
        if (text.empty()) {
            seen.text = {};
        } else if (offset >= 0 && static_cast<std::size_t>(offset) + text.size() <= raw.size()) {
            seen.text = seen.raw.substr(static_cast<std::size_t>(offset), text.size());
        } else {
            seen.text = keeper_.Copy(text);
        }
    }

    // The checks ask what a list that went on would have held.
    bool FollowsPastEnd() const override { return true; }

  private:
    std::vector<ListLineSeen>& lines_;
    TextKeeper& keeper_;
};

// Each line as the document reader splits and parses it, with the section it
// stands in. Only the lines are recorded: a document of every key is no use
// here, and would take many times the file's size.
void RecordDocumentLines(IniDocumentReader& reader, ConfigurationReading& reading,
                         TextKeeper& keeper) {
    IniLines split = reader.ReadAllLines();
    ParsedLine parts;
    std::size_t number = 0;
    const SectionSeen* section = nullptr;
    while (const std::optional<std::string_view> line = split.Next()) {
        const LineKind kind = ParseIniLine(*line, parts);
        const std::string_view text = keeper.Line(++number, *line);
        const std::string_view name = keeper.Part(text, parts.name);
        if (kind == LineKind::Section) {
            section = &reading.sections.emplace_back(SectionSeen{NormalizeName(parts.name), name});
        }
        reading.docLines.push_back(
            {number, text, name, keeper.Part(text, parts.value), section, kind});
    }
}

}  // namespace

const DocLineSeen* SwitchLine(const std::vector<DocLineSeen>& lines) {
    const DocLineSeen* found = nullptr;
    for (const DocLineSeen& line : lines) {
        if (line.kind == LineKind::KeyValue && line.In(kSwitchSection) &&
            EqualsIgnoringCase(line.name, kSwitchKey)) {
            found = &line;
        }
    }
    return found;
}

const ListLineSeen* ConfigurationReading::ListLine(std::size_t number) const {
    return number >= 1 && number <= listLines.size() ? &listLines[number - 1] : nullptr;
}

std::vector<std::size_t> ConfigurationReading::NameLines() const {
    std::vector<std::size_t> numbers;
    for (const ListLineSeen& line : listLines) {
        if (line.reached && line.step.action == ListAction::Append && !line.text.empty()) {
            numbers.push_back(line.number);
        }
    }
    return numbers;
}

ConfigurationReading ReadConfigurationBytes(std::string_view bytes) {
    BytesAsConfiguration files(bytes);
    NoErrorOutput errors;
    ConfigurationReading reading;
    // Each reader records a line for each LF, and one after the last: the
    // records are most of a reading's size, which growing by doubling would
    // make up to three times larger while it grows.
    const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    reading.listLines.reserve(lines);
    reading.docLines.reserve(lines);
    {
        TextKeeper keeper(bytes, reading.copies);
        ListRecorder listRecorder(reading.listLines, keeper);
        reading.verdict.weaponNames =
            ReadListValue(kConfigurationFile, kListSection, kListKey, &listRecorder, files, errors);
    }
    {
        TextKeeper keeper(bytes, reading.copies);
        IniDocumentReader reader(kConfigurationFile, files);
        RecordDocumentLines(reader, reading, keeper);
        reading.hasBom = reader.hasBom;
    }
    if (reading.hasBom) {
        reading.namesWithoutBom = ReadListNames(bytes.substr(kByteOrderMark.size())).size();
    }
    // Only a value of exactly "0" turns the module off.
    const DocLineSeen* switchLine = SwitchLine(reading.docLines);
    reading.verdict.enabled = switchLine == nullptr || switchLine->value != "0";
    reading.utf16 = GuessUtf16(bytes);
    return reading;
}

std::vector<std::string> ReadListNames(std::string_view bytes) {
    BytesAsConfiguration files(bytes);
    NoErrorOutput errors;
    return ReadListValue(kConfigurationFile, kListSection, kListKey, nullptr, files, errors);
}

}  // namespace ostrelle::tool
