// The checks of `ostrelle check`: small functions, each run once over what
// the readers saw, each adding the findings of one kind of slip.
#pragma once

#include <set>
#include <span>
#include <vector>

#include "check.h"
#include "check_reading.h"

namespace ostrelle::tool {

// What the checks look at: what the readers saw, and the module's verdict in
// the form the report gives it.
struct CheckInput {
    explicit CheckInput(const ConfigurationReading& reading);

    const ConfigurationReading& reading;
    std::vector<ListedWeapon> weapons;  // the module's list, each with its line
    bool enabled = true;
    const DocLineSeen* switchLine = nullptr;  // the ENABLED line that decided, if any
};

class Findings {
  public:
    void Warn(std::size_t line, const char* code, std::string message, std::string fix);
    void Note(std::size_t line, const char* code, std::string message, std::string fix);
    // What is found later about that line (0: about the file, which covers
    // every line) is left out: what was found explains it.
    void ExplainsLine(std::size_t line);
    bool AnyWarning() const;
    // By line; those of one line in the order they were found.
    std::vector<Finding> TakeSorted();

  private:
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
