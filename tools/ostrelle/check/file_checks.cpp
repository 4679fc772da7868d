// The checks of the file as bytes: its encoding, its marks and its line ends,
// which make lines read otherwise than as written.
#include "ostrelle/check/check_groups.h"

#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/text.h"
#include "ostrelle/files/encoding.h"

namespace ostrelle::tool {

// The module reads bytes: in UTF-16 every ASCII character comes with a NUL,
// so no line reads as the player wrote it, and nothing else there is to say
// would help before the file is saved again.
void CheckEncoding(const CheckInput& in, Findings& findings) {
    if (in.reading.utf16.form == Utf16Form::None) {
        return;
    }
    findings.Warn(0, FindingCode::Utf16,
                  "the file is saved as " + Utf16Name(in.reading.utf16) +
                      ": the module reads plain bytes, not UTF-16, so the weapon list reader "
                      "finds no " +
                      ListHeader() + " header and no weapon name in it",
                  "save the file as UTF-8 (in Notepad: File, Save as, encoding \"UTF-8\"), "
                  "then check it again");
    findings.ExplainsLine(0);
}

// The module ends a line only at LF. A CR alone, as old Mac editors end
// lines, stays inside the line, and the lines it was meant to end read as
// one: whatever else that line seems to say follows from this.
void CheckCrLineEnds(const CheckInput& in, Findings& findings) {
    for (const ListLineSeen& line : in.reading.listLines) {
        if (line.raw.find('\r') == std::string::npos) {
            continue;
        }
        std::vector<std::string_view> parts;
        std::string_view rest = line.raw;
        for (std::size_t cr = 0; cr != std::string_view::npos;) {
            cr = rest.find('\r');
            const std::string_view part = TrimListLine(rest.substr(0, cr));
            if (!part.empty()) {
                parts.push_back(part);
            }
            rest.remove_prefix(cr == std::string_view::npos ? rest.size() : cr + 1);
        }
        std::string message;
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
            message = Quoted(line.raw) +
                      " holds a carriage return (CR) without a line feed (LF) after it: the "
                      "module ends a line only at LF and keeps the CR as part of the line";
        }
        findings.Warn(line.number, FindingCode::CrLineEnds, message,
                      "save the file with Windows line ends (CR LF), as Notepad does");
        findings.ExplainsLine(line.number);
    }
}

// The list reader does not skip a byte order mark, so a header on the first
// line is not one to it; the document reader skips the mark.
void CheckByteOrderMark(const CheckInput& in, Findings& findings) {
    if (!in.reading.hasBom) {
        return;
    }
    const std::size_t names = in.reading.namesWithoutBom;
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
void CheckDoubleByteOrderMark(const CheckInput& in, Findings& findings) {
    const std::vector<DocLineSeen>& lines = in.reading.docLines;
    if (!in.reading.hasBom || lines.empty() ||
        !std::string_view(lines[0].text).starts_with(kByteOrderMark)) {
        return;
    }
    std::string_view meant = lines[0].text;
    while (meant.starts_with(kByteOrderMark)) {
        meant.remove_prefix(kByteOrderMark.size());
    }
    ParsedLine parts;
    const LineKind kind = ParseIniLine(meant, parts);
    if (kind == LineKind::None || kind == LineKind::Comment) {
        return;
    }
    const std::string written = Quoted(TrimListLine(meant));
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
void CheckEndOfFileMark(const CheckInput& in, Findings& findings) {
    const std::vector<DocLineSeen>& lines = in.reading.docLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t mark = lines[i].text.find('\x1A');
        if (mark == std::string::npos) {
            continue;
        }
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

}  // namespace ostrelle::tool
