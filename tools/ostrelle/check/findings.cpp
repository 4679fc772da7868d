#include "ostrelle/check/checks.h"

#include <algorithm>
#include <utility>

namespace ostrelle::tool {

Finding* Findings::Warn(std::size_t line, FindingCode code, std::string message, std::string fix) {
    return Add({line, Severity::Warning, code, std::move(message), std::move(fix), {}});
}

Finding* Findings::Note(std::size_t line, FindingCode code, std::string message, std::string fix) {
    return Add({line, Severity::Note, code, std::move(message), std::move(fix), {}});
}

Finding* Findings::Add(Finding finding) {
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
    return std::any_of(findings_.begin(), findings_.end(),
                       [](const Finding& f) { return f.severity == Severity::Warning; });
}

std::vector<Finding> Findings::TakeSorted() {
    // The stable sort keeps findings of one line in the order the checks added them, because the
    // checks run in a fixed order.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return std::move(findings_);
}

}  // namespace ostrelle::tool
