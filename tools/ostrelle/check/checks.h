// The checks of `ostrelle check`: small functions, each run once over what
// the readers saw, each adding the findings of one kind of slip.
#pragma once

#include <set>
#include <span>
#include <vector>

#include "ostrelle/check/check.h"
#include "ostrelle/check/check_reading.h"
#include "ostrelle/weapons/weapon_catalogue.h"

namespace ostrelle::tool {

// A listed name against the weapon catalogue.
struct WeaponLookup {
    const CatalogueWeapon* known = nullptr;
    // For a name the catalogue lacks that could be meant as one name: no
    // blank in front (the blank-after-equals slip) and no remark in it.
    bool unknown = false;
    std::vector<Suggestion> suggestions;  // when unknown
};

// What the checks look at: what the readers saw, and the module's verdict in
// the form the report gives it.
struct CheckInput {
    explicit CheckInput(const ConfigurationReading& reading);

    const ConfigurationReading& reading;
    std::vector<ListedWeapon> weapons;  // the module's list, each with its line
    std::vector<WeaponLookup> lookups;  // one for each of weapons
    bool enabled = true;
    const DocLineSeen* switchLine = nullptr;  // the ENABLED line that decided, if any
};

class Findings {
  public:
    // The finding, or nullptr when what was found before explains its line.
    Finding* Warn(std::size_t line, FindingCode code, std::string message, std::string fix);
    Finding* Note(std::size_t line, FindingCode code, std::string message, std::string fix);
    // What is found later about that line (0: about the file, which covers
    // every line) is left out: what was found explains it.
    void ExplainsLine(std::size_t line);
    bool AnyWarning() const;
    // By line; those of one line in the order they were found.
    std::vector<Finding> TakeSorted();

  private:
    Finding* Add(Finding finding);
    bool Explained(std::size_t line) const;

    std::vector<Finding> findings_;
    std::set<std::size_t> explained_;
};

struct NamedCheck {
    const char* name;
    void (*run)(const CheckInput& input, Findings& findings);
};

// In the order they run; a check may look at what those before it found.
std::span<const NamedCheck> AllChecks();

std::vector<Finding> RunChecks(const CheckInput& input);

}  // namespace ostrelle::tool
