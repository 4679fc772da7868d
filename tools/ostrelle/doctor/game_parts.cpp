/*
 * Builds, on first call, the fixed table of parts the doctor examines, in Role order so that each
 * entry's index matches its Role. Each entry pairs a part's names and accepted file names with how
 * it is looked for and the advice given when it is missing or damaged. The configuration's
 * damaged-fix text is empty, so no fix line prints for it.
 */
#include "ostrelle/doctor/game_parts.h"

namespace ostrelle::tool {

const std::vector<GamePart>& GameParts() {
    // A function-local static, so the table is built once on first use and the returned reference
    // stays valid afterwards.
    static const std::vector<GamePart> parts = {
        {Role::Game,
         "game",
         "RDR2.exe",
         {kGameFile},
         true,
         false,
         "this is not the game folder: name the folder that holds RDR2.exe, "
         "ostrelle doctor \"GAME FOLDER\", or put ostrelle.exe there and start it",
         "let the game's launcher verify (repair) the game files"},
        {Role::Host,
         "host",
         "ScriptHookRDR2.dll",
         {"ScriptHookRDR2.dll"},
         true,
         true,
         "install Script Hook RDR2: copy ScriptHookRDR2.dll from its download next to RDR2.exe",
         "replace it with ScriptHookRDR2.dll from a fresh Script Hook RDR2 download"},
        {Role::Loader,
         "loader",
         "ASI loader",
         {"dinput8.dll", "version.dll"},
         true,
         false,
         "copy dinput8.dll from the Script Hook RDR2 download next to RDR2.exe: it loads "
         "the .asi modules",
         "replace it with dinput8.dll from a fresh Script Hook RDR2 download"},
        {Role::Module,
         "module",
         "Ostrelle.asi",
         {kModuleFile},
         true,
         true,
         "copy Ostrelle.asi from the Ostrelle download next to RDR2.exe",
         "replace it with Ostrelle.asi from a fresh Ostrelle download"},
        {Role::Configuration,
         "configuration",
         kConfigurationFile,
         {kConfigurationFile},
         false,
         true,
         "copy Ostrelle.ini from the Ostrelle download next to RDR2.exe: without it Ostrelle "
         "acts on no weapon",
         ""},
    };
    return parts;
}

}  // namespace ostrelle::tool
