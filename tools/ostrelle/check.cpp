#include "check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "config/configuration.h"
#include "config/ini_document.h"
#include "config/list_reader.h"
#include "platform/memory_file_system.h"
#include "text.h"
#include "workspace.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr char kSection[] = "Weapons";
constexpr char kKey[] = "List";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNamesShown = 5;

// One line as the weapon list reader saw it.
struct ListLineSeen {
    std::size_t number = 0;
    std::string raw;
    ListLineClass lineClass = ListLineClass::Blank;
    std::string text;
    ListState state = ListState::Outside;
    ListStep step;
};

struct ListRun {
    std::vector<std::string> names;
    std::vector<ListLineSeen> lines;

    // The line each name came from, in list order.
    std::vector<std::size_t> NameLines() const {
        std::vector<std::size_t> numbers;
        for (const ListLineSeen& line : lines) {
            if (line.step.action == ListAction::Append && !line.text.empty()) {
                numbers.push_back(line.number);
            }
        }
        return numbers;
    }

    const ListLineSeen* Stop() const {
        for (const ListLineSeen& line : lines) {
            if (line.step.action == ListAction::Stop) {
                return &line;
            }
        }
        return nullptr;
    }

    const ListLineSeen* Line(std::size_t number) const {
        for (const ListLineSeen& line : lines) {
            if (line.number == number) {
                return &line;
            }
        }
        return nullptr;
    }
};

class ListRecorder final : public ListObserver {
  public:
    explicit ListRecorder(std::vector<ListLineSeen>& lines) : lines_(lines) {}
    void OnLine(const ListScanEvent& event) override {
        lines_.push_back({event.lineNumber, std::string(event.rawLine), event.line.lineClass,
                          std::string(event.line.text), event.state, event.step});
    }

  private:
    std::vector<ListLineSeen>& lines_;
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

class DocRecorder final : public IniLineObserver {
  public:
    void OnLine(std::size_t number, std::string_view line, LineKind kind,
                const ParsedLine& parts) override {
        if (kind == LineKind::Section) {
            inSection_ = true;
            section_ = NormalizeName(parts.name);
            sectionWritten_ = parts.name;
        }
        lines.push_back({number, std::string(line), kind, parts.name, parts.value, inSection_,
                         section_, sectionWritten_});
    }

    std::vector<DocLineSeen> lines;

  private:
    bool inSection_ = false;
    std::string section_;
    std::string sectionWritten_;
};

ListRun ScanList(FileSystem& files) {
    ListRun run;
    ListRecorder recorder(run.lines);
    run.names = ReadListValue(kConfigurationFile, kSection, kKey, &recorder, files);
    return run;
}

std::string WhyUnreadable(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) {
        return "no such file";
    }
    if (fs::is_directory(status)) {
        return "it is a folder";
    }
    if (!fs::is_regular_file(status)) {
        return "it is not a regular file";
    }
    return "it cannot be opened for reading";
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// Everything the checks look at.
struct Inputs {
    std::string bytes;
    ListRun list;
    std::vector<DocLineSeen> doc;
    bool hasBom = false;

    // How the list reader reads a variant of the file.
    ListRun ScanVariant(std::string_view variant) const {
        MemoryFileSystem files;
        files.Put(kConfigurationFile, std::string(variant));
        return ScanList(files);
    }
};

// The file with the given lines emptied; line numbers stay as they were.
std::string BlankLines(std::string_view bytes, const std::set<std::size_t>& numbers) {
    std::string out;
    std::size_t number = 1;
    for (const char c : bytes) {
        if (c == '\n') {
            ++number;
        } else if (numbers.contains(number)) {
            continue;
        }
        out += c;
    }
    return out;
}

std::string NamesWithLines(const std::vector<std::string>& names,
                           const std::vector<std::size_t>& lines, std::size_t from) {
    std::string text;
    const std::size_t shown = std::min(names.size(), from + kNamesShown);
    for (std::size_t i = from; i < shown; ++i) {
        text += (i == from ? "" : ", ") + DisplayName(names[i]);
        if (i < lines.size()) {
            text += " (line " + std::to_string(lines[i]) + ")";
        }
    }
    if (names.size() > shown) {
        text += " and " + std::to_string(names.size() - shown) + " more";
    }
    return text;
}

class Checks {
  public:
    explicit Checks(const Inputs& in) : in_(in) {}

    std::vector<Finding> Run(const std::vector<ListedWeapon>& weapons, bool enabled,
                             const DocLineSeen* switchLine) {
        ByteOrderMark();
        Headers();
        Keys();
        ListWithoutEquals();
        EndedEarly();
        BlankAfterEquals();
        Names(weapons);
        Duplicates(weapons);
        MisplacedSwitch();
        SwitchValue(switchLine);
        EmptyList(weapons, enabled);
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(findings_);
    }

  private:
    void Warn(std::size_t line, const char* code, std::string message, std::string fix) {
        findings_.push_back({line, Severity::Warning, code, std::move(message), std::move(fix)});
    }
    void Note(std::size_t line, const char* code, std::string message, std::string fix) {
        findings_.push_back({line, Severity::Note, code, std::move(message), std::move(fix)});
    }

    bool InWeaponsSection(const DocLineSeen& line) const {
        return line.inSection && line.section == "weapons";
    }

    // The list reader does not skip a byte order mark, so a header on the
    // first line is not one to it; the document reader skips the mark.
    void ByteOrderMark() {
        if (!in_.hasBom) {
            return;
        }
        const ListRun without =
            in_.ScanVariant(std::string_view(in_.bytes).substr(kByteOrderMark.size()));
        if (without.names.size() <= in_.list.names.size()) {
            return;
        }
        Warn(1, "bom-hides-header",
             "the file starts with a byte order mark (UTF-8 BOM), which the weapon list reader "
             "does not skip: it does not see the header on line 1, so it misses " +
                 Plural(without.names.size() - in_.list.names.size(), "name", "names"),
             "save the file as UTF-8 without a byte order mark (in Notepad: Save as, encoding "
             "\"UTF-8\", not \"UTF-8 with BOM\"), or start the file with a comment line");
    }

    // Headers that name the weapons section for the document reader (any
    // case, any blanks) but not for the list reader. The document reader's
    // line has no byte order mark, which is the mark's own finding.
    void Headers() {
        for (const DocLineSeen& line : in_.doc) {
            if (line.kind != LineKind::Section || line.section != "weapons") {
                continue;
            }
            const ListLine seen = ClassifyListLine(line.text, kSection, kKey);
            if (seen.lineClass == ListLineClass::SectionHeader) {
                continue;
            }
            const std::string_view written = TrimListLine(line.text);
            if (seen.lineClass != ListLineClass::OtherHeader) {
                Warn(line.number, "header-remark",
                     Quoted(written) +
                         " has text after its closing bracket, so the weapon list "
                         "reader does not take it for a header",
                     "put [Weapons] alone on its line and any remark on a line of its own");
                continue;
            }
            const std::string_view inner = seen.text.substr(1, seen.text.size() - 2);
            std::string how;
            if (TrimListLine(inner) != kSection) {
                how = "differs from [Weapons] in case";
            }
            if (TrimListLine(inner) != inner) {
                how += std::string(how.empty() ? "" : " and ") + "has blanks inside its brackets";
            }
            Warn(line.number, "section-spelling",
                 "the header " + Quoted(written) + " " + how +
                     ": the weapon list reader matches the section name exactly, so it finds no "
                     "weapon list in this section",
                 "write the header as [Weapons]");
        }
    }

    void Keys() {
        for (const DocLineSeen& line : in_.doc) {
            if (line.kind != LineKind::KeyValue || !InWeaponsSection(line) ||
                NormalizeName(line.name) != "list") {
                continue;
            }
            const ListLine seen = ClassifyListLine(line.text, kSection, kKey);
            if (seen.lineClass != ListLineClass::OtherAssignment) {
                continue;
            }
            Warn(line.number, "key-spelling",
                 "the key " + Quoted(line.name) +
                     " differs from List in case: the weapon list reader matches the key "
                     "exactly, so this line does not start the list",
                 "write the key as List=");
        }
    }

    void ListWithoutEquals() {
        for (const DocLineSeen& line : in_.doc) {
            if (line.kind != LineKind::Unrecognised || !InWeaponsSection(line)) {
                continue;
            }
            const std::string_view text = TrimListLine(line.text);
            if (Lower(std::string(text.substr(0, text.find_first_of(" \t:")))) != "list") {
                continue;
            }
            const ListLineSeen* seen = in_.list.Line(line.number);
            if (seen != nullptr && seen->state == ListState::Collecting) {
                continue;
            }
            Warn(line.number, "list-without-equals",
                 Quoted(text) +
                     " has no \"=\", so it does not start the list and the names after it are "
                     "not read",
                 "write List= (with the equals sign), then one weapon name per line");
        }
    }

    // Each line that ends the list early is found by reading the file again
    // without it: the names that appear then are the ones it cut off.
    void EndedEarly() {
        std::set<std::size_t> blanked;
        ListRun current = in_.list;
        while (const ListLineSeen* stop = current.Stop()) {
            const ListLineSeen stopLine = *stop;
            if (!blanked.insert(stopLine.number).second) {
                return;
            }
            ListRun next = in_.ScanVariant(BlankLines(in_.bytes, blanked));
            if (next.names.size() > current.names.size()) {
                ReportEndedEarly(stopLine, next, current.names.size());
            }
            current = std::move(next);
        }
    }

    void ReportEndedEarly(const ListLineSeen& stop, const ListRun& fuller, std::size_t from) {
        const std::string written = Quoted(TrimListLine(stop.raw));
        const std::string cut = NamesWithLines(fuller.names, fuller.NameLines(), from);
        const std::string count = Plural(fuller.names.size() - from, "name", "names");
        std::string why = "a line holding \"=\" ends the list";
        std::string fix = "move " + written +
                          " out of the list (above List= or into another "
                          "section), or remove its \"=\"";
        if (stop.lineClass == ListLineClass::KeyAssignment) {
            why = "a second List= line ends the list";
            fix = "keep a single List= line and put every name on a line of its own under it";
        } else if (stop.lineClass == ListLineClass::OpenBracket) {
            why = "a line starting with \"[\" that is not a whole header ends the list";
            fix = "close the bracket, or put the remark after a header on a line of its own";
        }
        Warn(stop.number, "list-ended-early",
             written + " ends the weapon list early (" + why + "), so the reader misses " + count +
                 " after it: " + cut,
             fix);
    }

    void BlankAfterEquals() {
        for (const ListLineSeen& line : in_.list.lines) {
            if (line.lineClass != ListLineClass::KeyAssignment ||
                line.step.action != ListAction::Append || line.text.empty() ||
                (line.text.front() != ' ' && line.text.front() != '\t')) {
                continue;
            }
            Warn(line.number, "blank-after-equals",
                 "the blank after List= becomes part of the first name, " + Quoted(line.text) +
                     ", which then matches no weapon",
                 "remove the blank after \"=\", or put the first name on a line of its own");
        }
    }

    void Names(const std::vector<ListedWeapon>& weapons) {
        for (const ListedWeapon& weapon : weapons) {
            const std::string& name = weapon.name;
            if (name.front() == ' ' || name.front() == '\t') {
                continue;
            }
            if (name.find(';') != std::string::npos) {
                Warn(weapon.line, "remark-in-name",
                     "the remark stays part of the name " + Quoted(name) +
                         ", which then matches no weapon: only whole lines are comments",
                     "put the remark on a line of its own, starting with ;");
            } else if (name.find_first_of(", \t") != std::string::npos) {
                Warn(weapon.line, "several-names",
                     "the whole line " + Quoted(name) +
                         " is read as one name, which matches no "
                         "weapon",
                     "put each name on a line of its own");
            } else if (!IsUsualForm(name)) {
                NoteForm(weapon);
            }
        }
    }

    static bool IsUsualForm(std::string_view name) {
        constexpr std::string_view prefix = "WEAPON_";
        return name.size() > prefix.size() && name.starts_with(prefix) &&
               name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
                   std::string_view::npos;
    }

    void NoteForm(const ListedWeapon& weapon) {
        const std::string upper = Upper(weapon.name);
        if (IsUsualForm(upper)) {
            Note(weapon.line, "name-case",
                 Quoted(weapon.name) +
                     " is not in upper case; it still works, as the game's name hash ignores case",
                 "write " + upper + " to match the game's own spelling");
            return;
        }
        Note(weapon.line, "name-form",
             Quoted(weapon.name) +
                 " is not of the game's usual form WEAPON_...; a name the game does not know is "
                 "never matched",
             "check the spelling against the game's weapon names, such as "
             "WEAPON_REPEATER_CARBINE");
    }

    // The game's name hash ignores case, so names that differ only in case
    // name the same weapon.
    void Duplicates(const std::vector<ListedWeapon>& weapons) {
        std::map<std::string, const ListedWeapon*> first;
        for (const ListedWeapon& weapon : weapons) {
            const auto [earlier, inserted] = first.try_emplace(Upper(weapon.name), &weapon);
            if (inserted) {
                continue;
            }
            Warn(weapon.line, "duplicate-name",
                 DisplayName(weapon.name) + " is listed again (first on line " +
                     std::to_string(earlier->second->line) + ")",
                 "remove this line");
        }
    }

    void MisplacedSwitch() {
        for (const DocLineSeen& line : in_.doc) {
            if (line.kind != LineKind::KeyValue || NormalizeName(line.name) != "enabled" ||
                (line.inSection && line.section == "general")) {
                continue;
            }
            const std::string where = line.inSection
                                          ? "under [" + Printable(line.sectionWritten) + "]"
                                          : "before any section header";
            Warn(line.number, "switch-misplaced",
                 Quoted(TrimListLine(line.text)) + " stands " + where +
                     "; the module reads the switch only under [General], so this line is "
                     "ignored",
                 "move it under the [General] header");
        }
    }

    static bool LooksLikeOff(std::string_view value) {
        const std::string word = Lower(std::string(value.substr(0, value.find_first_of(" \t;"))));
        const bool zeros = !word.empty() && word.find_first_not_of('0') == std::string::npos;
        return zeros || word == "false" || word == "off" || word == "no" || word == "disabled";
    }

    void SwitchValue(const DocLineSeen* line) {
        if (line == nullptr || line->value == "0" || !LooksLikeOff(line->value)) {
            return;
        }
        Warn(line->number, "switch-not-zero",
             Quoted(TrimListLine(line->text)) +
                 " leaves the module enabled: only the value 0 alone turns it off, and a remark "
                 "after the value counts as part of it",
             "write ENABLED=0 and put any remark on a line of its own, starting with ;");
    }

    void EmptyList(const std::vector<ListedWeapon>& weapons, bool enabled) {
        const bool warned = std::any_of(findings_.begin(), findings_.end(), [](const Finding& f) {
            return f.severity == Severity::Warning;
        });
        if (!weapons.empty() || !enabled || warned) {
            return;
        }
        Warn(0, "empty-list", "the weapon list is empty, so the module acts on no weapon",
             "add a [Weapons] section with a line List= and one weapon name on each line after it");
    }

    const Inputs& in_;
    std::vector<Finding> findings_;
};

// The last ENABLED line under [General] is the one whose value counts.
const DocLineSeen* SwitchLine(const std::vector<DocLineSeen>& doc) {
    const DocLineSeen* found = nullptr;
    for (const DocLineSeen& line : doc) {
        if (line.kind == LineKind::KeyValue && line.inSection && line.section == "general" &&
            NormalizeName(line.name) == "enabled") {
            found = &line;
        }
    }
    return found;
}

std::vector<ListedWeapon> Weapons(const Configuration& verdict, const ListRun& list) {
    const std::vector<std::size_t> lines = list.NameLines();
    std::vector<ListedWeapon> weapons;
    for (std::size_t i = 0; i < verdict.weaponNames.size(); ++i) {
        weapons.push_back({verdict.weaponNames[i], i < lines.size() ? lines[i] : 0});
    }
    return weapons;
}

}  // namespace

int CheckReport::Count(Severity severity) const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.severity == severity;
    }));
}

int CheckReport::ExitStatus() const {
    return Count(Severity::Warning) > 0 ? 1 : 0;
}

CheckReport CheckConfiguration(const fs::path& file) {
    std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        throw CheckError("cannot read " + file.string() + ": " + WhyUnreadable(file));
    }
    // The file is read once; the module's readers and loader then run on
    // those bytes in memory, apart from the module's own state.
    MemoryFileSystem files;
    files.Put(kConfigurationFile, *bytes);
    Inputs in;
    in.bytes = std::move(*bytes);
    in.list = ScanList(files);
    DocRecorder doc;
    {
        IniDocument document;
        IniDocumentReader reader(kConfigurationFile, files);
        reader.ReadInto(document, &doc);
        in.hasBom = reader.hasBom;
    }
    in.doc = std::move(doc.lines);

    const Configuration verdict = ReadConfiguration(files);
    CheckReport report;
    report.file = file.string();
    report.enabled = verdict.enabled;
    const DocLineSeen* switchLine = SwitchLine(in.doc);
    if (switchLine != nullptr) {
        report.switchLine = switchLine->number;
        report.switchText = std::string(TrimListLine(switchLine->text));
    }
    report.weapons = Weapons(verdict, in.list);
    report.findings = Checks(in).Run(report.weapons, report.enabled, switchLine);
    return report;
}

}  // namespace ostrelle::tool
