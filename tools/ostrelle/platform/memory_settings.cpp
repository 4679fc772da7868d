/*
 * Keeps a test's environment variables and registry strings in memory. Key and value names pass
 * through AsciiLower when set and when looked up, so they match in any case; environment names
 * match only exactly.
 */
#include "ostrelle/platform/memory_settings.h"

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
void MemorySettings::SetEnvironment(std::string name, std::string value) {
    environment_[std::move(name)] = std::move(value);
}

void MemorySettings::SetRegistryString(RegistryRoot root, std::string key, std::string value,
                                       std::string text) {
    // Setting the same root, key and value again, in any case, replaces the text.
    registry_[{root, AsciiLower(key), AsciiLower(value)}] = std::move(text);
}

std::optional<std::string> MemorySettings::Environment(std::string_view name) {
    const auto found = environment_.find(name);
    if (found == environment_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> MemorySettings::RegistryString(RegistryRoot root, std::string_view key,
                                                          std::string_view value) {
    const auto found = registry_.find({root, AsciiLower(key), AsciiLower(value)});
    if (found == registry_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace ostrelle::tool
