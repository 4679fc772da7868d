/*
 * Judges whether Proton's wine will load the ASI loader from the game folder, and records the
 * result in report.proton. JudgeProton gathers the launch options, the prefix's override and the
 * build into a ProtonReport. ProtonEvidence ranks what shows that the loader loads: first what
 * ran, then launch options, then the prefix registry, then the build. Build-only evidence adds a
 * note, and no evidence adds a warning with the launch option to paste. Any other evidence adds
 * neither. The report's loader part must already be filled, because its file name and part are
 * read.
 */
#include "ostrelle/doctor/proton_verdict.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/loader_evidence.h"
#include "ostrelle/doctor/verdict_support.h"

namespace ostrelle::tool {
namespace {

// Options the player set already can stay: the fix says where they go.
void WarnOfBuiltInLoader(DoctorReport& report, const std::string& part,
                         const ProtonReport& proton) {
    // Launch options may be listed for several users; the first non-empty one is quoted in the
    // message.
    const auto set = std::find_if(proton.launchOptions.begin(), proton.launchOptions.end(),
                                  [](const std::string& options) { return !options.empty(); });
    const std::string loadsHere = "tell wine to load " + proton.loader + " from the game folder";
    std::string why = "the game has no launch options in Steam that " + loadsHere;
    std::string where = "put this line into Launch Options under General:";
    // A missing Steam folder overrides both other reasons, because then nothing about the options
    // is known.
    if (proton.steamFolder.empty()) {
        why =
            "no Steam folder that lists this library was found, so whether the game's launch "
            "options " +
            loadsHere + " is unknown";
    } else if (set != proton.launchOptions.end()) {
        why = "the game's launch options in Steam (" + *set + ") do not " + loadsHere;
        where =
            "put this line into Launch Options under General; what is there now can stay, "
            "its part before %command% at the front of the line and the rest at the end:";
    }
    // The warning is only reached here when the options say builtin. So a prefix saying native is
    // outranked, and the message says so.
    if (proton.prefixOverride && ModesLoadNative(*proton.prefixOverride).value_or(false)) {
        why += "; they outrank the game's wine prefix, which would load it from the game folder (" +
               *proton.prefixOverride + ")";
    } else if (proton.prefixOverride) {
        why += ", and the game's wine prefix has it load its own (" + *proton.prefixOverride + ")";
    } else if (proton.build) {
        why += "; " + BuildName(*proton.build) + " is not known to load it by itself";
    }
    AddWarning(report, part, DoctorCode::ProtonLoadsBuiltIn,
               "Steam runs the game through Proton, whose wine loads its own " + proton.loader +
                   " instead of the ASI loader here, and then no .asi loads: " + why,
               "in Steam, open the game's Properties and " + where);
    // AddWarning appends, so back() is the warning just added.
    report.findings.back().paste = proton.launchOption;
}

// What the launch options or the prefix's registry tell wine of the loader.
enum class WineIsTold : std::uint8_t { Nothing, Native, BuiltIn };

WineIsTold Told(std::optional<bool> native) {
    if (!native.has_value()) {
        return WineIsTold::Nothing;
    }
    return native.value() ? WineIsTold::Native : WineIsTold::BuiltIn;
}

WineIsTold PrefixSays(const std::optional<std::string>& value) {
    return Told(value ? ModesLoadNative(*value) : std::nullopt);
}

// Native first in any user's options wins; else another mode first in any.
WineIsTold OptionsSay(const std::vector<std::string>& launchOptions, const std::string& loader) {
    WineIsTold told = WineIsTold::Nothing;
    for (const std::string& options : launchOptions) {
        // With ["...=b", "...=n,b"] the second user's native wins; with only "b", the result is
        // BuiltIn.
        const WineIsTold said = Told(LaunchOptionsLoadNative(options, loader));
        if (said == WineIsTold::Native) {
            return said;
        }
        if (said == WineIsTold::BuiltIn) {
            told = said;
        }
    }
    return told;
}

// What says wine loads the loader, from the strongest evidence down: what
// ran, then what wine is told, then what the build does by itself; empty
// when nothing does.
std::string ProtonEvidence(const DoctorReport& report, const ProtonReport& proton,
                           WineIsTold options, WineIsTold registry) {
    if (std::string ran = WhatShowsLoaderRan(report); !ran.empty()) {
        return ran;
    }
    if (options == WineIsTold::Native) {
        return "launch-options";
    }
    // Wine reads the registry only for what the launch options leave unsaid.
    if (options == WineIsTold::BuiltIn) {
        return {};
    }
    if (registry == WineIsTold::Native) {
        return "prefix-registry";
    }
    // A registry that says builtin outranks the build's own default, so the build counts only when
    // the registry says nothing.
    if (registry == WineIsTold::Nothing && proton.buildLoadsNative.value_or(false)) {
        return "build";
    }
    return {};
}

void NoteOfNativeBuild(DoctorReport& report, const std::string& part, const ProtonReport& proton) {
    AddNote(report, part, DoctorCode::ProtonBuildLoadsNative,
            "Steam runs the game through " + BuildName(*proton.build) + ", whose wine loads " +
                proton.loader +
                " from the game folder by itself, so the game's launch options need nothing for it",
            "should Ostrelle not load all the same, open the game's Properties in Steam and put "
            "this line into Launch Options under General:");
    report.notes.back().paste = proton.launchOption;
}

}  // namespace

void JudgeProton(DoctorReport& report, const SteamLaunch& steam, const ProtonPrefix& prefix) {
    const PartReport& loader = PartOf(report, Role::Loader);
    ProtonReport proton;
    proton.steamFolder = steam.steamFolder.empty() ? "" : PathText(steam.steamFolder);
    proton.launchOptions = steam.launchOptions;
    // Without a found loader, dinput8.dll is assumed.
    proton.loader = loader.state == PartState::Found ? loader.file : "dinput8.dll";
    proton.nativeFirst = std::any_of(
        steam.launchOptions.begin(), steam.launchOptions.end(),
        [&](const std::string& options) { return LoadsNativeFirst(options, proton.loader); });
    proton.launchOption = NativeFirstLaunchOption(proton.loader);
    proton.prefixOverride = prefix.override;
    proton.build = prefix.build;
    // Build defaults are known only for dinput8.dll, so buildLoadsNative stays unset for any other
    // loader name.
    if (proton.build && EqualsIgnoringCase(proton.loader, "dinput8.dll")) {
        proton.buildLoadsNative = BuildLoadsDinput8(*proton.build);
    }
    proton.lastPlayed = steam.lastPlayed;
    proton.evidence = ProtonEvidence(report, proton, OptionsSay(steam.launchOptions, proton.loader),
                                     PrefixSays(prefix.override));
    // Evidence from a run, the launch options or the registry needs neither note nor warning.
    if (proton.evidence == "build") {
        NoteOfNativeBuild(report, loader.part, proton);
    } else if (proton.evidence.empty()) {
        WarnOfBuiltInLoader(report, loader.part, proton);
    }
    // The loader counts as loading whenever any evidence was found, the build alone included.
    proton.loaderLoads = !proton.evidence.empty();
    report.proton = std::move(proton);
}

}  // namespace ostrelle::tool
