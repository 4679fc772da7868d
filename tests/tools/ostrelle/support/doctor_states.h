// Folder states for the doctor's self-consistency checks: parts present,
// missing or broken; logs of either host with one or two starts, each line
// end and UTF-16; the loader's log with Ostrelle in it or not; Proton told by
// the launch options, the prefix's registry or its build, or not at all; the
// game played before or after the install, on Windows or under Proton. Each state is a number, so
// that a test can walk them all and a fuzzer can pick them from its bytes, and every report must
// hold to the same rules: Contradictions() says which it breaks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrelle/common/json.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/platform/memory_file_access.h"
#include "tools/ostrelle/support/pe_builder.h"

namespace tool_testing {

enum class StateParts : std::uint8_t { All, ModuleMissing, LoaderBroken };
enum class StateHost : std::uint8_t { None, ScriptHook, ScriptHookV2, Unknown };
enum class StateOstrelle : std::uint8_t { Launched, Registered, Absent, NoScripts };
enum class StateEnds : std::uint8_t { CrLf, Lf, Cr, Utf16 };
enum class StateLoaderLog : std::uint8_t { None, Loaded, NotLoaded, Absent };
enum class StateProton : std::uint8_t { No, Untold, Options, Registry, Build, OlderBuild };
enum class StatePlayed : std::uint8_t { Never, BeforeInstall, AfterInstall };

struct DoctorState {
    StateParts parts = StateParts::All;
    StateHost host = StateHost::None;
    bool twoStarts = false;  // an earlier start, which failed, before the last
    StateOstrelle ostrelle = StateOstrelle::Launched;
    bool lastFailed = false;  // the last start reports a failure too
    StateEnds ends = StateEnds::CrLf;
    StateLoaderLog loaderLog = StateLoaderLog::None;
    StateProton proton = StateProton::No;
    StatePlayed played = StatePlayed::Never;
    bool moduleNewer = false;  // Ostrelle.asi put in place after the logs
    bool loaderNewer = false;  // the loader put in place after the logs
};

// The sizes of each choice, in the order StateAt reads them.
inline constexpr std::array<std::size_t, 11> kStateRadix = {3, 4, 2, 4, 2, 4, 4, 6, 3, 2, 2};

inline constexpr std::size_t StateCount() {
    std::size_t count = 1;
    for (const std::size_t radix : kStateRadix) {
        count *= radix;
    }
    return count;
}

// The state numbered index, each choice one digit of it.
inline DoctorState StateAt(std::size_t index) {
    std::array<std::size_t, kStateRadix.size()> digit{};
    for (std::size_t at = 0; at < kStateRadix.size(); ++at) {
        digit[at] = index % kStateRadix[at];
        index /= kStateRadix[at];
    }
    DoctorState state;
    state.parts = static_cast<StateParts>(digit[0]);
    state.host = static_cast<StateHost>(digit[1]);
    state.twoStarts = digit[2] == 1;
    state.ostrelle = static_cast<StateOstrelle>(digit[3]);
    state.lastFailed = digit[4] == 1;
    state.ends = static_cast<StateEnds>(digit[5]);
    state.loaderLog = static_cast<StateLoaderLog>(digit[6]);
    state.proton = static_cast<StateProton>(digit[7]);
    state.played = static_cast<StatePlayed>(digit[8]);
    state.moduleNewer = digit[9] == 1;
    state.loaderNewer = digit[10] == 1;
    return state;
}

// The states that differ in something the doctor can see: without a host's
// log its starts, scripts and line ends do not matter.
inline bool StateMatters(const DoctorState& s) {
    const bool log = s.host == StateHost::ScriptHook || s.host == StateHost::ScriptHookV2;
    return log || (!s.twoStarts && s.ostrelle == StateOstrelle::Launched && !s.lastFailed &&
                   s.ends == StateEnds::CrLf);
}

inline std::string Describe(const DoctorState& s) {
    static constexpr const char* kParts[] = {"all parts", "module missing", "loader broken"};
    static constexpr const char* kHosts[] = {"no host log", "Script Hook RDR2 log", "V2 log",
                                             "unreadable log"};
    static constexpr const char* kOstrelle[] = {"launched", "registered", "absent", "no scripts"};
    static constexpr const char* kEnds[] = {"CR LF", "LF", "CR", "UTF-16"};
    static constexpr const char* kLoader[] = {"no loader log", "loader loaded it",
                                              "loader failed it", "loader never named it"};
    static constexpr const char* kProton[] = {"Windows",          "Proton untold",
                                              "Proton options",   "Proton registry",
                                              "Proton new build", "Proton old build"};
    static constexpr const char* kPlayed[] = {"never played", "played before install",
                                              "played after install"};
    std::string text =
        std::string(kParts[static_cast<int>(s.parts)]) + ", " + kHosts[static_cast<int>(s.host)];
    if (s.host == StateHost::ScriptHook || s.host == StateHost::ScriptHookV2) {
        text += std::string(s.twoStarts ? " (two starts)" : "") + ", Ostrelle " +
                kOstrelle[static_cast<int>(s.ostrelle)] + (s.lastFailed ? ", a failure" : "") +
                ", " + kEnds[static_cast<int>(s.ends)];
    }
    return text + ", " + kLoader[static_cast<int>(s.loaderLog)] + ", " +
           kProton[static_cast<int>(s.proton)] + ", " + kPlayed[static_cast<int>(s.played)] +
           (s.moduleNewer ? ", module newer than the logs" : "") +
           (s.loaderNewer ? ", loader newer than the logs" : "");
}

inline constexpr std::int64_t kStateInstalled = 1'700'000'000;
// Marks the earlier start's failure, which no report of the last may repeat.
inline constexpr std::string_view kEarlierMark = "earlier start";

inline std::string StateLogText(const DoctorState& s) {
    std::vector<std::string> lines;
    const bool v2 = s.host == StateHost::ScriptHookV2;
    const auto start = [&](const std::string& time) {
        if (v2) {
            lines.push_back("[" + time +
                            "] [INIT] Initializing ScriptHook for Red Dead Redemption 2");
            lines.push_back("[" + time + "] Build: Tue Jul 16 14:38:59 2024 Version: 1.9 Tester");
        } else {
            lines.push_back("// RDR 2 SCRIPT HOOK (build May  3 2022, v1.0.1436.31)");
            lines.push_back("[" + time + "] INIT: Started");
        }
    };
    if (s.twoStarts) {
        start("9:0:0");
        lines.push_back(v2 ? "[9:0:1] [Error] failure of the earlier start"
                           : "[09:00:01] FATAL: Unknown game version, earlier start");
    }
    start("17:46:41");
    const auto script = [&](const std::string& name, bool launched) {
        if (v2) {
            if (launched) {
                lines.push_back("[17:1:7] [SCRIPTS] Starting audiotest thread for D:\\RDR2\\" +
                                name + " with Id 49");
            }
            return;
        }
        lines.push_back("[17:46:41] INIT: Registering script '" + name + "' (0x1)");
        if (launched) {
            lines.push_back("[17:48:30] CORE: Launching main() for '" + name + "' (0x1), id 53");
        }
    };
    if (s.ostrelle != StateOstrelle::NoScripts) {
        script("Banking.asi", true);
    }
    if (s.ostrelle == StateOstrelle::Launched || s.ostrelle == StateOstrelle::Registered) {
        script("Ostrelle.asi", s.ostrelle == StateOstrelle::Launched);
    }
    if (s.lastFailed) {
        lines.push_back(v2 ? "[17:2:30] [Error] [Invoker] Error executing native 0x89F5E7ADECCCB49C"
                           : "[17:48:31] FATAL: Can't find native 0xA1253A3C870B6843");
    }
    const std::string end = s.ends == StateEnds::Lf   ? "\n"
                            : s.ends == StateEnds::Cr ? "\r"
                                                      : "\r\n";
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    if (s.ends != StateEnds::Utf16) {
        return text;
    }
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    return utf16;
}

inline std::string StateLoaderLogText(const DoctorState& s) {
    std::string text =
        "// RDR 2 ASI LOADER (build Jul 18 2021)\r\nLOADER: Loading *.asi plugins\r\n"
        "ASI: Loading \"D:\\RDR2\\Banking.asi\"\r\n  \"Banking.asi\" => 00007FFF5C7D0000\r\n";
    if (s.loaderLog == StateLoaderLog::Loaded) {
        text +=
            "ASI: Loading \"D:\\RDR2\\Ostrelle.asi\"\r\n  \"Ostrelle.asi\" => 00007FFF5C7E0000\r\n";
    } else if (s.loaderLog == StateLoaderLog::NotLoaded) {
        text += "ASI: Loading \"D:\\RDR2\\Ostrelle.asi\"\r\n  \"Ostrelle.asi\" => failed\r\n";
    }
    return text;
}

// What Steam keeps for the state's game, as Diagnose takes it: under Proton
// all of it, on Windows only when the game last started.
struct StateSteam {
    std::optional<ostrelle::tool::SteamLaunch> launch;
    std::optional<std::int64_t> lastPlayed;
};

// Puts the state's folder at "game" (and Steam's files beside it) into files;
// hostLog, when given, is the host's log instead of the state's.
inline StateSteam BuildStateFolder(const DoctorState& s, ostrelle::tool::MemoryFileAccess& files,
                                   const std::optional<std::string>& hostLog = std::nullopt) {
    const std::int64_t module = kStateInstalled + (s.moduleNewer ? 100 : 0);
    const std::int64_t logs = kStateInstalled + 50;
    const auto pe = [](std::optional<std::array<std::uint16_t, 4>> version) {
        return BuildPe({true, version, true, std::nullopt}).bytes;
    };
    files.AddFile("game/RDR2.exe", pe({{1, 0, 1491, 50}}), kStateInstalled);
    files.AddFile("game/ScriptHookRDR2.dll", pe({{1, 0, 1491, 17}}), kStateInstalled);
    files.AddFile("game/dinput8.dll", s.parts == StateParts::LoaderBroken ? "MZ" : pe(std::nullopt),
                  kStateInstalled + (s.loaderNewer ? 100 : 0));
    if (s.parts != StateParts::ModuleMissing) {
        files.AddFile("game/Ostrelle.asi", BuildPe({true, {{2, 3, 4, 0}}, true, "Ostrelle"}).bytes,
                      module);
    }
    files.AddFile("game/Ostrelle.ini",
                  "[General]\nENABLED=1\n[Weapons]\nList=\nWEAPON_RIFLE_BOLTACTION\n",
                  kStateInstalled);
    if (hostLog) {
        files.AddFile("game/ScriptHookRDR2.log", *hostLog, logs);
    } else if (s.host == StateHost::Unknown) {
        files.AddFile("game/ScriptHookRDR2.log", "not a log at all\r\n", logs);
    } else if (s.host != StateHost::None) {
        files.AddFile("game/ScriptHookRDR2.log", StateLogText(s), logs);
    }
    if (s.loaderLog != StateLoaderLog::None) {
        files.AddFile("game/asiloader.log", StateLoaderLogText(s), logs);
    }
    std::optional<std::int64_t> lastPlayed;
    if (s.played != StatePlayed::Never) {
        lastPlayed = module + (s.played == StatePlayed::AfterInstall ? 1000 : -1000);
    }
    if (s.proton == StateProton::No) {
        return {std::nullopt, lastPlayed};
    }
    ostrelle::tool::SteamLaunch steam;
    steam.steamFolder = "steam";
    steam.library = "library";
    steam.launchOptions = {
        s.proton == StateProton::Options ? R"(WINEDLLOVERRIDES="dinput8=n,b" %command%)" : ""};
    steam.lastPlayed = lastPlayed;
    const std::string compat = "library/steamapps/compatdata/1174180/";
    if (s.proton == StateProton::Registry) {
        files.AddFile(compat + "pfx/user.reg",
                      "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\DllOverrides] 1\n"
                      "\"dinput8\"=\"native,builtin\"\n");
    }
    if (s.proton == StateProton::Build || s.proton == StateProton::OlderBuild) {
        const std::string name = s.proton == StateProton::Build ? "GE-Proton9-25" : "GE-Proton9-20";
        files.AddFile("/tools/" + name + "/version", "1733000000 " + name + "\n");
        files.AddFile(compat + "config_info", name + "\n/tools/" + name + "/files/share/fonts/\n");
    }
    return {steam, std::nullopt};
}

// Text without its wrapping, so that a message is found across the lines
// it was broken into.
inline std::string Unwrapped(const std::string& text) {
    std::string flat;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') {
            while (at + 1 < text.size() && text[at + 1] == ' ') {
                ++at;
            }
            flat += ' ';
        } else {
            flat += text[at];
        }
    }
    return flat;
}

inline std::size_t StateCountOf(const std::string& text, std::string_view word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

// Whether the host's log is one the generator wrote, whose every line it
// knows, or arbitrary bytes, which a report may quote in any shape.
enum class StateLog : std::uint8_t { Generated, Arbitrary };

// Whether the report says that Ostrelle loaded: the host's log of the last
// start, or the loader's log of a start since the module was put in place.
inline bool SaysLoaded(const ostrelle::tool::DoctorReport& report) {
    using ostrelle::tool::ModuleInLog;
    const auto& loader = report.parts.at(2);
    const bool hostSays = report.hostLog && report.hostLog->readable &&
                          !(loader.modified && report.hostLog->modified &&
                            *loader.modified > *report.hostLog->modified) &&
                          report.hostLog->host != ostrelle::tool::HostKind::Unknown &&
                          (report.hostLog->module == ModuleInLog::Launched ||
                           report.hostLog->module == ModuleInLog::Registered);
    const auto& module = report.parts.at(3);
    const bool loaderSays = report.loaderLog && report.loaderLog->recognised &&
                            report.loaderLog->ostrelle == ostrelle::tool::ModuleInLoader::Loaded &&
                            !(module.modified && report.loaderLog->modified &&
                              *module.modified > *report.loaderLog->modified) &&
                            !(loader.modified && report.loaderLog->modified &&
                              *loader.modified > *report.loaderLog->modified);
    return hostSays || loaderSays;
}

// The rules every report holds to; what it breaks, in words.
inline std::vector<std::string> Contradictions(const ostrelle::tool::DoctorReport& report,
                                               StateLog log = StateLog::Generated) {
    using ostrelle::tool::DoctorCode;
    using ostrelle::tool::Json;
    std::vector<std::string> broken;
    const std::string text = ostrelle::tool::FormatDoctor(report);
    const std::string flat = Unwrapped(text);
    const Json json = ostrelle::tool::DoctorReportJson(report);

    if (!report.folderError.empty()) {
        return broken;
    }
    // No statement that Ostrelle loaded beside a warning that it did not.
    const bool saysLoaded = SaysLoaded(report);
    if (log == StateLog::Generated &&
        saysLoaded !=
            ((flat.find("Ostrelle was loaded") != std::string::npos &&
              flat.find("that start tells nothing of the ASI loader here") == std::string::npos) ||
             flat.find("the loader loaded Ostrelle.asi") != std::string::npos)) {
        broken.push_back("the text says otherwise whether Ostrelle loaded");
    }
    for (const ostrelle::tool::DoctorFinding& finding : report.findings) {
        const bool notLoaded = finding.code == DoctorCode::ModuleNotLoaded ||
                               finding.code == DoctorCode::ProtonLoadsBuiltIn ||
                               finding.code == DoctorCode::LoaderSkippedModule ||
                               finding.code == DoctorCode::ModuleNotInLoaderLog ||
                               finding.code == DoctorCode::PlayedWithoutHost;
        if (saysLoaded && notLoaded) {
            broken.push_back("says Ostrelle loaded, and warns " +
                             std::string(ostrelle::tool::CodeName(finding.code)));
        }
    }
    // Failures only from the last start.
    if (log == StateLog::Generated &&
        (flat.find(kEarlierMark) != std::string::npos ||
         json.at("hostLog").dump().find(kEarlierMark) != std::string::npos)) {
        broken.push_back("reports the earlier start's failure");
    }
    // Exit status 1 exactly when there is a warning and no part is missing.
    const std::size_t warnings = StateCountOf(text, "\n    warning: ");
    const int checkWarnings = json.at("check").is_object() && json.at("check").contains("warnings")
                                  ? json.at("check").at("warnings").get<int>()
                                  : 0;
    const int missing = json.at("missing").get<int>();
    const int status = json.at("exitStatus").get<int>();
    const int expected = missing > 0 ? 2 : (warnings > 0 || checkWarnings > 0) ? 1 : 0;
    if (status != expected || report.ExitStatus() != status) {
        broken.push_back("exit status " + std::to_string(status) + " where " +
                         std::to_string(expected) + " is due");
    }
    bool unreadLog = false;
    for (const Json& note : json.at("notes")) {
        unreadLog = unreadLog || note.at("code").get<std::string>() == "host-log-unknown";
    }
    // The summary is the report's last line; a log's line may say anything.
    const std::string summary = text.substr(text.rfind('\n', text.size() - 2) + 1);
    if ((summary.find("all is well") != std::string::npos) != (status == 0 && !unreadLog)) {
        broken.push_back("the summary disagrees with the exit status");
    }
    // Text and JSON carry the same verdicts.
    if (warnings != json.at("findings").size() ||
        StateCountOf(text, "\n    note: ") != json.at("notes").size()) {
        broken.push_back("text and JSON count different warnings or notes");
    }
    for (const char* list : {"findings", "notes"}) {
        for (const Json& item : json.at(list)) {
            if (log == StateLog::Generated &&
                flat.find(item.at("message").get<std::string>()) == std::string::npos) {
                broken.push_back("JSON's message is not in the text: " +
                                 item.at("message").get<std::string>());
            }
            if (!item.at("paste").is_null() &&
                text.find("\n" + item.at("paste").get<std::string>() + "\n") == std::string::npos) {
                broken.push_back("the line to paste is not on a line of its own");
            }
            // Where wine does not run the game, no verdict blames it.
            const std::string message = item.at("message").get<std::string>();
            if (!report.proton &&
                (!item.at("paste").is_null() || message.find("wine") != std::string::npos ||
                 message.find("Proton") != std::string::npos)) {
                broken.push_back("blames wine where it does not run the game: " + message);
            }
        }
    }
    if (json.at("lastPlayed") != (report.lastPlayed ? Json(*report.lastPlayed) : Json(nullptr))) {
        broken.push_back("JSON's lastPlayed is not Steam's");
    }
    if (log == StateLog::Generated && json.at("hostLog").is_object()) {
        const Json& ostrelle = json.at("hostLog").at("ostrelle");
        const bool launched = ostrelle.is_string() && ostrelle.get<std::string>() == "launched";
        if (launched != (flat.find("Ostrelle was loaded and started") != std::string::npos)) {
            broken.push_back("text and JSON disagree on whether Ostrelle started");
        }
    }
    return broken;
}

}  // namespace tool_testing
