/*
 * Gives the POSIX definitions for reading, setting and removing an environment variable, using
 * getenv, setenv and unsetenv.
 */
#include <cstdlib>

#include "support/environment.h"

namespace testing_support {

std::optional<std::string> GetEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // The value is copied, since the pointer getenv gives may be changed by a later setenv.
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
    // An empty optional removes the variable; any value replaces an existing one, because setenv
    // is passed 1.
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

}  // namespace testing_support
