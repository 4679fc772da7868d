// Environment and registry held in memory, for tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

class MemorySettings final : public SystemSettings {
  public:
    void SetEnvironment(std::string name, std::string value);
    void SetRegistryString(RegistryRoot root, std::string key, std::string value, std::string text);

    std::optional<std::string> Environment(std::string_view name) override;
    // Keys and value names match in any case, as the registry's do.
    std::optional<std::string> RegistryString(RegistryRoot root, std::string_view key,
                                              std::string_view value) override;

  private:
    std::map<std::string, std::string, std::less<>> environment_;
    std::map<std::tuple<RegistryRoot, std::string, std::string>, std::string> registry_;
};

}  // namespace ostrelle::tool
