#include "ostrelle/check/checks.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "ostrelle/check/encoding.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

// The three bytes of the UTF-8 byte order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How many cut-off names NamesWithLines spells out before it says "and N more".
constexpr std::size_t kNamesShown = 5;

// Folds ASCII letters only; every other byte, including bytes of non-ASCII letters, is left as it
// is.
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

// Only the first argument is folded, so the second must already be lower case: ("General",
// "general") is true, ("general", "General") is false.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// Orders names as the game's name hash tells them apart: regardless of case.
struct LessIgnoringCase {
    // Folds to upper case for ordering, so a map with this comparator treats "weapon_a" and
    // "WEAPON_A" as one key.
    static char Upper(char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Upper(x) < Upper(y); });
    }
};

// Plural(1, "name", "names") gives "1 name"; 0 and 2 give "0 names" and "2 names".
std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

bool InWeaponsSection(const DocLineSeen& line) {
    // In compares case-blind against a lower-case name, which "weapons" is.
    return line.In("weapons");
}

// The module reads bytes: in UTF-16 every ASCII character comes with a NUL,
// so no line reads as the player wrote it, and nothing else there is to say
// would help before the file is saved again.
void Encoding(const CheckInput& in, Findings& findings) {
    if (in.reading.utf16.form == Utf16Form::None) {
        return;
    }
    findings.Warn(0, FindingCode::Utf16,
                  "the file is saved as " + Utf16Name(in.reading.utf16) +
                      ": the module reads plain bytes, not UTF-16, so the weapon list reader "
                      "finds no [Weapons] header and no weapon name in it",
                  "save the file as UTF-8 (in Notepad: File, Save as, encoding \"UTF-8\"), "
                  "then check it again");
    findings.ExplainsLine(0);
}

// The module ends a line only at LF. A CR alone, as old Mac editors end
// lines, stays inside the line, and the lines it was meant to end read as
// one: whatever else that line seems to say follows from this.
void CrLineEnds(const CheckInput& in, Findings& findings) {
    // Only raw lines holding a CR are looked at; every such line is taken to hold one that ends no
    // line.
    for (const ListLineSeen& line : in.reading.listLines) {
        if (line.raw.find('\r') == std::string::npos) {
            continue;
        }
        std::vector<std::string_view> parts;
        std::string_view rest = line.raw;
        // Splits the raw line at each CR and keeps the non-blank pieces: "A\rB\r" gives "A" and
        // "B", the empty piece after the last CR being dropped. The loop ends after the piece that
        // has no CR after it.
        for (std::size_t cr = 0; cr != std::string_view::npos;) {
            cr = rest.find('\r');
            const std::string_view part = TrimListLine(rest.substr(0, cr));
            if (!part.empty()) {
                parts.push_back(part);
            }
            rest.remove_prefix(cr == std::string_view::npos ? rest.size() : cr + 1);
        }
        std::string message;
        // A single list record holding several pieces means no LF was found anywhere, so the whole
        // file read as one line.
        if (parts.size() > 1 && in.reading.listLines.size() == 1) {
            message =
                "the file's lines end in a carriage return (CR) alone, as old Mac editors end "
                "them: the module ends a line only at a line feed (LF), so it reads the whole "
                "file as one line";
        } else if (parts.size() > 1) {
            message =
                "a carriage return (CR) without a line feed (LF) after it ends no line: "
                "the module ends a line only at LF, so it reads " +
                Quoted(parts[0]) + " and " + Quoted(parts[1]) +
                (parts.size() > 2 ? " and what follows" : "") + " as one line";
        } else {
            // Only one non-blank piece, such as a name followed by a lone CR on the file's last
            // line: nothing was merged, but the CR stays in the text.
            message = Quoted(line.raw) +
                      " holds a carriage return (CR) without a line feed (LF) after it: the "
                      "module ends a line only at LF and keeps the CR as part of the line";
        }
        findings.Warn(line.number, FindingCode::CrLineEnds, message,
                      "save the file with Windows line ends (CR LF), as Notepad does");
        // Whatever later checks would say about this merged line follows from the CR, so their
        // findings on it are dropped.
        findings.ExplainsLine(line.number);
    }
}

// The list reader does not skip a byte order mark, so a header on the first
// line is not one to it; the document reader skips the mark. The list is
// scanned again, without the mark, over the lines as they were classified.
void ByteOrderMark(const CheckInput& in, Findings& findings) {
    if (!in.reading.hasBom) {
        return;
    }
    std::size_t names = 0;
    ListState state = ListState::Outside;
    for (const ListLineSeen& line : in.reading.listLines) {
        ListLine seen{line.lineClass, line.text};
        if (line.number == 1 && std::string_view(line.raw).starts_with(kByteOrderMark)) {
            seen = ClassifyListLine(std::string_view(line.raw).substr(kByteOrderMark.size()),
                                    kListSection, kListKey);
        }
        const ListStep step = NextListState(state, seen.lineClass);
        if (step.action == ListAction::Stop) {
            break;
        }
        if (step.action == ListAction::Append && !seen.text.empty()) {
            ++names;
        }
        state = step.state;
    }
    const std::size_t read = in.reading.verdict.weaponNames.size();
    if (names <= read) {
        return;
    }
    findings.Warn(
        1, FindingCode::BomHidesHeader,
        "the file starts with a byte order mark (UTF-8 BOM), which the weapon list reader "
        "does not skip: it does not see the header on line 1, so it misses " +
            Plural(names - read, "name", "names"),
        "save the file as UTF-8 without a byte order mark (in Notepad: Save as, encoding "
        "\"UTF-8\", not \"UTF-8 with BOM\"), or start the file with a comment line");
}

// Some editors put a mark in front of a file that already has one. The
// document reader skips one; to both readers the second is part of line 1,
// which then reads as nothing it says: a [General] header is no header, and
// the switch under it stands outside any section. A second mark in front of a
// comment or a blank line hides nothing.
void DoubleByteOrderMark(const CheckInput& in, Findings& findings) {
    const std::vector<DocLineSeen>& lines = in.reading.docLines;
    if (!in.reading.hasBom || lines.empty() ||
        !std::string_view(lines[0].text).starts_with(kByteOrderMark)) {
        return;
    }
    std::string_view meant = lines[0].text;
    // Removes every further mark, so three marks are handled like two.
    while (meant.starts_with(kByteOrderMark)) {
        meant.remove_prefix(kByteOrderMark.size());
    }
    ParsedLine parts;
    const LineKind kind = ParseIniLine(meant, parts);
    // A blank or comment line loses nothing to the mark, so it gets no warning.
    if (kind == LineKind::None || kind == LineKind::Comment) {
        return;
    }
    const std::string written = Quoted(TrimListLine(meant));
    // Headers and settings are named as such; any other kind is quoted alone.
    const std::string what = kind == LineKind::Section    ? "the header " + written
                             : kind == LineKind::KeyValue ? "the setting " + written
                                                          : written;
    findings.Warn(1, FindingCode::DoubleBom,
                  "the file starts with the byte order mark (UTF-8 BOM) twice: the module skips "
                  "one, and the second hides " +
                      what + " on line 1 from it",
                  "save the file as UTF-8 without a byte order mark (in Notepad: Save as, "
                  "encoding \"UTF-8\", not \"UTF-8 with BOM\"), which removes both, or remove "
                  "the extra mark");
}

// The list reader stops at the byte 0x1A (Ctrl-Z), an old end-of-file mark,
// as the Windows C runtime's text mode does; the document reader reads on.
void EndOfFileMark(const CheckInput& in, Findings& findings) {
    const std::vector<DocLineSeen>& lines = in.reading.docLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first line holding the mark is considered: the function returns after it,
        // warned or not.
        const std::size_t mark = lines[i].text.find('\x1A');
        if (mark == std::string::npos) {
            continue;
        }
        // The mark costs something only when non-blank text follows it, on its own line or any
        // later one; a mark followed only by blanks is passed over.
        bool more = !TrimListLine(std::string_view(lines[i].text).substr(mark + 1)).empty();
        for (std::size_t j = i + 1; j < lines.size() && !more; ++j) {
            more = !TrimListLine(lines[j].text).empty();
        }
        if (more) {
            findings.Warn(lines[i].number, FindingCode::EndOfFileMark,
                          "this line holds the byte 0x1A (Ctrl-Z), which ends the file for the "
                          "weapon list reader: it reads nothing after it",
                          "remove that byte (some editors show it as ^Z or as a box)");
        }
        return;
    }
}

// Headers that name the weapons section for the document reader (any case,
// any blanks) but not for the list reader. The document reader's line has no
// byte order mark, which is the mark's own finding.
void Headers(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        // In matches the section case-blind, the way the document reader does, so "[ weapons ]"
        // counts here.
        if (line.kind != LineKind::Section || !line.In("weapons")) {
            continue;
        }
        // Classifies the line by the list reader's exact rules; a SectionHeader class means that
        // reader accepts it as is.
        const ListLine seen = ClassifyListLine(line.text, kListSection, kListKey);
        if (seen.lineClass == ListLineClass::SectionHeader) {
            continue;
        }
        const std::string_view written = TrimListLine(line.text);
        // Every class other than OtherHeader is reported as text after the closing bracket.
        if (seen.lineClass != ListLineClass::OtherHeader) {
            findings.Warn(line.number, FindingCode::HeaderRemark,
                          Quoted(written) +
                              " has text after its closing bracket, so the weapon list "
                              "reader does not take it for a header",
                          "put [Weapons] alone on its line and any remark on a line of its own");
            continue;
        }
        // Drops the brackets: "[ weapons ]" leaves " weapons ", which trims to "weapons", not
        // "Weapons", and differs from its trimmed form, so both faults are named, joined by " and
        // ".
        const std::string_view inner = seen.text.substr(1, seen.text.size() - 2);
        std::string how;
        if (TrimListLine(inner) != kListSection) {
            how = "differs from [Weapons] in case";
        }
        if (TrimListLine(inner) != inner) {
            how += std::string(how.empty() ? "" : " and ") + "has blanks inside its brackets";
        }
        findings.Warn(line.number, FindingCode::SectionSpelling,
                      "the header " + Quoted(written) + " " + how +
                          ": the weapon list reader matches the section name exactly, so it "
                          "finds no weapon list in this section",
                      "write the header as [Weapons]");
    }
}

void Keys(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        if (line.kind != LineKind::KeyValue || !InWeaponsSection(line) ||
            NormalizeName(std::string(line.name)) != "list") {
            continue;
        }
        const ListLine seen = ClassifyListLine(line.text, kListSection, kListKey);
        // OtherAssignment means the list reader saw a setting but not its exact key, so this line
        // does not start the list.
        if (seen.lineClass != ListLineClass::OtherAssignment) {
            continue;
        }
        findings.Warn(line.number, FindingCode::KeySpelling,
                      "the key " + Quoted(line.name) +
                          " differs from List in case: the weapon list reader matches the key "
                          "exactly, so this line does not start the list",
                      "write the key as List=");
    }
}

void ListWithoutEquals(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        if (line.kind != LineKind::Unrecognised || !InWeaponsSection(line)) {
            continue;
        }
        const std::string_view text = TrimListLine(line.text);
        // Compares the first word, up to a blank, tab or colon, case-blind with "list": "List
        // WEAPON_A", "list:" and "LIST" all match.
        if (!EqualsIgnoringCase(text.substr(0, text.find_first_of(" \t:")), "list")) {
            continue;
        }
        const ListLineSeen* seen = in.reading.ListLine(line.number);
        // When the list reader was already collecting before this line, the line is read as a name
        // inside the list, not as a failed start, and is left to the name checks.
        if (seen != nullptr && seen->reached && seen->state == ListState::Collecting) {
            continue;
        }
        findings.Warn(line.number, FindingCode::ListWithoutEquals,
                      Quoted(text) +
                          " has no \"=\", so it does not start the list and the names after it "
                          "are not read",
                      "write List= (with the equals sign), then one weapon name per line");
    }
}

std::string NamesWithLines(const std::vector<const ListLineSeen*>& names) {
    std::string text;
    // With 7 cut names, the first 5 are listed, then " and 2 more".
    const std::size_t shown = std::min(names.size(), kNamesShown);
    for (std::size_t i = 0; i < shown; ++i) {
        text += (i == 0 ? "" : ", ") + DisplayName(names[i]->text) + " (line " +
                std::to_string(names[i]->number) + ")";
    }
    if (names.size() > shown) {
        text += " and " + std::to_string(names.size() - shown) + " more";
    }
    return text;
}

void ReportEndedEarly(const ListLineSeen& stop, const std::vector<const ListLineSeen*>& cut,
                      Findings& findings) {
    const std::string written = Quoted(TrimListLine(stop.raw));
    // The general case, a line holding "="; a second List= line and an unclosed bracket get their
    // own reasons and fixes.
    std::string why = "a line holding \"=\" ends the list";
    std::string fix = "move " + written +
                      " out of the list (above List= or into another section), or remove its "
                      "\"=\"";
    if (stop.lineClass == ListLineClass::KeyAssignment) {
        why = "a second List= line ends the list";
        fix = "keep a single List= line and put every name on a line of its own under it";
    } else if (stop.lineClass == ListLineClass::OpenBracket) {
        why = "a line starting with \"[\" that is not a whole header ends the list";
        fix = "close the bracket, or put the remark after a header on a line of its own";
    }
    findings.Warn(stop.number, FindingCode::ListEndedEarly,
                  written + " ends the weapon list early (" + why + "), so the reader misses " +
                      Plural(cut.size(), "name", "names") + " after it: " + NamesWithLines(cut),
                  fix);
}

// A line that ends the list early cuts off the names a reading without it
// would have found. Going on past each such line as if it were blank, one
// scan finds them all: each line cuts off the names up to the next one.
void EndedEarly(const CheckInput& in, Findings& findings) {
    // A stopping line leaves state unchanged, so the scan goes on as if that line were blank.
    // Names appended after a stop are gathered until the next stop, which reports them first:
    // List=, A, X=1, B, List=, C gives one finding at X=1 cutting B and one at the second List=
    // cutting C. Names before the first stop were read, so none are gathered.
    ListState state = ListState::Outside;
    const ListLineSeen* stop = nullptr;
    std::vector<const ListLineSeen*> cut;
    const auto report = [&] {
        if (stop != nullptr && !cut.empty()) {
            ReportEndedEarly(*stop, cut, findings);
        }
    };
    for (const ListLineSeen& line : in.reading.listLines) {
        const ListStep step = NextListState(state, line.lineClass);
        if (step.action == ListAction::Stop) {
            report();
            stop = &line;
            cut.clear();
            continue;
        }
        if (stop != nullptr && step.action == ListAction::Append && !line.text.empty()) {
            cut.push_back(&line);
        }
        state = step.state;
    }
    report();
}

void BlankAfterEquals(const CheckInput& in, Findings& findings) {
    for (const ListLineSeen& line : in.reading.listLines) {
        // Only the reached List= line whose first name starts with a blank or tab: "List=
        // WEAPON_A" yields the name " WEAPON_A".
        if (!line.reached || line.lineClass != ListLineClass::KeyAssignment ||
            line.step.action != ListAction::Append || line.text.empty() ||
            (line.text.front() != ' ' && line.text.front() != '\t')) {
            continue;
        }
        findings.Warn(line.number, FindingCode::BlankAfterEquals,
                      "the blank after List= becomes part of the first name, " + Quoted(line.text) +
                          ", which then matches no weapon",
                      "remove the blank after \"=\", or put the first name on a line of its own");
    }
}

// True for "WEAPON_" plus at least one byte, all upper-case letters, digits or underscores;
// "WEAPON_" alone is false. Callers pass the name in upper case, so case never decides it.
bool IsUsualForm(std::string_view name) {
    constexpr std::string_view prefix = "WEAPON_";
    return name.size() > prefix.size() && name.starts_with(prefix) &&
           name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
               std::string_view::npos;
}

// The list keeps a NUL inside a name; the game reads the name only up to it.
void NulInName(const CheckInput& in, Findings& findings) {
    const std::vector<std::string>& written = in.reading.verdict.weaponNames;
    // written holds the names as the list kept them and in.weapons the same names cut at the NUL,
    // index for index.
    for (std::size_t i = 0; i < written.size() && i < in.weapons.size(); ++i) {
        if (written[i].find('\0') == std::string::npos) {
            continue;
        }
        const std::string& read = in.weapons[i].name;
        // The name the game reads is empty when the NUL is the first byte.
        findings.Warn(in.weapons[i].line, FindingCode::NulInName,
                      "the name " + Quoted(written[i]) +
                          " holds a NUL byte, where the game's copy of a name ends: the game "
                          "reads " +
                          (read.empty() ? std::string("an empty name") : DisplayName(read)),
                      "delete the name and type it again, then save the file as UTF-8");
    }
}

// How each name is written. A name the catalogue lacks but could mean is the
// catalogue check's; the vaguer findings here are for the names it cannot
// explain.
void Names(const CheckInput& in, Findings& findings) {
    for (std::size_t i = 0; i < in.weapons.size(); ++i) {
        const ListedWeapon& weapon = in.weapons[i];
        const WeaponLookup& lookup = in.lookups[i];
        const std::string& name = weapon.name;
        // Empty names and names led by a blank are skipped; the blank is the blank-after-equals
        // check's finding.
        if (name.empty() || name.front() == ' ' || name.front() == '\t') {
            continue;
        }
        // The branches run in order of certainty: a remark, then a known name, then a name with
        // suggestions left to the catalogue check, then several names on a line, and only then the
        // vague note on form.
        if (name.find(';') != std::string::npos) {
            findings.Warn(weapon.line, FindingCode::RemarkInName,
                          "the remark stays part of the name " + Quoted(name) +
                              ", which then matches no weapon: only whole lines are comments",
                          "put the remark on a line of its own, starting with ;");
        } else if (lookup.known != nullptr) {
            // The name was found but is not byte for byte the catalogue's spelling, which earns
            // only a note since the game ignores case.
            if (name != lookup.known->name) {
                findings.Note(weapon.line, FindingCode::NameCase,
                              Quoted(name) +
                                  " is not in upper case; it still works, as the game's name "
                                  "hash ignores case",
                              "write " + std::string(lookup.known->name) +
                                  " to match the game's own spelling");
            }
        } else if (!lookup.suggestions.empty()) {
            // The catalogue check names the weapon most likely meant.
        } else if (name.find_first_of(", \t") != std::string::npos) {
            findings.Warn(
                weapon.line, FindingCode::SeveralNames,
                "the whole line " + Quoted(name) + " is read as one name, which matches no weapon",
                "put each name on a line of its own");
        } else if (!IsUsualForm(Upper(name))) {
            findings.Note(weapon.line, FindingCode::NameForm,
                          Quoted(name) +
                              " is not of the game's usual form WEAPON_...; a name the game does "
                              "not know is never matched",
                          "check the spelling against the game's weapon names, such as "
                          "WEAPON_REPEATER_CARBINE");
        }
    }
}

std::string Described(const CatalogueWeapon& weapon) {
    std::string text(weapon.name);
    return weapon.label.empty() ? text : text + " (" + std::string(weapon.label) + ")";
}

// A, B and C.
std::string Listed(const std::vector<std::string>& items, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With " and ": {"A", "B", "C"} gives "A, B and C", two items give "A and B", one item
        // gives "A".
        text += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    }
    return text;
}

// The message follows the reason of the first suggestion; only a spelling match lists every
// suggestion, with the edit count of the first.
std::string UnknownMessage(std::string_view written, const std::vector<Suggestion>& suggestions) {
    const std::string update(CatalogueUpdate());
    if (suggestions.empty()) {
        return "no weapon of the game (as of update " + update + ") has the name " +
               Quoted(written) + ", nor one close to it";
    }
    const Suggestion& first = suggestions.front();
    std::string message;
    switch (first.reason) {
        case SuggestionReason::Label:
            message = Quoted(written) + " is what the game shows for " +
                      std::string(first.weapon->name) +
                      "; the file needs the weapon's name, so this line matches no weapon";
            break;
        case SuggestionReason::Prefix:
            message = Quoted(written) +
                      " is no weapon name of the game: its names start with WEAPON_, as in " +
                      Described(*first.weapon);
            break;
        case SuggestionReason::Spelling: {
            std::vector<std::string> nearest;
            for (const Suggestion& suggestion : suggestions) {
                nearest.push_back(Described(*suggestion.weapon));
            }
            message = "no weapon of the game (as of update " + update + ") has the name " +
                      Quoted(written) + "; the nearest " + (nearest.size() == 1 ? "is " : "are ") +
                      Listed(nearest, " and ") + ", " + Plural(first.edits, "edit", "edits") +
                      " away";
            break;
        }
    }
    // The warning on the weapon's action is added whatever the reason, judged by the first
    // suggestion alone.
    if (first.weapon->action == WeaponAction::Self) {
        message +=
            "; note that it readies its next shot by itself, so the module cannot help "
            "with it";
    } else if (first.weapon->action == WeaponAction::None) {
        message += "; note that it is not a firearm, so the module cannot help with it";
    }
    return message;
}

// Each listed name against the weapons the game knows: a name it lacks, and a
// weapon the module's press after each shot does not suit.
void Catalogue(const CheckInput& in, Findings& findings) {
    for (std::size_t i = 0; i < in.weapons.size(); ++i) {
        const ListedWeapon& weapon = in.weapons[i];
        const WeaponLookup& lookup = in.lookups[i];
        // unknown was set in Lookups; names led by a blank or holding ';' are neither unknown nor
        // found, so both branches skip them.
        if (lookup.unknown) {
            std::vector<std::string> names;
            for (const Suggestion& suggestion : lookup.suggestions) {
                names.emplace_back(suggestion.weapon->name);
            }
            // The fix depends on the suggestion count: none points to the catalogue listing, one
            // names it, several are joined with " or ".
            const std::string fix =
                names.empty()
                    ? "copy the weapon's name from the list that \"ostrelle weapons\" prints"
                : names.size() == 1 ? "write " + names.front()
                                    : "write the one you meant: " + Listed(names, " or ");
            // Warn returns nullptr when the line is explained; the suggestions are then dropped
            // along with the finding.
            if (Finding* finding =
                    findings.Warn(weapon.line, FindingCode::UnknownWeapon,
                                  UnknownMessage(weapon.name, lookup.suggestions), fix)) {
                finding->suggestions = std::move(names);
            }
            continue;
        }
        // Not found and not unknown: a name the Names check deals with.
        if (lookup.known == nullptr) {
            continue;
        }
        const std::string written =
            DisplayName(weapon.name) +
            (lookup.known->label.empty() ? "" : " (" + std::string(lookup.known->label) + ")");
        if (lookup.known->action == WeaponAction::Self) {
            findings.Warn(weapon.line, FindingCode::FiresAgain,
                          written +
                              " readies its next shot by itself: the attack press the module "
                              "sends after each shot may fire it again",
                          "remove this line: the module is for weapons whose lever, bolt, pump "
                          "or hammer is worked by hand (see \"ostrelle weapons\")");
        } else if (lookup.known->action == WeaponAction::None) {
            findings.Warn(weapon.line, FindingCode::NotAFirearm,
                          written + " is not a firearm and has nothing to cock",
                          "remove this line: the module is for weapons whose lever, bolt, pump "
                          "or hammer is worked by hand (see \"ostrelle weapons\")");
        }
    }
}

// The game's name hash ignores case, so names that differ only in case name
// the same weapon.
void Duplicates(const CheckInput& in, Findings& findings) {
    std::map<std::string_view, const ListedWeapon*, LessIgnoringCase> first;
    for (const ListedWeapon& weapon : in.weapons) {
        const auto [earlier, inserted] = first.try_emplace(weapon.name, &weapon);
        if (inserted) {
            continue;
        }
        findings.Warn(weapon.line, FindingCode::DuplicateName,
                      DisplayName(weapon.name) + " is listed again (first on line " +
                          std::to_string(earlier->second->line) + ")",
                      "remove this line");
    }
}

void MisplacedSwitch(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        // An ENABLED key anywhere but a general section, including before any header, where
        // section is null and In is false.
        if (line.kind != LineKind::KeyValue || NormalizeName(std::string(line.name)) != "enabled" ||
            line.In("general")) {
            continue;
        }
        const std::string where = line.section != nullptr
                                      ? "under [" + Printable(line.section->written) + "]"
                                      : "before any section header";
        findings.Warn(line.number, FindingCode::SwitchMisplaced,
                      Quoted(TrimListLine(line.text)) + " stands " + where +
                          "; the module reads the switch only under [General], so this line "
                          "is ignored",
                      "move it under the [General] header");
    }
}

bool LooksLikeOff(std::string_view value) {
    // Looks at the first word only, up to a blank, tab or ';', in lower case: "0 ; off" gives "0",
    // "False" gives "false", "00" counts as zeros.
    const std::string word = Lower(std::string(value.substr(0, value.find_first_of(" \t;"))));
    const bool zeros = !word.empty() && word.find_first_not_of('0') == std::string::npos;
    return zeros || word == "false" || word == "off" || word == "no" || word == "disabled";
}

void SwitchValue(const CheckInput& in, Findings& findings) {
    const DocLineSeen* line = in.switchLine;
    // A value of exactly "0" already turns the module off; any other value is warned about only
    // when it looks meant as off.
    if (line == nullptr || line->value == "0" || !LooksLikeOff(line->value)) {
        return;
    }
    findings.Warn(line->number, FindingCode::SwitchNotZero,
                  Quoted(TrimListLine(line->text)) +
                      " leaves the module enabled: only the value 0 alone turns it off, and a "
                      "remark after the value counts as part of it",
                  "write ENABLED=0 and put any remark on a line of its own, starting with ;");
}

// Said only when nothing before explains it.
void EmptyList(const CheckInput& in, Findings& findings) {
    // Only when no names were read, the module is on, and no earlier check kept a warning; this
    // relies on running last.
    if (!in.weapons.empty() || !in.enabled || findings.AnyWarning()) {
        return;
    }
    findings.Warn(
        0, FindingCode::EmptyList, "the weapon list is empty, so the module acts on no weapon",
        "add a [Weapons] section with a line List= and one weapon name on each line after it");
}

// The last ENABLED line under [General] is the one whose value counts.
const DocLineSeen* SwitchLine(const std::vector<DocLineSeen>& doc) {
    // Each later matching line replaces the earlier one, so the last wins; with none, the result
    // is nullptr.
    const DocLineSeen* found = nullptr;
    for (const DocLineSeen& line : doc) {
        if (line.kind == LineKind::KeyValue && line.In("general") &&
            NormalizeName(std::string(line.name)) == "enabled") {
            found = &line;
        }
    }
    return found;
}

// Each name as the game reads it: the game gets a NUL-terminated copy.
std::vector<ListedWeapon> Weapons(const ConfigurationReading& reading) {
    const std::vector<std::size_t> lines = reading.NameLines();
    const std::vector<std::string>& names = reading.verdict.weaponNames;
    std::vector<ListedWeapon> weapons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ListedWeapon weapon{
            names[i].substr(0, names[i].find('\0')), i < lines.size() ? lines[i] : 0, {}, {}};
        if (const CatalogueWeapon* known = FindWeapon(weapon.name)) {
            weapon.label = known->label;
            weapon.group = known->group;
        }
        weapons.push_back(std::move(weapon));
    }
    return weapons;
}

// A name listed many times is looked up once.
std::vector<WeaponLookup> Lookups(const std::vector<ListedWeapon>& weapons) {
    // One lookup per distinct name, with keys viewing names in weapons, which stays unchanged for
    // the loop.
    std::map<std::string_view, WeaponLookup> seen;
    std::vector<WeaponLookup> lookups;
    for (const ListedWeapon& weapon : weapons) {
        auto [at, inserted] = seen.try_emplace(weapon.name);
        WeaponLookup& lookup = at->second;
        if (inserted) {
            lookup.known = FindWeapon(weapon.name);
            const std::string& name = weapon.name;
            // Blank-led names and names holding ';' are never marked unknown, so they get no
            // suggestions.
            lookup.unknown = lookup.known == nullptr && !name.empty() && name.front() != ' ' &&
                             name.front() != '\t' && name.find(';') == std::string::npos;
            if (lookup.unknown) {
                lookup.suggestions = SuggestWeapons(name);
            }
        }
        // A copy per weapon keeps lookups index for index with weapons.
        lookups.push_back(lookup);
    }
    return lookups;
}

// Order decides which finding survives: checks that explain lines run first, and empty-list, which
// needs the others' warnings, runs last.
constexpr NamedCheck kChecks[] = {
    {"encoding", Encoding},
    {"cr-line-ends", CrLineEnds},
    {"byte-order-mark", ByteOrderMark},
    {"double-byte-order-mark", DoubleByteOrderMark},
    {"end-of-file-mark", EndOfFileMark},
    {"headers", Headers},
    {"keys", Keys},
    {"list-without-equals", ListWithoutEquals},
    {"ended-early", EndedEarly},
    {"blank-after-equals", BlankAfterEquals},
    {"nul-in-name", NulInName},
    {"names", Names},
    {"catalogue", Catalogue},
    {"duplicates", Duplicates},
    {"misplaced-switch", MisplacedSwitch},
    {"switch-value", SwitchValue},
    {"empty-list", EmptyList},
};

}  // namespace

// Lookups reads the weapons member set just before it, so weapons must stay declared ahead of
// lookups.
CheckInput::CheckInput(const ConfigurationReading& read)
    : reading(read),
      weapons(Weapons(read)),
      lookups(Lookups(weapons)),
      enabled(read.verdict.enabled),
      switchLine(SwitchLine(read.docLines)) {}

Finding* Findings::Warn(std::size_t line, FindingCode code, std::string message, std::string fix) {
    // The last member, the suggestions, starts empty; Catalogue fills it through the returned
    // pointer.
    return Add({line, Severity::Warning, code, std::move(message), std::move(fix), {}});
}

Finding* Findings::Note(std::size_t line, FindingCode code, std::string message, std::string fix) {
    return Add({line, Severity::Note, code, std::move(message), std::move(fix), {}});
}

Finding* Findings::Add(Finding finding) {
    // A finding on an explained line is dropped, and nullptr tells the caller so.
    if (Explained(finding.line)) {
        return nullptr;
    }
    return &findings_.emplace_back(std::move(finding));
}

void Findings::ExplainsLine(std::size_t line) {
    explained_.insert(line);
}

bool Findings::Explained(std::size_t line) const {
    return explained_.contains(0) || explained_.contains(line);
}

bool Findings::AnyWarning() const {
    // Counts only findings that were kept, not those dropped on explained lines.
    return std::any_of(findings_.begin(), findings_.end(),
                       [](const Finding& f) { return f.severity == Severity::Warning; });
}

std::vector<Finding> Findings::TakeSorted() {
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    // Moves the findings out, leaving the collector's list moved-from.
    return std::move(findings_);
}

std::span<const NamedCheck> AllChecks() {
    return kChecks;
}

std::vector<Finding> RunChecks(const CheckInput& input) {
    // Each run starts with no findings and nothing explained.
    Findings findings;
    for (const NamedCheck& check : AllChecks()) {
        check.run(input, findings);
    }
    return findings.TakeSorted();
}

}  // namespace ostrelle::tool
