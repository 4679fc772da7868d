/*
 * Names a registry value for messages: CurrentUser, "Software\X", "Path" gives
 * HKCU\Software\X\Path.
 */
#include "ostrelle/platform/system_settings.h"

namespace ostrelle::tool {

std::string RegistryName(RegistryRoot root, std::string_view key, std::string_view value) {
    std::string name = root == RegistryRoot::CurrentUser ? "HKCU\\" : "HKLM\\";
    name += key;
    name += '\\';
    name += value;
    return name;
}

}  // namespace ostrelle::tool
