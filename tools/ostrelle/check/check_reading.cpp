#include "ostrelle/check/check_reading.h"

#include <algorithm>
#include <array>

#include "config/text_mode_lines.h"

namespace ostrelle::tool {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes opened by the readers as Ostrelle.ini, read in place: a large
// file is not copied for them.
class BytesAsConfiguration final : public FileSystem {
  public:
    explicit BytesAsConfiguration(std::string_view bytes) : bytes_(bytes) {}
    InputFile Open(const std::string& fileName) override {
        return fileName == kConfigurationFile ? InputFile::FromMemory(bytes_) : InputFile();
    }
    void WriteErrorLine(std::string_view) override {}

  private:
    std::string_view bytes_;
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
        const std::string_view trimmed = TrimBlanks(kept);
        const std::array<std::string_view, 3> candidates = {
            trimmed,
            trimmed.starts_with('[') ? TrimBlanks(trimmed.substr(1)) : std::string_view(),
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

    // The document reader's blanks, which include the list reader's.
    static std::string_view TrimBlanks(std::string_view text) {
        const auto blank = [](char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); };
        while (!text.empty() && blank(text.back())) {
            text.remove_suffix(1);
        }
        while (!text.empty() && blank(text.front())) {
            text.remove_prefix(1);
        }
        return text;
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
    void OnLine(const ListScanEvent& event) override {
        lines_.push_back(Seen(event.lineNumber, event.rawLine, event.line, keeper_));
        lines_.back().reached = true;
        lines_.back().state = event.state;
        lines_.back().step = event.step;
    }

    // The classified text is a part of the raw line, which the kept line
    // holds byte for byte.
    static ListLineSeen Seen(std::size_t number, std::string_view raw, const ListLine& line,
                             TextKeeper& keeper) {
        ListLineSeen seen{number, keeper.Line(number, raw), {}, line.lineClass,
                          false,  ListState::Outside,       {}};
        const auto offset = line.text.data() - raw.data();
        if (line.text.empty()) {
            seen.text = {};
        } else if (offset >= 0 &&
                   static_cast<std::size_t>(offset) + line.text.size() <= raw.size()) {
            seen.text = seen.raw.substr(static_cast<std::size_t>(offset), line.text.size());
        } else {
            seen.text = keeper.Copy(line.text);
        }
        return seen;
    }

  private:
    std::vector<ListLineSeen>& lines_;
    TextKeeper& keeper_;
};

// The lines the list reader did not reach, split and classified as it would
// have: the checks ask what a list that went on would have held.
void AddUnreachedLines(std::string_view bytes, std::vector<ListLineSeen>& lines,
                       TextKeeper& keeper) {
    InputFile file = InputFile::FromMemory(bytes);
    TextModeLines split;
    std::string_view line;
    std::size_t number = 0;
    while (NextTextModeLine(file, split, line)) {
        if (++number <= lines.size()) {
            continue;
        }
        const ListLine classified = ClassifyListLine(line, kListSection, kListKey);
        lines.push_back(ListRecorder::Seen(number, line, classified, keeper));
    }
}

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

// The module's switch: the last ENABLED under [General], any case, and only
// a value of exactly "0" turns the module off.
bool Enabled(const std::vector<DocLineSeen>& lines) {
    bool enabled = true;
    for (const DocLineSeen& line : lines) {
        if (line.kind == LineKind::KeyValue && line.In("general") &&
            NormalizeName(std::string(line.name)) == "enabled") {
            enabled = line.value != "0";
        }
    }
    return enabled;
}

}  // namespace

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
            ReadListValue(kConfigurationFile, kListSection, kListKey, &listRecorder, files);
    }
    {
        TextKeeper keeper(bytes, reading.copies);
        AddUnreachedLines(bytes, reading.listLines, keeper);
    }
    {
        TextKeeper keeper(bytes, reading.copies);
        IniDocumentReader reader(kConfigurationFile, files);
        RecordDocumentLines(reader, reading, keeper);
        reading.hasBom = reader.hasBom;
    }
    reading.verdict.enabled = Enabled(reading.docLines);
    reading.utf16 = GuessUtf16(bytes);
    return reading;
}

std::vector<std::string> ReadListNames(std::string_view bytes) {
    BytesAsConfiguration files(bytes);
    return ReadListValue(kConfigurationFile, kListSection, kListKey, nullptr, files);
}

}  // namespace ostrelle::tool
