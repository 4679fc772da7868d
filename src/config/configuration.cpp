#include "config/configuration.h"

#include <string>
#include <utility>
#include <vector>

#include "config/ini_document.h"
#include "config/list_reader.h"
#include "state/mod_state.h"

namespace ostrelle {
namespace {

constexpr char kConfigurationFile[] = "Ostrelle.ini";

// The switch is read by the document reader: any case, blanks trimmed, and
// only a value of exactly "0" turns the module off.
bool ReadEnabled() {
    IniDocument document;
    {
        IniDocumentReader reader(kConfigurationFile);
        reader.ReadInto(document);
    }
    const std::string& switchValue = document["General"]["ENABLED"];
    return !(switchValue.size() == 1 && switchValue[0] == '0');
}

}  // namespace

void LoadConfiguration() {
    std::vector<std::string> weaponNames = ReadListValue(kConfigurationFile, "Weapons", "List");
    ModState.weaponNames = std::move(weaponNames);
    ModState.enabled = ReadEnabled();
}

}  // namespace ostrelle
