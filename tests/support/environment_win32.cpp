/*
 * Gives the Windows definitions, with getenv for reading and _putenv_s for both setting and
 * removing, where an empty value removes the variable.
 */
#include <cstdlib>

#include "support/environment.h"

namespace testing_support {

std::optional<std::string> GetEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // The text is copied, because a later _putenv_s may change what getenv's pointer refers to.
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// An empty value removes the variable.
void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

}  // namespace testing_support
