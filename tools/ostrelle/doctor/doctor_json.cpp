/*
 * Turns a DoctorReport into one JSON object. DoctorJson builds the top level and hands each
 * section to its own helper: parts, host log, loader log, findings and notes, Proton, and the
 * configuration check. The helpers keep every key present, writing null where an optional is
 * absent or a text is empty, so readers can test for null instead of a missing key. Small switch
 * helpers map each enum to a stable hyphenated word. DoctorReportJson and FormatDoctorJson both go
 * through DoctorJson, so the nested object and the printed one always match.
 */
#include "ostrelle/check/check_report.h"
#include "ostrelle/common/exit_status.h"
#include "ostrelle/common/json.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/doctor/host_failure_verdicts.h"

namespace ostrelle::tool {
namespace {

// Unreadable breaks out of the switch to the final return, so a value outside the enum also reads
// "unreadable" and the result is never null.
const char* StateName(PartState state) {
    switch (state) {
        case PartState::Found:
            return "found";
        case PartState::Missing:
            return "missing";
        case PartState::Misplaced:
            return "misplaced";
        case PartState::NotAFile:
            return "not-a-file";
        case PartState::NotOstrelle:
            return "not-ostrelle";
        case PartState::Unreadable:
            break;
    }
    return "unreadable";
}

// NoStart, and any value outside the enum, gives nullptr. HostLogJson turns that into JSON null,
// not a string.
const char* ModuleName(ModuleInLog module) {
    switch (module) {
        case ModuleInLog::Launched:
            return "launched";
        case ModuleInLog::Registered:
            return "registered";
        case ModuleInLog::NotRegistered:
            return "not-registered";
        case ModuleInLog::NoStart:
            break;
    }
    return nullptr;
}

// Other, and any value outside the enum, falls through to "other".
const char* KindName(FailureKind kind) {
    switch (kind) {
        case FailureKind::MissingNative:
            return "missing-native";
        case FailureKind::UnknownGameVersion:
            return "unknown-game-version";
        case FailureKind::Exception:
            return "exception";
        case FailureKind::Other:
            break;
    }
    return "other";
}

// An empty text becomes null, so consumers can tell "nothing" from a value. Any other text goes
// through JsonText.
Json TextOrNull(const std::string& text) {
    return text.empty() ? Json(nullptr) : JsonText(text);
}

// image is "not-pe" only for ImageKind::NotPe and "pe" for every other kind. version is filled
// only for Versioned. For example, a readable program with no version resource gives image "pe"
// and version null, and a part with no image gives null for both.
Json PartJson(const PartReport& part) {
    Json image = nullptr;
    Json version = nullptr;
    if (part.image) {
        image = part.image->kind == ImageKind::NotPe ? "not-pe" : "pe";
        if (part.image->kind == ImageKind::Versioned) {
            version = part.image->version.Text();
        }
    }
    Json json;
    json["part"] = part.part;
    json["name"] = part.label;
    json["state"] = StateName(part.state);
    json["file"] = TextOrNull(part.file);
    json["elsewhere"] = TextOrNull(part.elsewhere);
    json["image"] = image;
    json["version"] = version;
    json["fix"] = TextOrNull(part.fix);
    return json;
}

// Serves both the failures list and the exceptions list. native is written as NativeText of the
// hash when one was parsed, else null. An empty script becomes null.
Json FailuresJson(const std::vector<HostFailure>& failures) {
    Json list = Json::array();
    for (const HostFailure& failure : failures) {
        Json entry;
        entry["line"] = failure.line;
        entry["text"] = JsonText(failure.text);
        entry["kind"] = KindName(failure.kind);
        entry["native"] = failure.native ? Json(NativeText(*failure.native)) : Json(nullptr);
        entry["script"] = TextOrNull(failure.script);
        entry["ours"] = failure.ours;
        list.push_back(entry);
    }
    return list;
}

// Which host wrote the log, with its version; null when neither did.
Json HostJson(const HostLog& log) {
    // Unknown yields null instead of a name. Every other kind is named as Script Hook RDR2 unless
    // it is the V2 host.
    if (log.host == HostKind::Unknown) {
        return nullptr;
    }
    Json json;
    json["name"] = log.host == HostKind::ScriptHookV2 ? "Script Hook RDR2 V2" : "Script Hook RDR2";
    json["version"] = JsonTextOrNull(log.hostVersion);
    return json;
}

// No host log in the folder gives null for the whole section, not an empty object.
Json HostLogJson(const std::optional<HostLog>& log) {
    if (!log) {
        return nullptr;
    }
    Json json;
    json["file"] = JsonText(log->file);
    json["readable"] = log->readable;
    if (log->failureLine == 0) {
        json["failure"] = nullptr;
    } else {
        Json failure;
        failure["line"] = log->failureLine;
        failure["text"] = JsonText(log->failureText);
        json["failure"] = failure;
    }
    json["hookVersion"] = JsonTextOrNull(log->hookVersion);
    json["hookBuild"] = JsonTextOrNull(log->hookBuild);
    json["truncated"] = log->truncated;
    const char* module = ModuleName(log->module);
    // nullptr from ModuleName (no game start in the log) is written as null, not as a fourth state
    // name.
    json["ostrelle"] = module == nullptr ? Json(nullptr) : Json(module);
    json["scripts"] = Json::array();
    for (const std::string& script : log->scripts) {
        json["scripts"].push_back(JsonText(script));
    }
    json["failures"] = FailuresJson(log->failures);
    json["host"] = HostJson(*log);
    json["startsInFile"] = log->startsInFile;
    json["lastStart"] = TextOrNull(log->startTime);
    json["exceptions"] = FailuresJson(log->exceptions);
    return json;
}

// The caller supplies the severity, "warning" or "note". fix is always written as text, even when
// empty, while an empty paste becomes null.
Json FindingJson(const DoctorFinding& finding, const char* severity) {
    Json json;
    json["part"] = finding.part;
    json["severity"] = severity;
    json["code"] = CodeName(finding.code);
    json["message"] = JsonText(finding.message);
    json["fix"] = JsonText(finding.fix);
    json["paste"] = TextOrNull(finding.paste);
    return json;
}

// The Proton build as found: the prefix's version, the build that last ran
// it, and the one Steam runs it with next.
Json BuildJson(const std::optional<ProtonBuild>& build) {
    // No Proton build found gives null. Each empty text inside a found build also becomes null,
    // and builtAt is null when unknown.
    if (!build) {
        return nullptr;
    }
    Json json;
    json["name"] = JsonText(BuildName(*build));
    json["version"] = TextOrNull(build->prefixVersion);
    json["ran"] = TextOrNull(build->name);
    json["builtAt"] = build->builtAt ? Json(*build->builtAt) : Json(nullptr);
    json["next"] = TextOrNull(build->next);
    return json;
}

Json ProtonJson(const std::optional<ProtonReport>& proton) {
    if (!proton) {
        return nullptr;
    }
    Json json;
    json["steamFolder"] = TextOrNull(proton->steamFolder);
    json["launchOptions"] = Json::array();
    for (const std::string& options : proton->launchOptions) {
        json["launchOptions"].push_back(JsonText(options));
    }
    json["loader"] = JsonText(proton->loader);
    json["nativeFirst"] = proton->nativeFirst;
    json["launchOption"] = JsonText(proton->launchOption);
    json["launcher"] = proton->launcher;
    json["loaderLoads"] = proton->loaderLoads;
    json["evidence"] = TextOrNull(proton->evidence);
    json["prefixOverride"] = JsonTextOrNull(proton->prefixOverride);
    json["build"] = BuildJson(proton->build);
    // This is a three-way value: true, false, or null when the table of builds does not know the
    // build.
    json["buildLoadsNative"] =
        proton->buildLoadsNative ? Json(*proton->buildLoadsNative) : Json(nullptr);
    json["lastPlayed"] = proton->lastPlayed ? Json(*proton->lastPlayed) : Json(nullptr);
    return json;
}

const char* LoaderStateName(ModuleInLoader state) {
    switch (state) {
        case ModuleInLoader::Loaded:
            return "loaded";
        case ModuleInLoader::NotLoaded:
            return "not-loaded";
        case ModuleInLoader::Absent:
            break;
    }
    return "absent";
}

Json LoaderLogJson(const std::optional<LoaderLog>& log) {
    if (!log) {
        return nullptr;
    }
    Json json;
    json["file"] = JsonText(log->file);
    json["readable"] = log->readable;
    json["recognised"] = log->recognised;
    json["build"] = JsonTextOrNull(log->build);
    // When the loader's format was not recognised, the state is null. Otherwise the default Absent
    // would claim the loader never named the module.
    json["ostrelle"] = log->recognised ? Json(LoaderStateName(log->ostrelle)) : Json(nullptr);
    json["modules"] = Json::array();
    for (const LoaderModule& module : log->modules) {
        Json entry;
        entry["name"] = JsonText(module.name);
        entry["loaded"] = module.loaded;
        entry["result"] = TextOrNull(module.result);
        json["modules"].push_back(entry);
    }
    return json;
}

// Ostrelle.ini's check, as `ostrelle check --json` gives it.
Json CheckJson(const DoctorReport& report) {
    // There are three cases. A completed check gives the check's own JSON. No check and no error
    // gives null. An error gives a small object instead.
    if (report.check) {
        return JsonOf(CheckReportJson(*report.check));
    }
    if (report.checkError.empty()) {
        return nullptr;
    }
    Json json;
    // The file name comes from the last part, which assumes parts is non-empty and ends with the
    // configuration part.
    json["file"] = JsonText(report.parts.back().file);
    json["error"] = JsonText(report.checkError);
    // Uses the same failure exit code that the check reports when it cannot run.
    json["exitStatus"] = ExitCode(ExitStatus::Failure);
    return json;
}

Json DoctorJson(const DoctorReport& report) {
    Json json;
    json["folder"] = JsonText(report.folder);
    json["ostrelleVersion"] = JsonText(report.toolVersion);
    // When the folder cannot be looked into, only folder, version, error and exit status are
    // written, and every other key is left out.
    if (!report.folderError.empty()) {
        json["error"] = JsonText(report.folderError);
        json["exitStatus"] = report.ExitStatus();
        return json;
    }
    json["parts"] = Json::array();
    for (const PartReport& part : report.parts) {
        json["parts"].push_back(PartJson(part));
    }
    json["hostLog"] = HostLogJson(report.hostLog);
    json["loaderLog"] = LoaderLogJson(report.loaderLog);
    json["findings"] = Json::array();
    for (const DoctorFinding& finding : report.findings) {
        // Findings and notes share one shape and differ only in the severity word passed here.
        json["findings"].push_back(FindingJson(finding, "warning"));
    }
    json["notes"] = Json::array();
    for (const DoctorFinding& note : report.notes) {
        json["notes"].push_back(FindingJson(note, "note"));
    }
    json["copies"] = Json::array();
    for (const std::string& copy : report.copies) {
        json["copies"].push_back(JsonText(copy));
    }
    json["proton"] = ProtonJson(report.proton);
    json["lastPlayed"] = report.lastPlayed ? Json(*report.lastPlayed) : Json(nullptr);
    json["check"] = CheckJson(report);
    // These counts and the exit status come from the report's own methods, so the JSON agrees with
    // the text output's verdict.
    json["missing"] = report.Missing();
    json["warnings"] = report.Warnings();
    json["exitStatus"] = report.ExitStatus();
    return json;
}

}  // namespace

// Returns the same object FormatDoctorJson prints, for a command that nests it in its own output.
JsonPart DoctorReportJson(const DoctorReport& report) {
    return ToJsonPart(DoctorJson(report));
}

std::string FormatDoctorJson(const DoctorReport& report) {
    return FormatJson(DoctorJson(report));
}

}  // namespace ostrelle::tool
