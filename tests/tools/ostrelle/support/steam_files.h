// Steam's files as Steam writes them, for made-up Steam folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ostrelle/common/paths.h"
#include "support/temp_dir.h"

namespace tool_testing {

// libraryfolders.vdf, paths escaped as Steam escapes them.
inline std::string LibraryFolders(const std::vector<std::string>& paths) {
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t at = 0; at < paths.size(); ++at) {
        std::string escaped;
        for (char c : paths[at]) {
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        text += "\t\"" + std::to_string(at) + "\"\n\t{\n\t\t\"path\"\t\t\"" + escaped +
                "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"0\"\n"
                "\t\t}\n\t}\n";
    }
    return text + "}\n";
}

inline std::string AppManifest(const std::string& installDir) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"1174180\"\n\t\"name\"\t\t\"Red Dead Redemption 2\"\n"
           "\t\"installdir\"\t\t\"" +
           installDir + "\"\n\t\"StateFlags\"\t\t\"4\"\n}\n";
}

// A user's localconfig.vdf: the game's block, with LaunchOptions when
// launchOptions is not null (already escaped), beside another game's.
inline std::string LocalConfig(const char* launchOptions) {
    std::string game =
        "\t\t\t\t\t\"1174180\"\n\t\t\t\t\t{\n\t\t\t\t\t\t\"LastPlayed\"\t\t\"1765600000\"\n";
    if (launchOptions != nullptr) {
        game += "\t\t\t\t\t\t\"LaunchOptions\"\t\t\"" + std::string(launchOptions) + "\"\n";
    }
    game += "\t\t\t\t\t}\n";
    return "\"UserLocalConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"Valve\"\n\t\t{"
           "\n\t\t\t\"Steam\"\n"
           "\t\t\t{\n\t\t\t\t\"apps\"\n\t\t\t\t{\n\t\t\t\t\t\"1091500\"\n\t\t\t\t\t{\n"
           "\t\t\t\t\t\t\"LaunchOptions\"\t\t\"WINEDLLOVERRIDES=\\\"dinput8=n,b\\\" %command%\"\n"
           "\t\t\t\t\t}\n" +
           game + "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
}

// Where Steam puts the game below a library.
inline std::filesystem::path InLibrary(std::string_view installDir = "Red Dead Redemption 2") {
    return std::filesystem::path("SteamLibrary") / "steamapps" / "common" /
           ostrelle::tool::PathFromUtf8(std::string(installDir));
}

// Records a game folder made at InLibrary() in its library, as Steam does
// with an app manifest naming the folder; returns the library.
inline std::filesystem::path RecordInLibrary(const std::filesystem::path& game) {
    const std::filesystem::path steamapps = game.parent_path().parent_path();
    testing_support::WriteFile(steamapps / "appmanifest_1174180.acf",
                               AppManifest(ostrelle::tool::PathText(game.filename())));
    return steamapps.parent_path();
}

}  // namespace tool_testing
