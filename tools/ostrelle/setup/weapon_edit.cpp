#include "ostrelle/setup/weapon_edit.h"

#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "config/configuration.h"
#include "ostrelle/check/check_reading.h"
#include "ostrelle/fix/fix.h"
#include "ostrelle/fix/text_file.h"

namespace ostrelle::tool {
namespace {

// What becomes of the file's lines: each kept, written anew or taken out,
// new lines after some, and new lines at the end.
struct EditPlan {
    enum class Fate : std::uint8_t { Kept, Rewritten, Removed };
    struct LineFate {
        Fate fate = Fate::Kept;
        std::string content;             // when rewritten
        std::vector<std::string> after;  // new lines after it
    };
    std::vector<LineFate> lines;  // by line of the file, from 0
    std::vector<std::string> atEnd;
};

// Where part stands in content, when it is a view into it.
std::optional<std::size_t> OffsetIn(std::string_view content, std::string_view part) {
    const std::less_equal<const char*> notAfter;
    if (part.empty() || !notAfter(content.data(), part.data()) ||
        !notAfter(part.data() + part.size(), content.data() + content.size())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(part.data() - content.data());
}

std::string SwitchValue(Switch enabled) {
    return enabled == Switch::Off ? "0" : "1";
}

// The last line on which the list reader met List= in [Weapons], which
// starts the list it returns.
const ListLineSeen* ListKeyLine(const ConfigurationReading& reading) {
    const ListLineSeen* found = nullptr;
    for (const ListLineSeen& line : reading.listLines) {
        if (line.reached && line.lineClass == ListLineClass::KeyAssignment &&
            line.state == ListState::Searching) {
            found = &line;
        }
    }
    return found;
}

// A name on the List= line itself goes by cutting the line after its "=".
void TakeOutNames(const ConfigurationReading& reading, const TextFile& file,
                  const std::set<std::string>& ticked, EditPlan& plan) {
    const std::vector<std::size_t> lines = reading.NameLines();
    const std::vector<std::string>& names = reading.verdict.weaponNames;
    for (std::size_t i = 0; i < names.size() && i < lines.size(); ++i) {
        if (ticked.contains(names[i])) {
            continue;
        }
        EditPlan::LineFate& fate = plan.lines[lines[i] - 1];
        if (reading.ListLine(lines[i])->lineClass == ListLineClass::KeyAssignment) {
            const std::string_view content = file.lines[lines[i] - 1].content;
            fate.fate = EditPlan::Fate::Rewritten;
            fate.content = std::string(content.substr(0, content.find('=') + 1));
        } else {
            fate.fate = EditPlan::Fate::Removed;
        }
    }
}

// New names follow the list's last name, or its List= line, where the list
// reader goes on collecting; a file without a list gets one at its end.
void AddNames(const ConfigurationReading& reading, const std::vector<std::string>& added,
              EditPlan& plan) {
    if (added.empty()) {
        return;
    }
    const std::vector<std::size_t> lines = reading.NameLines();
    const ListLineSeen* key = ListKeyLine(reading);
    std::vector<std::string>* at = nullptr;
    if (!lines.empty()) {
        at = &plan.lines[lines.back() - 1].after;
    } else if (key != nullptr) {
        at = &plan.lines[key->number - 1].after;
    } else {
        if (!plan.atEnd.empty()) {
            plan.atEnd.emplace_back();
        }
        plan.atEnd.push_back(ListHeader());
        plan.atEnd.push_back(ListStart());
        at = &plan.atEnd;
    }
    at->insert(at->end(), added.begin(), added.end());
}

// The value of the ENABLED line that counts is written anew; with none, the
// module is on, and ENABLED=0 goes under the first [General] header, or
// under a new one at the file's end.
void SetSwitch(const ConfigurationReading& reading, const TextFile& file, Switch enabled,
               EditPlan& plan) {
    if (reading.verdict.enabled == (enabled == Switch::On)) {
        return;
    }
    const std::string value = SwitchValue(enabled);
    if (const DocLineSeen* line = SwitchLine(reading.docLines)) {
        const std::string_view content = file.lines[line->number - 1].content;
        EditPlan::LineFate& fate = plan.lines[line->number - 1];
        fate.fate = EditPlan::Fate::Rewritten;
        if (const std::optional<std::size_t> at = OffsetIn(content, line->value)) {
            fate.content = std::string(content.substr(0, *at)) + value +
                           std::string(content.substr(*at + line->value.size()));
        } else if (content.find('=') == std::string_view::npos) {
            fate.content = std::string(kSwitchKey) + '=' + value;
        } else if (line->value.empty()) {
            const std::size_t at = content.rfind('=') + 1;
            fate.content =
                std::string(content.substr(0, at)) + value + std::string(content.substr(at));
        } else {
            // The reader's value is a copy (it dropped a CR or NUL): the key
            // stays as written, the value is written anew.
            fate.content = std::string(content.substr(0, content.find('=') + 1)) + value;
        }
        return;
    }
    const std::string line = std::string(kSwitchKey) + '=' + value;
    for (const DocLineSeen& seen : reading.docLines) {
        if (seen.kind == LineKind::Section && seen.In(kSwitchSection)) {
            plan.lines[seen.number - 1].after.push_back(line);
            return;
        }
    }
    plan.atEnd.push_back(SwitchHeader());
    plan.atEnd.push_back(line);
}

TextFile Rebuild(const TextFile& file, const EditPlan& plan) {
    TextFile next = file;
    next.lines.clear();
    const auto add = [&](std::string_view content) {
        next.lines.push_back(TextLine{content, file.usualEnding, 0});
    };
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const EditPlan::LineFate& fate = plan.lines[i];
        if (fate.fate != EditPlan::Fate::Removed) {
            next.lines.push_back(file.lines[i]);
        }
        if (fate.fate == EditPlan::Fate::Rewritten) {
            next.lines.back().content = fate.content;
        }
        for (const std::string& line : fate.after) {
            add(line);
        }
    }
    if (!plan.atEnd.empty() && !next.lines.empty() && !next.lines.back().content.empty()) {
        add({});
    }
    for (const std::string& line : plan.atEnd) {
        add(line);
    }
    return next;
}

std::vector<std::string> Added(const std::vector<std::string>& listed, const WeaponChoice& choice) {
    std::set<std::string> seen(listed.begin(), listed.end());
    std::vector<std::string> added;
    for (const std::string& name : choice.ticked) {
        if (seen.insert(name).second) {
            added.push_back(name);
        }
    }
    return added;
}

}  // namespace

std::vector<std::string> ListAfterEdit(const std::vector<std::string>& listed,
                                       const WeaponChoice& choice) {
    const std::set<std::string> ticked(choice.ticked.begin(), choice.ticked.end());
    std::vector<std::string> after;
    for (const std::string& name : listed) {
        if (ticked.contains(name)) {
            after.push_back(name);
        }
    }
    const std::vector<std::string> added = Added(listed, choice);
    after.insert(after.end(), added.begin(), added.end());
    return after;
}

Result<EditedText> EditWeaponSettings(std::string_view bytes, const WeaponChoice& choice) {
    if (std::optional<std::string> why = WhyNotFixable(bytes)) {
        return Error{ExitStatus::Failure, "Ostrelle.ini cannot be edited here: " + *why};
    }
    const ConfigurationReading reading = ReadConfigurationBytes(bytes);
    const TextFile file = SplitTextFile(bytes);
    EditPlan plan;
    plan.lines.resize(file.lines.size());
    const std::set<std::string> ticked(choice.ticked.begin(), choice.ticked.end());
    TakeOutNames(reading, file, ticked, plan);
    SetSwitch(reading, file, choice.enabled, plan);
    AddNames(reading, Added(reading.verdict.weaponNames, choice), plan);
    const TextFile next = Rebuild(file, plan);
    EditedText edited{JoinTextFile(next), LineOrigins(next)};
    // A file whose lines each reader reads its own way (a Ctrl-Z, say) could
    // read otherwise than meant: then it is left for the player to edit.
    if (ReadListNames(edited.bytes) != ListAfterEdit(reading.verdict.weaponNames, choice) ||
        ReadConfigurationBytes(edited.bytes).verdict.enabled != (choice.enabled == Switch::On)) {
        return Error{ExitStatus::Failure,
                     "Ostrelle.ini is laid out so that the module would not read these ticks "
                     "from it after an edit here; run \"ostrelle check --fix\" on it, or edit it "
                     "in a text editor"};
    }
    return edited;
}

}  // namespace ostrelle::tool
