// The checks of the weapon list's layout: its header, its key, and the lines
// that end it early or end up in its names.
#include "ostrelle/check/check_groups.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {

// Headers that name the weapons section for the document reader (any case,
// any blanks) but not for the list reader. The document reader's line has no
// byte order mark, which is the mark's own finding.
void CheckHeaders(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        // Only headers that the document reader files under the weapons section are looked at. A
        // header that the list reader also takes as its section passes the test below.
        if (line.kind != LineKind::Section || !line.In(kListSection)) {
            continue;
        }
        const ListLine seen = ClassifyListLine(line.text, kListSection, kListKey);
        if (seen.lineClass == ListLineClass::SectionHeader) {
            continue;
        }
        const std::string_view written = TrimListLine(line.text);
        // Any class other than a bracketed header of another name is reported as text after the
        // closing bracket.
        if (seen.lineClass != ListLineClass::OtherHeader) {
            findings.Warn(
                line.number, FindingCode::HeaderRemark,
                Quoted(written) +
                    " has text after its closing bracket, so the weapon list "
                    "reader does not take it for a header",
                "put " + ListHeader() + " alone on its line and any remark on a line of its own");
            continue;
        }
        // The brackets are stripped: for "[ weapons ]", inner is " weapons ".
        const std::string_view inner = seen.text.substr(1, seen.text.size() - 2);
        std::string how;
        // The document reader already matched this name while ignoring case and blanks, so a
        // mismatch after trimming is reported as one of case.
        if (TrimListLine(inner) != kListSection) {
            how = "differs from " + ListHeader() + " in case";
        }
        // Both tests can hold. "[ weapons ]" fails the case test and the blank test, so the
        // message reads "differs ... in case and has blanks inside its brackets".
        if (TrimListLine(inner) != inner) {
            how += std::string(how.empty() ? "" : " and ") + "has blanks inside its brackets";
        }
        findings.Warn(line.number, FindingCode::SectionSpelling,
                      "the header " + Quoted(written) + " " + how +
                          ": the weapon list reader matches the section name exactly, so it "
                          "finds no weapon list in this section",
                      "write the header as " + ListHeader());
    }
}

void CheckKeys(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        if (line.kind != LineKind::KeyValue || !line.In(kListSection) ||
            !EqualsIgnoringCase(line.name, kListKey)) {
            continue;
        }
        const ListLine seen = ClassifyListLine(line.text, kListSection, kListKey);
        // A line the list reader takes as its key is fine. OtherAssignment means the name matched
        // only when case was ignored, so the list never starts, as with "list = ...".
        if (seen.lineClass != ListLineClass::OtherAssignment) {
            continue;
        }
        findings.Warn(line.number, FindingCode::KeySpelling,
                      "the key " + Quoted(line.name) + " differs from " + std::string(kListKey) +
                          " in case: the weapon list reader matches the key "
                          "exactly, so this line does not start the list",
                      "write the key as " + ListStart());
    }
}

void CheckListWithoutEquals(const CheckInput& in, Findings& findings) {
    for (const DocLineSeen& line : in.reading.docLines) {
        if (line.kind != LineKind::Unrecognised || !line.In(kListSection)) {
            continue;
        }
        const std::string_view text = TrimListLine(line.text);
        // When no blank, tab or colon is found, find_first_of gives npos and substr takes the
        // whole text. So both "List" alone and "list: WEAPON_A" match here.
        if (!EqualsIgnoringCase(text.substr(0, text.find_first_of(" \t:")), kListKey)) {
            continue;
        }
        const ListLineSeen* seen = in.reading.ListLine(line.number);
        // If the reader reached this line while it was already collecting a list, the line is not
        // what keeps the list from starting, so no finding is made.
        if (seen != nullptr && seen->reached && seen->state == ListState::Collecting) {
            continue;
        }
        findings.Warn(
            line.number, FindingCode::ListWithoutEquals,
            Quoted(text) +
                " has no \"=\", so it does not start the list and the names after it "
                "are not read",
            "write " + ListStart() + " (with the equals sign), then one weapon name per line");
    }
}

namespace {

constexpr std::size_t kNamesShown = 5;

std::string NamesWithLines(const std::vector<const ListLineSeen*>& names) {
    std::string text;
    // At most kNamesShown names are spelled out. With 7 cut names, 5 appear with their lines and
    // the text ends " and 2 more".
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
    // This wording is for a plain line holding "=". It is replaced below when the stop is a second
    // list start or a broken header.
    std::string why = "a line holding \"=\" ends the list";
    std::string fix = "move " + written + " out of the list (above " + ListStart() +
                      " or into another section), or remove its "
                      "\"=\"";
    if (stop.lineClass == ListLineClass::KeyAssignment) {
        why = "a second " + ListStart() + " line ends the list";
        fix = "keep a single " + ListStart() +
              " line and put every name on a line of its own under it";
    } else if (stop.lineClass == ListLineClass::OpenBracket) {
        why = "a line starting with \"[\" that is not a whole header ends the list";
        fix = "close the bracket, or put the remark after a header on a line of its own";
    }
    findings.Warn(stop.number, FindingCode::ListEndedEarly,
                  written + " ends the weapon list early (" + why + "), so the reader misses " +
                      Plural(cut.size(), "name", "names") + " after it: " + NamesWithLines(cut),
                  fix);
}

}  // namespace

// A line that ends the list early cuts off the names a reading without it
// would have found. Going on past each such line as if it were blank, one
// scan finds them all: each line cuts off the names up to the next one.
void CheckEndedEarly(const CheckInput& in, Findings& findings) {
    ListState state = ListState::Outside;
    const ListLineSeen* stop = nullptr;
    std::vector<const ListLineSeen*> cut;
    // Reports the current stopping line with the names gathered since it. A stop with no names
    // after it gives no finding.
    const auto report = [&] {
        if (stop != nullptr && !cut.empty()) {
            ReportEndedEarly(*stop, cut, findings);
        }
    };
    // Example: with stopping lines S1 and S2, name A before S1, name B after S1 and name C after
    // S2, two findings are made: S1 cuts off B and S2 cuts off C. A is read by the reader.
    for (const ListLineSeen& line : in.reading.listLines) {
        const ListStep step = NextListState(state, line.lineClass);
        if (step.action == ListAction::Stop) {
            report();
            stop = &line;
            cut.clear();
            // The state is left as it was before the stopping line, so the scan goes on as though
            // that line were blank.
            continue;
        }
        // Only names after some stopping line are cut off. Names before the first stop are ones
        // the reader does return, and empty text adds no name.
        if (stop != nullptr && step.action == ListAction::Append && !line.text.empty()) {
            cut.push_back(&line);
        }
        state = step.state;
    }
    // The last stopping line has no later stop to report it, so it is reported here.
    report();
}

void CheckBlankAfterEquals(const CheckInput& in, Findings& findings) {
    for (const ListLineSeen& line : in.reading.listLines) {
        // Only a list start the reader reached and that contributed its own text as the first name
        // is checked. That text must begin with a space or tab, as in " WEAPON_A".
        if (!line.reached || line.lineClass != ListLineClass::KeyAssignment ||
            line.step.action != ListAction::Append || line.text.empty() ||
            (line.text.front() != ' ' && line.text.front() != '\t')) {
            continue;
        }
        findings.Warn(line.number, FindingCode::BlankAfterEquals,
                      "the blank after " + ListStart() + " becomes part of the first name, " +
                          Quoted(line.text) + ", which then matches no weapon",
                      "remove the blank after \"=\", or put the first name on a line of its own");
    }
}

// Said only when nothing before explains it.
void CheckEmptyList(const CheckInput& in, Findings& findings) {
    if (!in.weapons.empty() || !in.enabled || findings.AnyWarning()) {
        return;
    }
    findings.Warn(0, FindingCode::EmptyList,
                  "the weapon list is empty, so the module acts on no weapon",
                  "add a " + ListHeader() + " section with a line " + ListStart() +
                      " and one weapon name on each line after it");
}

}  // namespace ostrelle::tool
