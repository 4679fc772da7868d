#include "ostrelle/fix/fix.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>
#include <utility>

#include "ostrelle/check/check_reading.h"
#include "ostrelle/check/checks.h"
#include "ostrelle/check/encoding.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line's texts are views: into the bytes being fixed, or into the texts
// the fixes wrote, which live as long as the fixing. A line that no fix
// touches then costs no copy of its bytes, however often it is carried over.
struct TextLine {
    std::string_view content;  // without its line end
    std::string_view ending;   // "\r\n", "\n", or none on a last line
    std::size_t origin = 0;
};

// A file as lines that join back into the same bytes.
struct TextFile {
    bool byteOrderMark = false;
    std::vector<TextLine> lines;
    bool finalLineEnd = false;
    std::string_view usualEnding;  // for a new line with no line end of its own
};

TextFile Split(std::string_view bytes) {
    TextFile file;
    if (bytes.starts_with(kByteOrderMark)) {
        file.byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    file.lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    while (!bytes.empty()) {
        TextLine line;
        line.origin = file.lines.size() + 1;
        const std::size_t lineFeed = bytes.find('\n');
        line.content = bytes.substr(0, lineFeed);
        bytes.remove_prefix(lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1);
        if (lineFeed != std::string_view::npos) {
            line.ending = "\n";
            if (line.content.ends_with('\r')) {
                line.content.remove_suffix(1);
                line.ending = "\r\n";
            }
        }
        if (file.usualEnding.empty()) {
            file.usualEnding = line.ending;
        }
        file.lines.push_back(std::move(line));
    }
    file.finalLineEnd = !file.lines.empty() && !file.lines.back().ending.empty();
    if (file.usualEnding.empty()) {
        file.usualEnding = "\r\n";  // the file had none; the module's players use Windows
    }
    return file;
}

// A line that has come to stand last loses its line end when the file had
// none at its end; a line that no longer stands last gains one.
std::string Join(const TextFile& file) {
    std::size_t size = kByteOrderMark.size();
    for (const TextLine& line : file.lines) {
        size += line.content.size() + std::max(line.ending.size(), file.usualEnding.size());
    }
    std::string bytes;
    bytes.reserve(size);
    bytes += file.byteOrderMark ? kByteOrderMark : "";
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const TextLine& line = file.lines[i];
        bytes += line.content;
        if (i + 1 < file.lines.size() || file.finalLineEnd) {
            bytes += line.ending.empty() ? file.usualEnding : line.ending;
        }
    }
    return bytes;
}

// The origin of each line of Join(file) as split at LF: a last line without
// content or line end makes no line.
std::vector<std::size_t> LineOrigins(const TextFile& file) {
    std::vector<std::size_t> origins;
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const bool ended = i + 1 < file.lines.size() || file.finalLineEnd;
        if (ended || !file.lines[i].content.empty() || (i == 0 && file.byteOrderMark)) {
            origins.push_back(file.lines[i].origin);
        }
    }
    return origins;
}

struct LineEdit {
    std::size_t line = 0;        // in the round's file, from 1
    std::vector<TextLine> with;  // what stands in its place; nothing removes it
};

struct Fix {
    std::vector<LineEdit> edits;
    bool dropByteOrderMark = false;
    MadeFix made;  // its line and code are filled in by the round
};

// What one round of fixes works from: the file as it stands and what the
// check found in it, with the lookups the fixers make indexed once, so that a
// round stays linear in the file however many slips it holds.
struct Round {
    Round(const TextFile& file, const ConfigurationReading& reading, const CheckInput& input,
          const std::vector<Finding>& findings, std::deque<std::string>& texts);

    const TextFile& file;
    const ConfigurationReading& reading;
    const CheckInput& input;
    const std::vector<Finding>& findings;
    std::unordered_map<std::size_t, std::size_t> weaponOnLine;  // line -> index in input.weapons
    std::vector<std::size_t> firstOfName;  // for each weapon, the first of the same name
    std::set<std::pair<std::size_t, FindingCode>> found;  // line and code
    std::size_t straySwitches = 0;
    std::deque<std::string>* texts;  // where the fixes' new lines are kept

    // A new line in the place of from, with from's line end.
    TextLine Derived(const TextLine& from, std::string_view content) const {
        return {texts->emplace_back(content), from.ending, from.origin};
    }

    const TextLine* Line(std::size_t number) const {
        return number >= 1 && number <= file.lines.size() ? &file.lines[number - 1] : nullptr;
    }
    bool Found(std::size_t line, FindingCode code) const { return found.contains({line, code}); }
};

bool IsListBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

std::string_view Indent(std::string_view content) {
    std::size_t length = 0;
    while (length < content.size() && IsListBlank(content[length])) {
        ++length;
    }
    return content.substr(0, length);
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsListBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// The game's name hash ignores case, so names that differ only in case are
// the same weapon.
Round::Round(const TextFile& file, const ConfigurationReading& reading, const CheckInput& input,
             const std::vector<Finding>& findings, std::deque<std::string>& texts)
    : file(file), reading(reading), input(input), findings(findings), texts(&texts) {
    std::unordered_map<std::string, std::size_t> firstByName;
    for (std::size_t i = 0; i < input.weapons.size(); ++i) {
        const ListedWeapon& weapon = input.weapons[i];
        weaponOnLine.try_emplace(weapon.line, i);
        firstOfName.push_back(firstByName.try_emplace(Upper(weapon.name), i).first->second);
    }
    for (const Finding& finding : findings) {
        found.emplace(finding.line, finding.code);
        straySwitches += finding.code == FindingCode::SwitchMisplaced ? 1 : 0;
    }
}

Fix Rewrite(const Round& round, std::size_t number, const TextLine& line, std::string_view content,
            std::string change) {
    return {{{number, {round.Derived(line, content)}}}, false, {0, {}, std::move(change)}};
}

// The remark goes above the line it followed, as a comment line of its own
// with the line's indent; keep is what stays of the line.
Fix MoveRemarkAbove(const Round& round, std::size_t number, const TextLine& line,
                    std::string_view remark, std::string_view keep) {
    const std::string indent(Indent(line.content));
    return {
        {{number, {round.Derived(line, indent + std::string(remark)), round.Derived(line, keep)}}},
        false,
        {0,
         {},
         "moved the remark " + Quoted(remark) + " to a line of its own above " +
             Printable(TrimListLine(keep))}};
}

std::optional<Fix> DropByteOrderMark(const Finding&, const Round& round) {
    if (!round.file.byteOrderMark) {
        return std::nullopt;
    }
    return Fix{{},
               true,
               {0,
                {},
                "removed the byte order mark (UTF-8 BOM) that hid [Weapons] from the weapon "
                "list reader"}};
}

// Saving without a mark drops every one; the rest must be UTF-8 for an
// editor to still read the file as such without the mark.
std::optional<Fix> DropByteOrderMarks(const Finding&, const Round& round) {
    const TextLine* first = round.Line(1);
    if (first == nullptr || !round.file.byteOrderMark ||
        !std::string_view(first->content).starts_with(kByteOrderMark) ||
        !std::all_of(round.file.lines.begin(), round.file.lines.end(),
                     [](const TextLine& line) { return IsUtf8(line.content); })) {
        return std::nullopt;
    }
    std::string_view content = first->content;
    while (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    Fix fix = Rewrite(round, 1, *first, content,
                      "removed the byte order marks (UTF-8 BOM) that hid " +
                          Printable(TrimListLine(content)) + " on line 1 from the module");
    fix.dropByteOrderMark = true;
    return fix;
}

std::optional<Fix> SpellHeader(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr) {
        return std::nullopt;
    }
    const std::string_view header = TrimListLine(line->content);
    if (!header.starts_with('[') || !header.ends_with(']')) {
        return std::nullopt;
    }
    return Rewrite(round, finding.line, *line, std::string(Indent(line->content)) + "[Weapons]",
                   Printable(header) + " -> [Weapons]");
}

// Only a remark that starts with ";" is clearly one; other text after the
// bracket stays for the player to place.
std::optional<Fix> MoveHeaderRemark(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr) {
        return std::nullopt;
    }
    const std::string_view text = TrimListLine(line->content);
    const std::size_t semicolon = text.find(';');
    if (!text.starts_with('[') || semicolon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view header = TrimEnd(text.substr(0, semicolon));
    if (!header.ends_with(']')) {
        return std::nullopt;
    }
    const std::size_t end = Indent(line->content).size() + header.size();
    return MoveRemarkAbove(round, finding.line, *line, text.substr(semicolon),
                           std::string_view(line->content).substr(0, end));
}

std::optional<Fix> SpellKey(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const std::size_t equals = line == nullptr ? std::string::npos : line->content.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    return Rewrite(round, finding.line, *line,
                   std::string(Indent(content)) + "List=" + std::string(content.substr(equals + 1)),
                   Printable(TrimListLine(content.substr(0, equals + 1))) + " -> List=");
}

// The key alone, perhaps with a colon: anything more after it is not clearly
// the first name.
std::optional<Fix> AddEquals(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr) {
        return std::nullopt;
    }
    const std::string_view text = TrimListLine(line->content);
    std::string_view word = text;
    if (word.ends_with(':')) {
        word = TrimEnd(word.substr(0, word.size() - 1));
    }
    if (Upper(word) != "LIST") {
        return std::nullopt;
    }
    return Rewrite(round, finding.line, *line,
                   std::string(Indent(line->content)) + "List=", Printable(text) + " -> List=");
}

std::optional<Fix> RemoveBlankAfterEquals(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const std::size_t equals = line == nullptr ? std::string::npos : line->content.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    const std::string_view name = TrimListLine(content.substr(equals + 1));
    if (name.empty()) {
        return std::nullopt;
    }
    return Fix{
        {{finding.line,
          {round.Derived(*line, content.substr(0, equals + 1)),
           round.Derived(*line, std::string(Indent(content)) + std::string(name))}}},
        false,
        {0,
         {},
         "removed the blank after List= and put " + DisplayName(name) + " on a line of its own"}};
}

// The name is the value of a List= line, or a whole line of the list.
std::optional<Fix> MoveNameRemark(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const ListLineSeen* seen = round.reading.ListLine(finding.line);
    if (line == nullptr || seen == nullptr) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    std::size_t start = Indent(content).size();
    if (seen->lineClass == ListLineClass::KeyAssignment) {
        start = content.find('=') + 1;
    } else if (seen->lineClass != ListLineClass::Text) {
        return std::nullopt;
    }
    const std::string_view name = TrimEnd(content.substr(start));
    const std::size_t semicolon = name.find(';');
    if (semicolon == std::string_view::npos) {
        return std::nullopt;
    }
    return MoveRemarkAbove(round, finding.line, *line, name.substr(semicolon),
                           TrimEnd(content.substr(0, start + semicolon)));
}

// Only a remark after a value the check reads as meant to be 0: what stands
// before the ";" is the value.
std::optional<Fix> MoveSwitchRemark(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const std::size_t equals = line == nullptr ? std::string::npos : line->content.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    const std::size_t semicolon = content.find(';', equals + 1);
    if (semicolon == std::string_view::npos ||
        TrimListLine(content.substr(equals + 1, semicolon - equals - 1)).empty()) {
        return std::nullopt;
    }
    return MoveRemarkAbove(round, finding.line, *line, TrimEnd(content.substr(semicolon)),
                           TrimEnd(content.substr(0, semicolon)));
}

// Only when the move is the one reading: [General] has no switch of its own,
// this is the only stray one, it does not stand inside the list cutting
// names off, where the player may have meant the names after it or not, and
// no second byte order mark hides line 1, which may be [General] itself.
std::optional<Fix> MoveSwitch(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr || round.input.switchLine != nullptr || round.straySwitches != 1 ||
        round.Found(finding.line, FindingCode::ListEndedEarly) ||
        round.Found(1, FindingCode::DoubleBom)) {
        return std::nullopt;
    }
    const DocLineSeen* general = nullptr;
    const DocLineSeen* firstHeader = nullptr;
    for (const DocLineSeen& doc : round.reading.docLines) {
        if (doc.kind != LineKind::Section) {
            continue;
        }
        firstHeader = firstHeader != nullptr ? firstHeader : &doc;
        if (doc.In("general")) {
            general = &doc;
            break;
        }
    }
    const std::string written = Quoted(TrimListLine(line->content));
    Fix fix{{{finding.line, {}}}, false, {0, {}, "moved " + written + " under [General]"}};
    const TextLine header = round.Derived(*line, "[General]");
    const TextLine* generalLine = general == nullptr ? nullptr : round.Line(general->number);
    const TextLine* firstLine = firstHeader == nullptr ? nullptr : round.Line(firstHeader->number);
    if (generalLine != nullptr) {
        fix.edits.push_back({general->number, {*generalLine, *line}});
    } else if (firstLine != nullptr) {
        fix.edits.push_back({firstHeader->number, {header, *line, *firstLine}});
        fix.made.change = "moved " + written + " under a new [General] header above " +
                          Printable(TrimListLine(firstLine->content));
    } else {
        fix.edits = {{finding.line, {header, *line}}};
        fix.made.change = "put a new [General] header above " + written;
    }
    return fix;
}

std::optional<Fix> RemoveDuplicate(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const ListLineSeen* seen = round.reading.ListLine(finding.line);
    const auto again = round.weaponOnLine.find(finding.line);
    if (line == nullptr || seen == nullptr || again == round.weaponOnLine.end()) {
        return std::nullopt;
    }
    const std::size_t first = round.firstOfName[again->second];
    const TextLine* firstLine =
        first == again->second ? nullptr : round.Line(round.input.weapons[first].line);
    if (firstLine == nullptr) {
        return std::nullopt;
    }
    Fix fix{{{finding.line, {}}},
            false,
            {0,
             {},
             "removed " + DisplayName(round.input.weapons[again->second].name) +
                 ", listed before on line " + std::to_string(firstLine->origin)}};
    if (seen->lineClass == ListLineClass::KeyAssignment) {
        const std::string_view content = line->content;
        fix.edits[0].with = {round.Derived(*line, content.substr(0, content.find('=') + 1))};
    } else if (seen->lineClass != ListLineClass::Text) {
        return std::nullopt;
    }
    return fix;
}

using Fixer = std::optional<Fix> (*)(const Finding& finding, const Round& round);

struct FixerFor {
    FindingCode code;
    Fixer fix;
};

// The findings with one clear fix. Every other finding, a line holding "="
// inside the list or a weapon name the game may not know among them, stays
// for the player.
constexpr FixerFor kFixers[] = {
    {FindingCode::BomHidesHeader, DropByteOrderMark},
    {FindingCode::DoubleBom, DropByteOrderMarks},
    {FindingCode::SectionSpelling, SpellHeader},
    {FindingCode::HeaderRemark, MoveHeaderRemark},
    {FindingCode::KeySpelling, SpellKey},
    {FindingCode::ListWithoutEquals, AddEquals},
    {FindingCode::BlankAfterEquals, RemoveBlankAfterEquals},
    {FindingCode::RemarkInName, MoveNameRemark},
    {FindingCode::SwitchNotZero, MoveSwitchRemark},
    {FindingCode::SwitchMisplaced, MoveSwitch},
    {FindingCode::DuplicateName, RemoveDuplicate},
};

Fixer FixerOf(FindingCode code) {
    for (const FixerFor& fixer : kFixers) {
        if (code == fixer.code) {
            return fixer.fix;
        }
    }
    return nullptr;
}

// A CR that ends no line, or a Ctrl-Z, reads differently to each reader: the
// line is not clearly any one thing.
bool Untouchable(const TextLine& line) {
    return line.content.find_first_of("\r\x1A") != std::string::npos;
}

TextFile Apply(const TextFile& file, const std::vector<const Fix*>& fixes) {
    std::vector<const LineEdit*> edits;
    TextFile next = file;
    next.lines.clear();
    for (const Fix* fix : fixes) {
        next.byteOrderMark = next.byteOrderMark && !fix->dropByteOrderMark;
        for (const LineEdit& edit : fix->edits) {
            edits.push_back(&edit);
        }
    }
    // No two fixes of a round touch the same line.
    std::sort(edits.begin(), edits.end(),
              [](const LineEdit* a, const LineEdit* b) { return a->line < b->line; });
    auto edit = edits.begin();
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        if (edit == edits.end() || (*edit)->line != i + 1) {
            next.lines.push_back(file.lines[i]);
        } else {
            next.lines.insert(next.lines.end(), (*edit)->with.begin(), (*edit)->with.end());
            ++edit;
        }
    }
    return next;
}

// The names as the player meant them: without a remark after them, blanks
// around them, or letter case, which the game's name hash ignores.
std::set<std::string> MeantNames(const std::vector<std::string>& names) {
    std::set<std::string> meant;
    for (const std::string& name : names) {
        meant.insert(Upper(TrimListLine(std::string_view(name).substr(0, name.find(';')))));
    }
    return meant;
}

// A fix is no clear one, and stays for the player, when the file it makes
// loses a name the module read (a header or key made right can start a list
// that a line holding "=" then ends before names further down) or can no
// longer be fixed (a first line moved away can leave bytes at the start that
// read as a UTF-16 byte order mark).
bool Spoils(const TextFile& file, const std::vector<const Fix*>& fixes,
            const std::set<std::string>& before) {
    const std::string bytes = Join(Apply(file, fixes));
    if (WhyNotFixable(bytes)) {
        return true;
    }
    const std::set<std::string> after = MeantNames(ReadListNames(bytes));
    return !std::includes(after.begin(), after.end(), before.begin(), before.end());
}

// The fixes of one round, by line. Two fixes never touch the same line in
// one round: the later waits for the next, which sees the first made.
std::vector<Fix> ProposeFixes(const Round& round) {
    std::vector<Fix> proposed;
    std::set<std::size_t> touched;
    for (const Finding& finding : round.findings) {
        const Fixer fixer = FixerOf(finding.code);
        std::optional<Fix> fix = fixer == nullptr ? std::nullopt : fixer(finding, round);
        if (!fix || std::any_of(fix->edits.begin(), fix->edits.end(), [&](const LineEdit& edit) {
                const TextLine* line = round.Line(edit.line);
                return line == nullptr || Untouchable(*line) || touched.contains(edit.line);
            })) {
            continue;
        }
        for (const LineEdit& edit : fix->edits) {
            touched.insert(edit.line);
        }
        const TextLine* line = round.Line(finding.line);
        fix->made.line = line == nullptr ? finding.line : line->origin;
        fix->made.code = finding.code;
        proposed.push_back(std::move(*fix));
    }
    return proposed;
}

// Adds to chosen the fixes of proposed[first, last) that spoil nothing with
// those chosen before them: the whole run when it spoils nothing, else each
// half in turn. A few fixes that spoil among many then cost a few readings of
// the file each, where trying the fixes one by one would read it once per fix.
void ChooseFrom(const TextFile& file, const std::vector<Fix>& proposed, std::size_t first,
                std::size_t last, const std::set<std::string>& before,
                std::vector<const Fix*>& chosen) {
    if (first == last) {
        return;
    }
    const std::size_t kept = chosen.size();
    for (std::size_t i = first; i < last; ++i) {
        chosen.push_back(&proposed[i]);
    }
    if (!Spoils(file, chosen, before)) {
        return;
    }
    chosen.resize(kept);
    if (last - first > 1) {
        const std::size_t middle = first + (last - first) / 2;
        ChooseFrom(file, proposed, first, middle, before, chosen);
        ChooseFrom(file, proposed, middle, last, before, chosen);
    }
}

// All of them when together they spoil nothing, as nearly always; else those
// that, taken in order, spoil nothing with those taken before.
std::vector<Fix> ChooseFixes(const TextFile& file, std::vector<Fix> proposed,
                             const std::set<std::string>& before) {
    std::vector<const Fix*> chosen;
    ChooseFrom(file, proposed, 0, proposed.size(), before, chosen);
    std::vector<Fix> fixes;
    for (const Fix* fix : chosen) {
        fixes.push_back(std::move(proposed[static_cast<std::size_t>(fix - proposed.data())]));
    }
    return fixes;
}

// The fixes of one round on the file, whose bytes are text. The check's
// reading of the file is let go before the fixes are weighed, each weighing
// making the text of a candidate file.
std::vector<Fix> FixesOfRound(const TextFile& file, std::string_view text,
                              std::deque<std::string>& texts) {
    std::vector<Fix> proposed;
    std::set<std::string> before;
    {
        const ConfigurationReading reading = ReadConfigurationBytes(text);
        const CheckInput input(reading);
        const std::vector<Finding> findings = RunChecks(input);
        proposed = ProposeFixes({file, reading, input, findings, texts});
        before = MeantNames(reading.verdict.weaponNames);
    }
    return ChooseFixes(file, std::move(proposed), before);
}

}  // namespace

std::optional<std::string> WhyNotFixable(std::string_view bytes) {
    const Utf16Guess utf16 = GuessUtf16(bytes);
    if (utf16.form != Utf16Form::None) {
        return "it is saved as " + Utf16Name(utf16) +
               ", which --fix does not rewrite; save it as UTF-8 first";
    }
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        const std::string_view before = bytes.substr(0, nul);
        const auto line = std::count(before.begin(), before.end(), '\n') + 1;
        return "it holds NUL bytes (the first on line " + std::to_string(line) +
               "), which the module's two readers read differently, so no fix is clear";
    }
    // Every line is then one line to the module, and a CR inside a line
    // leaves no fix clear.
    if (bytes.find('\r') != std::string_view::npos && bytes.find('\n') == std::string_view::npos) {
        return "its lines end in a carriage return (CR) alone, which the module reads as one "
               "line, so nothing can be fixed until it is saved with Windows line ends (CR LF)";
    }
    return std::nullopt;
}

// The first round reads the bytes as they came: the file split and joined
// again is the same bytes.
FixResult FixBytes(std::string_view bytes) {
    std::deque<std::string> texts;
    TextFile file = Split(bytes);
    FixResult result;
    std::string current;  // the file as the last round left it
    for (int round = 0;; ++round) {
        std::vector<Fix> fixes = FixesOfRound(file, round == 0 ? bytes : current, texts);
        if (fixes.empty() || round == kFixRounds) {
            result.bytes = round == 0 ? std::string(bytes) : std::move(current);
            result.settled = fixes.empty();
            result.origins = LineOrigins(file);
            return result;
        }
        std::vector<const Fix*> made;
        for (const Fix& fix : fixes) {
            made.push_back(&fix);
        }
        file = Apply(file, made);
        current = Join(file);
        for (Fix& fix : fixes) {
            result.made.push_back(std::move(fix.made));
        }
        std::stable_sort(result.made.begin(), result.made.end(),
                         [](const MadeFix& a, const MadeFix& b) { return a.line < b.line; });
    }
}

}  // namespace ostrelle::tool
