// The system's settings, which tell where programs are installed: the
// environment, and on Windows the registry, where launchers write their
// folders. Behind an interface, so that finding the game can be tried on
// made-up machines; each platform has its own (system_settings_win32.cpp,
// system_settings_posix.cpp) and tests use MemorySettings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrelle::tool {

// Each system keeps the launchers' records in places of its own.
enum class SystemKind : std::uint8_t { Windows, Linux };

// The one this program was built for.
SystemKind ThisSystem();

enum class RegistryRoot : std::uint8_t {
    CurrentUser,   // HKEY_CURRENT_USER
    LocalMachine,  // HKEY_LOCAL_MACHINE
};

class SystemSettings {
  public:
    virtual ~SystemSettings() = default;

    // An environment variable as UTF-8; nothing when it is not set.
    virtual std::optional<std::string> Environment(std::string_view name) = 0;

    // A string value (REG_SZ, or REG_EXPAND_SZ expanded) as UTF-8, the key
    // named with '\' between names; nothing when the key or value is not
    // there, is of another type, or on a system without a registry.
    virtual std::optional<std::string> RegistryString(RegistryRoot root, std::string_view key,
                                                      std::string_view value) = 0;
};

// The operating system's.
SystemSettings& OperatingSystemSettings();

// How a registry value is named in messages: HKCU\key\value.
std::string RegistryName(RegistryRoot root, std::string_view key, std::string_view value);

}  // namespace ostrelle::tool
