/*
 * Decides from the two logs whether the ASI loader ran at the game's last start. A log counts only
 * if it was read. When both its time and the loader file's time are known, the loader must not be
 * newer than the log, since a newer loader means the log predates it. WhatShowsLoaderRan asks the
 * host's log first.
 */
#include "ostrelle/doctor/loader_evidence.h"

#include "ostrelle/doctor/verdict_support.h"

namespace ostrelle::tool {

bool LogShowsLoaderRan(const DoctorReport& report) {
    if (!report.hostLog || !report.hostLog->readable) {
        return false;
    }
    const HostLog& log = *report.hostLog;
    // Either a script in the log or a launch of the module counts as proof that the loader ran.
    const bool ran = !log.scripts.empty() || log.module == ModuleInLog::Launched;
    const PartReport& loader = PartOf(report, Role::Loader);
    const bool olderThanLoader =
        loader.modified && log.modified && *loader.modified > *log.modified;
    return ran && !olderThanLoader;
}

bool LoaderLogShowsLoaderRan(const DoctorReport& report) {
    // An unrecognised log proves nothing, even when it reads.
    if (!report.loaderLog || !report.loaderLog->readable || !report.loaderLog->recognised) {
        return false;
    }
    const PartReport& loader = PartOf(report, Role::Loader);
    const LoaderLog& log = *report.loaderLog;
    return !(loader.modified && log.modified && *loader.modified > *log.modified);
}

std::string WhatShowsLoaderRan(const DoctorReport& report) {
    if (LogShowsLoaderRan(report)) {
        return "host-log";
    }
    if (LoaderLogShowsLoaderRan(report)) {
        return "loader-log";
    }
    return {};
}

}  // namespace ostrelle::tool
