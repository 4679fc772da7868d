#include "ostrelle/fix/fix.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "config/list_reader.h"
#include "ostrelle/check/check_reading.h"
#include "ostrelle/check/checks.h"
#include "ostrelle/common/text.h"
#include "ostrelle/files/encoding.h"
#include "ostrelle/fix/fixers.h"
#include "ostrelle/fix/text_file.h"

namespace ostrelle::tool {
namespace {

// A CR that ends no line, or a Ctrl-Z, reads differently to each reader: the
// line is not clearly any one thing.
bool Untouchable(const TextLine& line) {
    return line.content.find_first_of("\r\x1A") != std::string::npos;
}

TextFile Apply(const TextFile& file, const std::vector<const ProposedFix*>& fixes) {
    std::vector<const LineEdit*> edits;
    TextFile next = file;
    next.lines.clear();
    for (const ProposedFix* fix : fixes) {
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
        meant.insert(AsciiUpper(TrimListLine(std::string_view(name).substr(0, name.find(';')))));
    }
    return meant;
}

// A fix is no clear one, and stays for the player, when the file it makes
// loses a name the module read (a header or key made right can start a list
// that a line holding "=" then ends before names further down) or can no
// longer be fixed (a first line moved away can leave bytes at the start that
// read as a UTF-16 byte order mark).
bool Spoils(const TextFile& file, const std::vector<const ProposedFix*>& fixes,
            const std::set<std::string>& before) {
    const std::string bytes = JoinTextFile(Apply(file, fixes));
    if (WhyNotFixable(bytes)) {
        return true;
    }
    const std::set<std::string> after = MeantNames(ReadListNames(bytes));
    return !std::includes(after.begin(), after.end(), before.begin(), before.end());
}

// The fixes of one round, by line. Two fixes never touch the same line in
// one round: the later waits for the next, which sees the first made.
std::vector<ProposedFix> ProposeFixes(const Round& round) {
    std::vector<ProposedFix> proposed;
    std::set<std::size_t> touched;
    for (const Finding& finding : round.findings) {
        const Fixer fixer = FixerOf(finding.code);
        std::optional<ProposedFix> fix = fixer == nullptr ? std::nullopt : fixer(finding, round);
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
void ChooseFrom(const TextFile& file, const std::vector<ProposedFix>& proposed, std::size_t first,
                std::size_t last, const std::set<std::string>& before,
                std::vector<const ProposedFix*>& chosen) {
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
std::vector<ProposedFix> ChooseFixes(const TextFile& file, std::vector<ProposedFix> proposed,
                                     const std::set<std::string>& before) {
    std::vector<const ProposedFix*> chosen;
    ChooseFrom(file, proposed, 0, proposed.size(), before, chosen);
    std::vector<ProposedFix> fixes;
    for (const ProposedFix* fix : chosen) {
        fixes.push_back(std::move(proposed[static_cast<std::size_t>(fix - proposed.data())]));
    }
    return fixes;
}

// The fixes of one round on the file, whose bytes are text. The check's
// reading of the file is let go before the fixes are weighed, each weighing
// making the text of a candidate file.
std::vector<ProposedFix> FixesOfRound(const TextFile& file, std::string_view text,
                                      std::deque<std::string>& texts) {
    std::vector<ProposedFix> proposed;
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
FixedText FixBytes(std::string_view bytes) {
    std::deque<std::string> texts;
    TextFile file = SplitTextFile(bytes);
    FixedText result;
    std::string current;  // the file as the last round left it
    for (int round = 0;; ++round) {
        std::vector<ProposedFix> fixes = FixesOfRound(file, round == 0 ? bytes : current, texts);
        if (fixes.empty() || round == kFixRounds) {
            result.bytes = round == 0 ? std::string(bytes) : std::move(current);
            result.settled = fixes.empty();
            result.origins = LineOrigins(file);
            return result;
        }
        std::vector<const ProposedFix*> made;
        for (const ProposedFix& fix : fixes) {
            made.push_back(&fix);
        }
        file = Apply(file, made);
        current = JoinTextFile(file);
        for (ProposedFix& fix : fixes) {
            result.made.push_back(std::move(fix.made));
        }
        std::stable_sort(result.made.begin(), result.made.end(),
                         [](const AppliedFix& a, const AppliedFix& b) { return a.line < b.line; });
    }
}

}  // namespace ostrelle::tool
