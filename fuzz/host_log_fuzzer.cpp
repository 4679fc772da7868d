// The host's log on arbitrary bytes: players send logs that were cut off,
// saved again by an editor, or are not logs at all, and `ostrelle doctor`
// reads whatever the folder holds under the log's name; the same bytes as
// the ASI loader's log.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "ostrelle/common/text.h"
#include "ostrelle/doctor/host_log.h"
#include "ostrelle/doctor/loader_log.h"
#include "ostrelle/files/encoding.h"

namespace {

using fuzzing::Require;
using ostrelle::tool::HostFailure;
using ostrelle::tool::HostLog;
using ostrelle::tool::ModuleInLog;

// The UTF-8 byte order mark, the same three bytes as fuzzing::kByteOrderMark, put in front of
// inputs below to check that the parser ignores it.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// True for a UTF-8 mark or either UTF-16 mark (FF FE or FE FF). Such inputs skip the mark check
// below, because a UTF-8 mark in front of a UTF-16 mark would change how the bytes decode.
bool StartsWithMark(std::string_view bytes) {
    return bytes.starts_with(kUtf8Mark) || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

// Lines of the text the log is read as, with the most generous count: every
// line end of either kind ends a line.
std::size_t MostLines(std::string_view bytes) {
    // A UTF-8 mark rules out UTF-16, so the guess is skipped. Otherwise the bytes are decoded the
    // way GuessUtf16 judges them before lines are counted.
    const ostrelle::tool::Utf16Form form = bytes.starts_with(kUtf8Mark)
                                               ? ostrelle::tool::Utf16Form::None
                                               : ostrelle::tool::GuessUtf16(bytes).form;
    // LF and CR are counted apart, so this is an upper bound rather than an exact count: "a\r\nb"
    // gives 2 + 1 = 3 though it shows two lines. The line checks below only need the bound.
    const std::string text = ostrelle::tool::Utf16ToUtf8(bytes, form);
    return static_cast<std::size_t>(std::ranges::count(text, '\n') +
                                    std::ranges::count(text, '\r')) +
           1;
}

// Compares line, text, kind, native, script and ours. SameLog uses it through std::ranges::equal,
// which also fails when the two lists differ in length.
bool SameFailures(const HostFailure& a, const HostFailure& b) {
    return a.line == b.line && a.text == b.text && a.kind == b.kind && a.native == b.native &&
           a.script == b.script && a.ours == b.ours;
}

// Two parses agree when these fields match and their failure lists match in order.
bool SameLog(const HostLog& a, const HostLog& b) {
    return a.failureLine == b.failureLine && a.failureText == b.failureText &&
           a.hookVersion == b.hookVersion && a.hookBuild == b.hookBuild && a.module == b.module &&
           a.startTime == b.startTime && a.scripts == b.scripts &&
           a.moduleRegistrations == b.moduleRegistrations &&
           std::ranges::equal(a.failures, b.failures, SameFailures);
}

}  // namespace

// The ASI loader's log, read from the same bytes.
void CheckLoaderLog(std::string_view bytes) {
    // The loader's parser runs on the same input before the host's, so one input exercises both
    // readers.
    const ostrelle::tool::LoaderLog log = ostrelle::tool::ParseLoaderLog(bytes);
    // Set when any listed plugin is Ostrelle.asi, compared case-insensitively. It must agree with
    // log.ostrelle at the end.
    bool named = false;
    for (const ostrelle::tool::LoaderModule& module : log.modules) {
        Require(module.name.find_first_of("\r\n") == std::string::npos &&
                    module.result.find_first_of("\r\n") == std::string::npos,
                "a plugin and its result are on one line each");
        // A module counts as loaded only with a non-empty result, so a bare name never counts as
        // loaded.
        Require(!module.loaded || !module.result.empty(), "only a result line says loaded");
        named = named || ostrelle::tool::EqualsIgnoringCase(module.name, "Ostrelle.asi");
    }
    // A file not recognised in the loader's format yields no plugins at all.
    Require(log.recognised || log.modules.empty(), "plugins only in the loader's format");
    Require(named == (log.ostrelle != ostrelle::tool::ModuleInLoader::Absent),
            "the module is loaded or not exactly when the loader named it");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::AsBytes(data, size);
    CheckLoaderLog(bytes);
    const HostLog log = ostrelle::tool::ParseHostLog(bytes);

    // Failure and exception lines are checked against this bound.
    const std::size_t lines = MostLines(bytes);
    Require(log.failureLine <= lines, "the last failure line is in the log");
    // Starting at 0 forces the first line to be at least 1 and each later line to be strictly
    // greater, so no two failures share a line.
    std::size_t previous = 0;
    for (const HostFailure& failure : log.failures) {
        Require(failure.line > previous && failure.line <= lines,
                "each failure on a line of the log, in order");
        previous = failure.line;
        Require(failure.text.find("FATAL") != std::string::npos ||
                    failure.text.find('[') != std::string::npos,
                "a failure is a FATAL line or a tagged error");
        Require(failure.text.find('\n') == std::string::npos, "a failure's text is one line");
        Require(!failure.native || failure.kind == ostrelle::tool::FailureKind::MissingNative,
                "only a missing native has a hash");
        Require(!failure.ours || failure.native.has_value(), "only a hash can be the module's");
    }
    // Reset so the exceptions are checked for order on their own, apart from the failures.
    previous = 0;
    for (const HostFailure& exception : log.exceptions) {
        Require(exception.line > previous && exception.line <= lines,
                "each exception on a line of the log, in order");
        previous = exception.line;
        Require(exception.kind == ostrelle::tool::FailureKind::Exception &&
                    exception.ours ==
                        ostrelle::tool::EqualsIgnoringCase(exception.script, "Ostrelle.asi"),
                "an exception is the module's exactly when it names the module");
    }
    // Unknown means neither format matched, and every field that reports a finding must then keep
    // its empty value.
    if (log.host == ostrelle::tool::HostKind::Unknown) {
        Require(log.module == ModuleInLog::NoStart && log.scripts.empty() && log.failures.empty() &&
                    log.failureLine == 0 && log.startsInFile == 0,
                "a log in neither format tells nothing");
    }
    for (const std::string& script : log.scripts) {
        Require(!script.empty(), "a registered script has a name");
        Require(script.find('\n') == std::string::npos, "a script's name is on one line");
    }
    Require(log.moduleRegistrations <= log.scripts.size(),
            "the module's registrations are scripts");
    // These two checks tie the module's state to its registrations. Any registration means
    // Registered or Launched, and Registered needs at least one registration; Launched may have
    // none.
    Require(log.moduleRegistrations == 0 || log.module == ModuleInLog::Registered ||
                log.module == ModuleInLog::Launched,
            "a module registered is registered or launched");
    Require(log.module != ModuleInLog::Registered || log.moduleRegistrations > 0,
            "a module is registered only when a registration names it");
    Require(log.module != ModuleInLog::NoStart || (log.scripts.empty() && log.startTime.empty()),
            "a log that shows no start has no scripts");
    // When present, the version is non-empty and made only of digits, dots and slashes, as in
    // "1.0/2".
    if (log.hookVersion) {
        Require(!log.hookVersion->empty() &&
                    log.hookVersion->find_first_not_of("0123456789./") == std::string::npos,
                "the host's version is digits, dots and slashes");
    }

    // UTF-16 without a mark is told by its pairs of bytes, which a mark
    // before them would shift.
    if (!StartsWithMark(bytes) &&
        ostrelle::tool::GuessUtf16(bytes).form == ostrelle::tool::Utf16Form::None) {
        // The mark is added only to unmarked text that is not guessed as UTF-16, so the marked
        // copy must parse to an equal log.
        std::string marked(kUtf8Mark);
        marked += bytes;
        Require(SameLog(log, ostrelle::tool::ParseHostLog(marked)),
                "a UTF-8 byte order mark changes nothing");
    }
    return 0;
}
