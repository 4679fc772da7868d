#include <cstdlib>

#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {
namespace {

class PosixSettings final : public SystemSettings {
  public:
    std::optional<std::string> Environment(std::string_view name) override {
        const char* value = std::getenv(std::string(name).c_str());
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }

    // No registry: a game under Proton keeps one in its prefix, which the
    // tool does not read.
    std::optional<std::string> RegistryString(RegistryRoot, std::string_view,
                                              std::string_view) override {
        return std::nullopt;
    }
};

}  // namespace

SystemKind ThisSystem() {
    return SystemKind::Linux;
}

SystemSettings& OperatingSystemSettings() {
    static PosixSettings settings;
    return settings;
}

}  // namespace ostrelle::tool
