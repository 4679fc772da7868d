/*
 * Provides an ErrorOutput backed by stderr and a module-wide pointer to the current output, which
 * starts at stderr. ReplaceModuleErrorOutput swaps it and returns the previous output so a caller
 * can restore it; nullptr restores stderr.
 */
#include "platform/standard_error.h"

#include <cstdio>

namespace ostrelle {
namespace {

class StandardErrorStream final : public ErrorOutput {
  public:
    void WriteLine(std::string_view line) override {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
};

StandardErrorStream standardError;
ErrorOutput* moduleErrors = &standardError;

}  // namespace

ErrorOutput& StandardError() {
    return standardError;
}

ErrorOutput& ModuleErrorOutput() {
    return *moduleErrors;
}

ErrorOutput* ReplaceModuleErrorOutput(ErrorOutput* errors) {
    ErrorOutput* const previous = moduleErrors;
    moduleErrors = errors != nullptr ? errors : &standardError;
    return previous;
}

}  // namespace ostrelle
