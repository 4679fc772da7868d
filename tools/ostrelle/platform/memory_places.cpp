/*
 * Keeps a test's environment variables and registry strings in maps. Registry key and value names
 * are folded to lower case both when stored and when looked up, so "Software\Game" set is found as
 * "SOFTWARE\game".
 */
#include "ostrelle/platform/memory_places.h"

#include <algorithm>

namespace ostrelle::tool {
namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // Only ASCII A to Z are folded; other bytes, such as those of UTF-8 letters, keep their case.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lowered;
}

}  // namespace

void MemoryPlaces::SetEnvironment(std::string name, std::string value) {
    environment_[std::move(name)] = std::move(value);
}

void MemoryPlaces::SetRegistryString(RegistryRoot root, std::string key, std::string value,
                                     std::string text) {
    registry_[{root, Lowered(key), Lowered(value)}] = std::move(text);
}

std::optional<std::string> MemoryPlaces::Environment(std::string_view name) {
    // Environment names match only in their exact case.
    const auto found = environment_.find(name);
    if (found == environment_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> MemoryPlaces::RegistryString(RegistryRoot root, std::string_view key,
                                                        std::string_view value) {
    const auto found = registry_.find({root, Lowered(key), Lowered(value)});
    if (found == registry_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace ostrelle::tool
