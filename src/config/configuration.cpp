#include "config/configuration.h"

#include <utility>

#include "config/ini_document.h"
#include "config/list_reader.h"
#include "state/mod_state.h"

namespace ostrelle {
namespace {

// The switch is read by the document reader: any case, blanks trimmed, and
// only a value of exactly "0" turns the module off.
bool ReadEnabled(FileSystem& files) {
    IniDocument document;
    {
        IniDocumentReader reader(kConfigurationFile, files);
        reader.ReadInto(document);
    }
    const std::string& switchValue = document[kSwitchSection][kSwitchKey];
    return !(switchValue.size() == 1 && switchValue[0] == '0');
}

}  // namespace

Configuration ReadConfiguration(FileSystem& files, ErrorOutput& errors) {
    Configuration configuration;
    configuration.weaponNames =
        ReadListValue(kConfigurationFile, kListSection, kListKey, nullptr, files, errors);
    configuration.enabled = ReadEnabled(files);
    return configuration;
}

void LoadConfiguration() {
    Configuration configuration = ReadConfiguration(ModuleFileSystem(), ModuleErrorOutput());
    ModState.weaponNames = std::move(configuration.weaponNames);
    ModState.enabled = configuration.enabled;
}

}  // namespace ostrelle
