/*
 * Fills the report's wine-launch section for a game started through Heroic, and warns when nothing
 * shows the ASI loader will load. Evidence that the loader ran comes first from
 * WhatShowsLoaderRan. Only when that is empty does a native-first override in the game's settings
 * count, as "launch-options". The parts must have been examined first, since the loader's part
 * supplies the file name.
 */
#include "ostrelle/doctor/heroic_verdict.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ostrelle/common/paths.h"
#include "ostrelle/discovery/steam_launch.h"
#include "ostrelle/doctor/game_parts.h"
#include "ostrelle/doctor/loader_evidence.h"

namespace ostrelle::tool {

void JudgeHeroic(DoctorReport& report, const HeroicLaunch& heroic) {
    const PartReport& loader = report.parts.at(static_cast<std::size_t>(Role::Loader));
    ProtonReport wine;
    wine.launcher = "Heroic";
    // Without a found loader, the advice names dinput8.dll, the loader's usual name.
    wine.loader = loader.state == PartState::Found ? loader.file : "dinput8.dll";
    for (const std::string& value : heroic.overrides) {
        wine.launchOptions.push_back("WINEDLLOVERRIDES=" + value);
    }
    // The value as a launch option would set it: the same reading of wine's
    // list.
    wine.nativeFirst = std::any_of(
        heroic.overrides.begin(), heroic.overrides.end(), [&](const std::string& value) {
            // Each value is wrapped as a launch-option line so that LoadsNativeFirst can judge it;
            // one native-first value is enough.
            return LoadsNativeFirst("WINEDLLOVERRIDES='" + value + "' %command%", wine.loader);
        });
    wine.launchOption = NativeFirstOverride(wine.loader);
    // What ran outweighs what wine is told, as under Proton.
    wine.evidence = WhatShowsLoaderRan(report);
    if (wine.evidence.empty() && wine.nativeFirst) {
        wine.evidence = "launch-options";
    }
    // The warning's reason quotes only the first override, even when several are set.
    if (wine.evidence.empty()) {
        const std::string why = heroic.overrides.empty()
                                    ? "the game's settings in Heroic set no WINEDLLOVERRIDES"
                                    : "the game's WINEDLLOVERRIDES in Heroic (" +
                                          heroic.overrides.front() + ") does not make " +
                                          wine.loader + " native first";
        report.findings.push_back(
            {loader.part, DoctorCode::ProtonLoadsBuiltIn,
             "Heroic runs the game through wine, which loads its own " + wine.loader +
                 " instead of the ASI loader here, and then no .asi loads: " + why,
             "in Heroic, open the game's Settings, and under Advanced, Environment Variables, "
             "add the variable WINEDLLOVERRIDES with this value (or put it into the value "
             "there, after a ;), then save:",
             wine.launchOption});
    }
    wine.loaderLoads = !wine.evidence.empty();
    report.proton = std::move(wine);
}

}  // namespace ostrelle::tool
