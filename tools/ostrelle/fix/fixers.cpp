/*
 * Holds the fixers, one for each finding code that has a clear fix, and the Round that each of
 * them works from. A Round is built from the split file, the check's reading, its input and its
 * findings. It indexes weapons by line, the first weapon of each name, and the line-and-code pairs
 * found, so fixers look these up instead of scanning. Each fixer takes one finding and returns a
 * ProposedFix of whole replacement lines, or nullopt when the fix is not clear. New texts go into
 * the round's texts deque through Derived, so the TextLine views into them stay valid. FixerOf
 * maps a code to its fixer.
 */
#include "ostrelle/fix/fixers.h"

#include <algorithm>

#include "config/configuration.h"
#include "config/ini_document.h"
#include "config/list_reader.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {

// The game's name hash ignores case, so names that differ only in case are
// the same weapon.
Round::Round(const TextFile& file, const ConfigurationReading& reading, const CheckInput& input,
             const std::vector<Finding>& findings, std::deque<std::string>& texts)
    : file(file), reading(reading), input(input), findings(findings), texts(&texts) {
    // firstByName keeps the first index of each upper-cased name, and try_emplace leaves an
    // existing entry alone. For weapons Axe, sword, AXE, firstOfName becomes 0, 1, 0.
    std::unordered_map<std::string, std::size_t> firstByName;
    for (std::size_t i = 0; i < input.weapons.size(); ++i) {
        const ListedWeapon& weapon = input.weapons[i];
        // If a line is listed twice, the first weapon on it is kept.
        weaponOnLine.try_emplace(weapon.line, i);
        firstOfName.push_back(firstByName.try_emplace(AsciiUpper(weapon.name), i).first->second);
    }
    for (const Finding& finding : findings) {
        found.emplace(finding.line, finding.code);
        // MoveSwitch acts only when this count is exactly 1.
        straySwitches += finding.code == FindingCode::SwitchMisplaced ? 1 : 0;
    }
}

namespace {

// Leading blanks as IsListBlank sees them. A line of blanks only is all indent.
std::string_view Indent(std::string_view content) {
    std::size_t length = 0;
    while (length < content.size() && IsListBlank(content[length])) {
        ++length;
    }
    return content.substr(0, length);
}

ProposedFix Rewrite(const Round& round, std::size_t number, const TextLine& line,
                    std::string_view content, std::string change) {
    // One edit replaces the line with a single derived line. The AppliedFix's line and code are
    // left 0 and empty for the round to fill in.
    return {{{number, {round.Derived(line, content)}}}, false, {0, {}, std::move(change)}};
}

// The remark goes above the line it followed, as a comment line of its own
// with the line's indent; keep is what stays of the line.
ProposedFix MoveRemarkAbove(const Round& round, std::size_t number, const TextLine& line,
                            std::string_view remark, std::string_view keep) {
    // The remark line takes the original line's indent, so a remark keeps the depth of the line it
    // came from. The one line becomes two in its place, remark first.
    const std::string indent(Indent(line.content));
    return {
        {{number, {round.Derived(line, indent + std::string(remark)), round.Derived(line, keep)}}},
        false,
        {0,
         {},
         "moved the remark " + Quoted(remark) + " to a line of its own above " +
             Printable(TrimListLine(keep))}};
}

std::optional<ProposedFix> DropByteOrderMark(const Finding&, const Round& round) {
    // Without a mark there is nothing to drop, so the finding is declined.
    if (!round.file.byteOrderMark) {
        return std::nullopt;
    }
    // There are no line edits: setting dropByteOrderMark is the whole fix.
    return ProposedFix{{},
                       true,
                       {0,
                        {},
                        "removed the byte order mark (UTF-8 BOM) that hid " + ListHeader() +
                            " from the weapon list reader"}};
}

// Saving without a mark drops every one; the rest must be UTF-8 for an
// editor to still read the file as such without the mark.
std::optional<ProposedFix> DropByteOrderMarks(const Finding&, const Round& round) {
    const TextLine* first = round.Line(1);
    if (first == nullptr || !round.file.byteOrderMark ||
        !std::string_view(first->content).starts_with(kByteOrderMark) ||
        !std::all_of(round.file.lines.begin(), round.file.lines.end(),
                     [](const TextLine& line) { return IsUtf8(line.content); })) {
        return std::nullopt;
    }
    std::string_view content = first->content;
    // Strips every repeated mark, so three marks in a row leave none once the flag drops the
    // first.
    while (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    ProposedFix fix = Rewrite(round, 1, *first, content,
                              "removed the byte order marks (UTF-8 BOM) that hid " +
                                  Printable(TrimListLine(content)) + " on line 1 from the module");
    fix.dropByteOrderMark = true;
    return fix;
}

std::optional<ProposedFix> SpellHeader(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr) {
        return std::nullopt;
    }
    const std::string_view header = TrimListLine(line->content);
    // Only a line that is bracketed after trimming counts as a misspelt header. The whole
    // bracketed text is replaced by the right header, and the indent is kept.
    if (!header.starts_with('[') || !header.ends_with(']')) {
        return std::nullopt;
    }
    return Rewrite(round, finding.line, *line, std::string(Indent(line->content)) + ListHeader(),
                   Printable(header) + " -> " + ListHeader());
}

// Only a remark that starts with ";" is clearly one; other text after the
// bracket stays for the player to place.
std::optional<ProposedFix> MoveHeaderRemark(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr) {
        return std::nullopt;
    }
    const std::string_view text = TrimListLine(line->content);
    // The first ';' anywhere counts. In "[Wea;pons] ;x" the text before it, "[Wea", lacks a
    // closing ']', so the finding is declined.
    const std::size_t semicolon = text.find(';');
    if (!text.starts_with('[') || semicolon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view header = TrimListEnd(text.substr(0, semicolon));
    if (!header.ends_with(']')) {
        return std::nullopt;
    }
    // The header was taken from trimmed text, so end adds the indent back to find where it stops
    // in the raw line.
    const std::size_t end = Indent(line->content).size() + header.size();
    return MoveRemarkAbove(round, finding.line, *line, text.substr(semicolon),
                           std::string_view(line->content).substr(0, end));
}

std::optional<ProposedFix> SpellKey(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    // A missing line and a line without '=' both decline through the same npos test.
    const std::size_t equals = line == nullptr ? std::string::npos : line->content.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    // Everything before the first '=' is replaced by ListStart() after the indent. The value after
    // the '=' is kept byte for byte.
    return Rewrite(
        round, finding.line, *line,
        std::string(Indent(content)) + ListStart() + std::string(content.substr(equals + 1)),
        Printable(TrimListLine(content.substr(0, equals + 1))) + " -> " + ListStart());
}

// The key alone, perhaps with a colon: anything more after it is not clearly
// the first name.
std::optional<ProposedFix> AddEquals(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr) {
        return std::nullopt;
    }
    const std::string_view text = TrimListLine(line->content);
    std::string_view word = text;
    // One trailing colon is allowed, and case is ignored: "List:" and "list :" pass, while "List
    // Axe" does not.
    if (word.ends_with(':')) {
        word = TrimListEnd(word.substr(0, word.size() - 1));
    }
    if (!EqualsIgnoringCase(word, kListKey)) {
        return std::nullopt;
    }
    // The line becomes the key and '=' alone, as there was no name to carry over.
    return Rewrite(round, finding.line, *line, std::string(Indent(line->content)) + ListStart(),
                   Printable(text) + " -> " + ListStart());
}

std::optional<ProposedFix> RemoveBlankAfterEquals(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const std::size_t equals = line == nullptr ? std::string::npos : line->content.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    const std::string_view name = TrimListLine(content.substr(equals + 1));
    // A value of blanks only has no name to move, so it is declined.
    if (name.empty()) {
        return std::nullopt;
    }
    // The line splits in two: first the key up to and including '=', then the name alone, with the
    // line's indent.
    return ProposedFix{{{finding.line,
                         {round.Derived(*line, content.substr(0, equals + 1)),
                          round.Derived(*line, std::string(Indent(content)) + std::string(name))}}},
                       false,
                       {0,
                        {},
                        "removed the blank after " + ListStart() + " and put " + DisplayName(name) +
                            " on a line of its own"}};
}

// The name is the value of a List= line, or a whole line of the list.
std::optional<ProposedFix> MoveNameRemark(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const ListLineSeen* seen = round.reading.ListLine(finding.line);
    if (line == nullptr || seen == nullptr) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    std::size_t start = Indent(content).size();
    if (seen->lineClass == ListLineClass::KeyAssignment) {
        // On a List= line the name begins after the first '='. On a plain text line it begins
        // after the indent. Any other class is declined.
        start = content.find('=') + 1;
    } else if (seen->lineClass != ListLineClass::Text) {
        return std::nullopt;
    }
    const std::string_view name = TrimListEnd(content.substr(start));
    // The ';' is searched for within the name only, so a ';' before the '=' is never taken for a
    // remark.
    const std::size_t semicolon = name.find(';');
    if (semicolon == std::string_view::npos) {
        return std::nullopt;
    }
    // What stays is the line up to the ';' with trailing blanks dropped: "Axe ;old" keeps "Axe"
    // and moves ";old" above it.
    return MoveRemarkAbove(round, finding.line, *line, name.substr(semicolon),
                           TrimListEnd(content.substr(0, start + semicolon)));
}

// Only a remark after a value the check reads as meant to be 0: what stands
// before the ";" is the value.
std::optional<ProposedFix> MoveSwitchRemark(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const std::size_t equals = line == nullptr ? std::string::npos : line->content.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view content = line->content;
    // Searching after the '=' leaves a ';' in the key alone. The finding is declined when only
    // blanks stand between '=' and ';', as there is then no value before the remark.
    const std::size_t semicolon = content.find(';', equals + 1);
    if (semicolon == std::string_view::npos ||
        TrimListLine(content.substr(equals + 1, semicolon - equals - 1)).empty()) {
        return std::nullopt;
    }
    return MoveRemarkAbove(round, finding.line, *line, TrimListEnd(content.substr(semicolon)),
                           TrimListEnd(content.substr(0, semicolon)));
}

// Only when the move is the one reading: [General] has no switch of its own,
// this is the only stray one, it does not stand inside the list cutting
// names off, where the player may have meant the names after it or not, and
// no second byte order mark hides line 1, which may be [General] itself.
std::optional<ProposedFix> MoveSwitch(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    if (line == nullptr || round.input.switchLine != nullptr || round.straySwitches != 1 ||
        round.Found(finding.line, FindingCode::ListEndedEarly) ||
        round.Found(1, FindingCode::DoubleBom)) {
        return std::nullopt;
    }
    const DocLineSeen* general = nullptr;
    const DocLineSeen* firstHeader = nullptr;
    // The loop stops at the switch section's header, so firstHeader is the first header at or
    // before it.
    for (const DocLineSeen& doc : round.reading.docLines) {
        if (doc.kind != LineKind::Section) {
            continue;
        }
        firstHeader = firstHeader != nullptr ? firstHeader : &doc;
        if (doc.In(kSwitchSection)) {
            general = &doc;
            break;
        }
    }
    const std::string written = Quoted(TrimListLine(line->content));
    // The stray line's place gets no lines, which removes it there. The branches below put it back
    // under a header.
    ProposedFix fix{
        {{finding.line, {}}}, false, {0, {}, "moved " + written + " under " + SwitchHeader()}};
    const TextLine header = round.Derived(*line, SwitchHeader());
    const TextLine* generalLine = general == nullptr ? nullptr : round.Line(general->number);
    const TextLine* firstLine = firstHeader == nullptr ? nullptr : round.Line(firstHeader->number);
    // With a switch section, its header stays and the switch follows it directly. Without one, a
    // new header and the switch go above the first header. With no headers at all, the new header
    // goes just above the switch where it stands.
    if (generalLine != nullptr) {
        fix.edits.push_back({general->number, {*generalLine, *line}});
    } else if (firstLine != nullptr) {
        fix.edits.push_back({firstHeader->number, {header, *line, *firstLine}});
        fix.made.change = "moved " + written + " under a new " + SwitchHeader() + " header above " +
                          Printable(TrimListLine(firstLine->content));
    } else {
        fix.edits = {{finding.line, {header, *line}}};
        fix.made.change = "put a new " + SwitchHeader() + " header above " + written;
    }
    return fix;
}

std::optional<ProposedFix> RemoveDuplicate(const Finding& finding, const Round& round) {
    const TextLine* line = round.Line(finding.line);
    const ListLineSeen* seen = round.reading.ListLine(finding.line);
    const auto again = round.weaponOnLine.find(finding.line);
    if (line == nullptr || seen == nullptr || again == round.weaponOnLine.end()) {
        return std::nullopt;
    }
    // When the weapon is itself the first of its name, there is no earlier listing to keep, so the
    // finding is declined.
    const std::size_t first = round.firstOfName[again->second];
    const TextLine* firstLine =
        first == again->second ? nullptr : round.Line(round.input.weapons[first].line);
    if (firstLine == nullptr) {
        return std::nullopt;
    }
    // The message names the first listing's origin, which is its line in the original file, not in
    // the round's file.
    ProposedFix fix{{{finding.line, {}}},
                    false,
                    {0,
                     {},
                     "removed " + DisplayName(round.input.weapons[again->second].name) +
                         ", listed before on line " + std::to_string(firstLine->origin)}};
    // On a List= line the key and '=' stay, so the list still starts there. A plain line is
    // removed outright, and any other class is declined.
    if (seen->lineClass == ListLineClass::KeyAssignment) {
        const std::string_view content = line->content;
        fix.edits[0].with = {round.Derived(*line, content.substr(0, content.find('=') + 1))};
    } else if (seen->lineClass != ListLineClass::Text) {
        return std::nullopt;
    }
    return fix;
}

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

}  // namespace

// A linear search over the eleven entries of kFixers. A code not among them yields nullptr.
Fixer FixerOf(FindingCode code) {
    for (const FixerFor& fixer : kFixers) {
        if (code == fixer.code) {
            return fixer.fix;
        }
    }
    return nullptr;
}

}  // namespace ostrelle::tool
