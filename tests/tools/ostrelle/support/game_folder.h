// A game folder for the doctor's tests: complete, in a temporary folder,
// until a test takes parts away or spoils them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/doctor/doctor.h"
#include "ostrelle/platform/file_access.h"
#include "ostrelle/platform/read_file.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/pe_builder.h"

namespace tool_testing {

namespace fs = std::filesystem;

inline constexpr char kToolVersion[] = "2.3.4";
inline constexpr char kCleanIni[] =
    "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n";

inline std::string Pe(std::optional<std::array<std::uint16_t, 4>> version) {
    return BuildPe({true, version, true, std::nullopt}).bytes;
}

// A module of Ostrelle's, as its version resource names it.
inline std::string OstrellePe(std::array<std::uint16_t, 4> version) {
    return BuildPe({true, version, true, "Ostrelle"}).bytes;
}

class GameFolder {
  public:
    // moduleVersion: what Ostrelle.asi carries; OSTRELLE_VERSION for runs of
    // the command line, which compares it with its own. below: a folder of
    // that name inside the temporary one, for a test that chooses the name.
    explicit GameFolder(std::string_view moduleVersion = kToolVersion, const fs::path& below = {})
        : path_(below.empty() ? folder_.Path() : folder_.Path() / below) {
        fs::create_directories(path_);
        Put("RDR2.exe", Pe({{1, 0, 1491, 50}}));
        Put("ScriptHookRDR2.dll", Pe({{1, 0, 1491, 17}}));
        Put("dinput8.dll", Pe(std::nullopt));
        Put("Ostrelle.asi",
            OstrellePe(ostrelle::tool::ParseFileVersion(moduleVersion).value().parts));
        Put("Ostrelle.ini", kCleanIni);
    }

    const fs::path& path() const { return path_; }

    void Put(const fs::path& name, std::string_view bytes) {
        fs::create_directories((path() / name).parent_path());
        testing_support::WriteFile(path() / name, bytes);
    }
    void Remove(const fs::path& name) { fs::remove_all(path() / name); }
    // By copy, so that a name changed in case alone changes on Windows too.
    void Move(const fs::path& from, const fs::path& to) {
        const std::string bytes = ostrelle::tool::ReadWholeFile(path() / from).value();
        Remove(from);
        Put(to, bytes);
    }
    void MakeFolder(const fs::path& name) {
        Remove(name);
        fs::create_directories(path() / name / "inside");
    }

    ostrelle::tool::DoctorReport Diagnose() const {
        return ostrelle::tool::Diagnose(ostrelle::tool::SystemFileAccess(), path(), kToolVersion);
    }

  private:
    testing_support::TempDir folder_;
    fs::path path_;
};

}  // namespace tool_testing
