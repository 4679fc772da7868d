/*
 * Checks how the doctor reads the script host's log and the ASI loader's log. ParseHostLog takes a
 * whole log in UTF-8 with or without a byte order mark, in UTF-16 of either byte order, or in
 * UTF-16 LE without a mark, with lines ended by CR LF, LF or CR. It reports only the last game
 * start in it: the host kind and version, the registered scripts, whether the module registered or
 * launched, and the failures, with line numbers counted from the file's first line. ReadHostLog
 * and ReadLoaderLog read a named folder entry through a file access; past a size limit they parse
 * only the tail but still number lines from the file's start. ParseLoaderLog reports each plugin
 * the loader named and whether it loaded.
 */
#include "ostrelle/doctor/host_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cocking/natives.h"
#include "ostrelle/doctor/loader_log.h"
#include "ostrelle/platform/memory_file_access.h"
#include "support/case_names.h"

namespace {

using ostrelle::tool::EntryKind;
using ostrelle::tool::FailureKind;
using ostrelle::tool::FolderEntry;
using ostrelle::tool::HostFailure;
using ostrelle::tool::HostKind;
using ostrelle::tool::HostLog;
using ostrelle::tool::kHostLogLimit;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::ModuleInLog;
using ostrelle::tool::ParseHostLog;
using ostrelle::tool::ReadHostLog;
using testing_support::PrintTo;
using namespace std::string_view_literals;

// The header line the first host writes. Cases that call Header() with no arguments expect its
// version and build text to be parsed from this line.
constexpr char kHeader[] = "// RDR 2 SCRIPT HOOK (build May  3 2022, v1.0.1436.31)";

// Lines as the host writes them, each ended by CR LF.
std::string Crlf(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

// Sixteen uppercase hex digits, zero-padded, filled from the right while value shifts four bits a
// step. For example, Hex(0x2A) gives fourteen zeros then "2A". This is the width the host prints
// after "0x".
std::string Hex(std::uint64_t value) {
    std::string digits(16, '0');
    for (std::size_t i = digits.size(); i-- > 0; value >>= 4) {
        digits[i] = "0123456789ABCDEF"[value & 0xF];
    }
    return digits;
}

// ASCII text in UTF-16 with its byte order mark.
std::string Utf16(std::string_view text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) {
        bytes += little ? c : '\0';
        bytes += little ? '\0' : c;
    }
    return bytes;
}

// A missing native of the module's own, by its label in the module.
const std::string kOurNative = Hex(ostrelle::natives::ThresholdQuery);

// The sample's game start, with the module launched after another script.
const std::string kLaunched = Crlf({
    kHeader,
    "//     (C) someone 2019-2022",
    "[17:46:41] INIT: Started",
    "[17:46:41] INIT: Success, game version is VER_AUTO",
    "[17:46:41] INIT: Registering script 'NativeTrainer.asi' (0x00007FFF1F57F620)",
    "[17:46:41] INIT: Registering script 'Ostrelle.asi' (0x00007FFF50D914B0)",
    "[17:46:48] INIT: Pool 1 extended",
    "[17:48:29] CORE: Requesting thread creation",
    "[17:48:29] CORE: Started control thread, id 52 active 1",
    "[17:48:29] CORE: Started thread 'NativeTrainer.asi' (0x00007FFF1F57F620), id 53 active 1",
    "[17:48:30] CORE: Launching main() for 'NativeTrainer.asi' (0x00007FFF1F57F620), id 53",
    "[17:48:29] CORE: Started thread 'Ostrelle.asi' (0x00007FFF50D914B0), id 54 active 1",
    "[17:48:30] CORE: Launching main() for 'Ostrelle.asi' (0x00007FFF50D914B0), id 54",
});

// The expected form of one HostFailure. line counts from 1 at the file's first line. native is
// empty when the failure is not a missing native or its hash will not parse. In the rows below,
// ours is true only where the missing hash is ThresholdQuery.
struct Failure {
    std::size_t line;
    FailureKind kind;
    std::optional<std::uint64_t> native;
    std::string script;
    bool ours;
};

// What a log should say; unless a case says otherwise, it shows no start, no
// script and no failure.
struct LogCase {
    // Every field not given here keeps its default, so a row that only names bytes expects no
    // start, no scripts, no failures and no header.
    LogCase(const char* name, std::string bytes) : name(name), bytes(std::move(bytes)) {}

    // The builders are rvalue-qualified and move *this out, so a row is built in one chained
    // expression on a temporary inside testing::Values. ours is the expected count of
    // registrations that name the module.
    LogCase Start(std::string time, ModuleInLog in, std::vector<std::string> registered,
                  std::size_t ours) && {
        startTime = std::move(time);
        module = in;
        scripts = std::move(registered);
        moduleRegistrations = ours;
        return std::move(*this);
    }
    // lastLine is the expected failureLine. Rows with one failure give that failure's line, and
    // TwoGameStarts gives 0 because its only failure belongs to the earlier start.
    LogCase Fails(std::vector<Failure> these, std::size_t lastLine) && {
        failures = std::move(these);
        failureLine = lastLine;
        return std::move(*this);
    }
    // Either part can be absent on its own: HeaderWithoutVersion expects a build but no version.
    LogCase Header(std::optional<std::string> version, std::optional<std::string> build) && {
        hookVersion = std::move(version);
        hookBuild = std::move(build);
        return std::move(*this);
    }
    // The header of the sample.
    LogCase Header() && { return std::move(*this).Header("1.0.1436.31", "May  3 2022"); }

    const char* name;
    std::string bytes;
    // A row without Start expects NoStart, which Empty and the unreadable logs report. A start
    // with no module line is NotRegistered instead.
    ModuleInLog module = ModuleInLog::NoStart;
    std::vector<std::string> scripts;
    std::size_t moduleRegistrations = 0;
    std::string startTime;
    std::vector<Failure> failures;
    std::size_t failureLine = 0;  // as the doctor has always reported it
    std::optional<std::string> hookVersion;
    std::optional<std::string> hookBuild;
};

// Each LogCase is one parameter; testing_support::CaseName names it after its name field.
class GameStarts : public testing::TestWithParam<LogCase> {};

// Every field is compared, so a row left at its defaults asserts that nothing was found. truncated
// must be false because ParseHostLog gets the whole text. Each failure's text must keep its FATAL
// line without its line end.
TEST_P(GameStarts, SayWhatTheLastGameStartDid) {
    const LogCase& want = GetParam();
    const HostLog log = ParseHostLog(want.bytes);
    EXPECT_EQ(log.module, want.module);
    EXPECT_EQ(log.scripts, want.scripts);
    EXPECT_EQ(log.moduleRegistrations, want.moduleRegistrations);
    EXPECT_EQ(log.startTime, want.startTime);
    EXPECT_EQ(log.failureLine, want.failureLine);
    EXPECT_EQ(log.hookVersion, want.hookVersion);
    EXPECT_EQ(log.hookBuild, want.hookBuild);
    EXPECT_FALSE(log.truncated);
    ASSERT_EQ(log.failures.size(), want.failures.size());
    for (std::size_t i = 0; i < want.failures.size(); ++i) {
        const HostFailure& got = log.failures[i];
        EXPECT_EQ(got.line, want.failures[i].line) << i;
        EXPECT_EQ(got.kind, want.failures[i].kind) << i;
        EXPECT_EQ(got.native, want.failures[i].native) << i;
        EXPECT_EQ(got.script, want.failures[i].script) << i;
        EXPECT_EQ(got.ours, want.failures[i].ours) << i;
        EXPECT_NE(got.text.find("FATAL:"), std::string::npos) << got.text;
        EXPECT_EQ(got.text.find_first_of("\r\n"), std::string::npos) << got.text;
    }
}
// Registration order. The module sits second because it registered second.
const std::vector<std::string> kBoth = {"NativeTrainer.asi", "Ostrelle.asi"};
const std::vector<std::string> kTrainer = {"NativeTrainer.asi"};

INSTANTIATE_TEST_SUITE_P(
    Table, GameStarts,
    testing::Values(
        LogCase("Launched", kLaunched).Start("17:46:41", ModuleInLog::Launched, kBoth, 1).Header(),
        LogCase("RegisteredNeverLaunched",
                Crlf({kHeader, "[17:46:41] INIT: Started",
                      "[17:46:41] INIT: Registering script 'ostrelle.ASI' (0x1)",
                      "[17:46:41] INIT: Registering script 'NativeTrainer.asi' (0x2)",
                      "[17:48:29] CORE: Started control thread, id 52 active 1",
                      "[17:48:30] CORE: Launching main() for 'NativeTrainer.asi' (0x2)"}))
            .Start("17:46:41", ModuleInLog::Registered, {"ostrelle.ASI", "NativeTrainer.asi"}, 1)
            .Header(),
        // A thread started counts as launched: it is started only to run main().
        LogCase("ThreadStartedCountsAsLaunched",
                Crlf({"[17:46:41] INIT: Started",
                      "[17:46:41] INIT: Registering script 'Ostrelle.asi' (0x1)",
                      "[17:48:29] CORE: Started thread 'Ostrelle.asi' (0x1), id 53"}))
            .Start("17:46:41", ModuleInLog::Launched, {"Ostrelle.asi"}, 1),
        LogCase("OtherScriptsOnly",
                Crlf({kHeader, "[09:00:00] INIT: Started",
                      "[09:00:00] INIT: Registering script 'NativeTrainer.asi' (0x2)",
                      "[09:00:05] CORE: Launching main() for 'NativeTrainer.asi' (0x2)"}))
            .Start("09:00:00", ModuleInLog::NotRegistered, kTrainer, 0)
            .Header(),
        LogCase("OurNativeMissing",
                kLaunched + Crlf({"[17:48:31] FATAL: Can't find native 0x" + kOurNative}))
            .Start("17:46:41", ModuleInLog::Launched, kBoth, 1)
            .Fails({{14, FailureKind::MissingNative, ostrelle::natives::ThresholdQuery,
                     "Ostrelle.asi", true}},
                   14)
            .Header(),
        // The other script was launched last: its main is the one running.
        LogCase("OtherScriptsNativeMissing",
                Crlf({"[17:46:41] INIT: Started",
                      "[17:46:41] INIT: Registering script 'Ostrelle.asi' (0x1)",
                      "[17:46:41] INIT: Registering script 'NativeTrainer.asi' (0x2)",
                      "[17:48:30] CORE: Launching main() for 'Ostrelle.asi' (0x1), id 53",
                      "[17:48:30] CORE: Launching main() for 'NativeTrainer.asi' (0x2)",
                      "[17:48:31] FATAL: Can't find native 0xA1253A3C870B6843",
                      "[17:49:03] UNINIT: Unregistering script 'NativeTrainer.asi'"}))
            .Start("17:46:41", ModuleInLog::Launched, {"Ostrelle.asi", "NativeTrainer.asi"}, 1)
            .Fails({{6, FailureKind::MissingNative, 0xA1253A3C870B6843, "NativeTrainer.asi",
                     false}},
                   6),
        LogCase("UnknownGameVersion",
                Crlf({kHeader, "[17:46:41] INIT: Started",
                      "[17:46:41] FATAL: Unknown game version, check for updates"}))
            .Start("17:46:41", ModuleInLog::NotRegistered, {}, 0)
            .Fails({{3, FailureKind::UnknownGameVersion, std::nullopt, "", false}}, 3)
            .Header(),
        LogCase("OtherFailuresAndMalformedHashes",
                Crlf({"[17:46:41] INIT: Started", "[17:46:41] FATAL: Out of memory",
                      "[17:46:42] FATAL: Can't find native 0xZZ",
                      "[17:46:43] FATAL: Can't find native 0x" + kOurNative + "0"}))
            .Start("17:46:41", ModuleInLog::NotRegistered, {}, 0)
            .Fails({{2, FailureKind::Other, std::nullopt, "", false},
                    {3, FailureKind::MissingNative, std::nullopt, "", false},
                    {4, FailureKind::MissingNative, std::nullopt, "", false}},
                   4),
        // Only the last start counts, its failures too: an earlier start's
        // failure is history.
        LogCase("TwoGameStarts",
                Crlf({"// RDR 2 SCRIPT HOOK (build Jan  1 2020, v1.0.1.1)",
                      "[10:00:00] INIT: Started",
                      "[10:00:00] INIT: Registering script 'Ostrelle.asi' (0x1)",
                      "[10:00:01] CORE: Launching main() for 'Ostrelle.asi' (0x1)",
                      "[10:00:02] FATAL: Can't find native 0x" + kOurNative, kHeader,
                      "[11:00:00] INIT: Started",
                      "[11:00:00] INIT: Registering script 'NativeTrainer.asi' (0x2)"}))
            .Start("11:00:00", ModuleInLog::NotRegistered, kTrainer, 0)
            .Fails({}, 0)
            .Header(),
        // A copy in scripts/ registers under the same name; another name is
        // another file.
        LogCase("TwoCopiesRegistered",
                Crlf({"[17:46:41] INIT: Started",
                      "[17:46:41] INIT: Registering script 'Ostrelle.asi' (0x1)",
                      "[17:46:41] INIT: Registering script 'ostrelle.ASI' (0x2)",
                      "[17:46:41] INIT: Registering script 'Ostrelle (1).asi' (0x3)"}))
            .Start("17:46:41", ModuleInLog::Registered,
                   {"Ostrelle.asi", "ostrelle.ASI", "Ostrelle (1).asi"}, 2),
        LogCase("QuoteInAScriptsName",
                Crlf({"[17:46:41] INIT: Started",
                      "[17:46:41] INIT: Registering script 'Bob's Trainer.asi' (0x1)",
                      "[17:48:30] CORE: Launching main() for 'Bob's Trainer.asi' (0x1)",
                      "[17:48:31] FATAL: Can't find native 0xA1253A3C870B6843"}))
            .Start("17:46:41", ModuleInLog::NotRegistered, {"Bob's Trainer.asi"}, 0)
            .Fails({{4, FailureKind::MissingNative, 0xA1253A3C870B6843, "Bob's Trainer.asi",
                     false}},
                   4),
        LogCase("Utf16LittleEndian", Utf16(kLaunched, true))
            .Start("17:46:41", ModuleInLog::Launched, kBoth, 1)
            .Header(),
        LogCase("Utf16BigEndian", Utf16(kLaunched, false))
            .Start("17:46:41", ModuleInLog::Launched, kBoth, 1)
            .Header(),
        LogCase("Utf8ByteOrderMark", "\xEF\xBB\xBF" + kLaunched)
            .Start("17:46:41", ModuleInLog::Launched, kBoth, 1)
            .Header(),
        // Split at its CRs, every line number counted the same way.
        LogCase("CrOnly",
                "[17:46:41] INIT: Started\r"
                "[17:46:41] INIT: Registering script 'Ostrelle.asi' (0x1)\r"
                "[17:48:30] CORE: Launching main() for 'Ostrelle.asi' (0x1)\r"
                "[17:48:31] FATAL: Unknown game version\r")
            .Start("17:46:41", ModuleInLog::Launched, {"Ostrelle.asi"}, 1)
            .Fails({{4, FailureKind::UnknownGameVersion, std::nullopt, "Ostrelle.asi", false}}, 4),
        LogCase("NoHeaderNoTimesNoFinalLineEnd",
                "INIT: Started\r\n"
                "INIT: Registering script 'Ostrelle.asi' (0x1)\r\n"
                "CORE: Launching main() for 'Ostrelle.asi' (0x1)\r\n"
                "FATAL: Can't find native 0x" +
                    kOurNative)
            .Start("", ModuleInLog::Launched, {"Ostrelle.asi"}, 1)
            .Fails({{4, FailureKind::MissingNative, ostrelle::natives::ThresholdQuery,
                     "Ostrelle.asi", true}},
                   4),
        // The host wrote its header and stopped: a start without scripts.
        LogCase("HeaderOnly", Crlf({kHeader}))
            .Start("", ModuleInLog::NotRegistered, {}, 0)
            .Header(),
        LogCase("HeaderWithoutVersion", Crlf({"// RDR 2 SCRIPT HOOK (build May  3 2022"}))
            .Start("", ModuleInLog::NotRegistered, {}, 0)
            .Header(std::nullopt, "May  3 2022"),
        LogCase("Empty", ""),
        // Half lines, a bracket never closed, names never closed, NULs, and a
        // header whose date and version are damage.
        LogCase("BinaryGarbage",
                std::string("\x00\x01\xFF\xFE\x00[\x80\x81INIT: Registering script '"
                            "\nCORE: Launching main() for ''\n[\n// (build \x00"
                            "\r\r\xC3, v1.x)\n"sv))
            .Start("", ModuleInLog::NotRegistered, {}, 0)),
    testing_support::CaseName());

// The other host's game start, as players publish it.
const std::string kV2Start = Crlf({
    "[16:23:19] [INIT] Initializing ScriptHook for Red Dead Redemption 2",
    "[16:23:19] Build: Tue Jul 16 14:38:59 2024 Version: 1.9 Tester",
    "[17:1:7] [SCRIPTS] Starting audiotest thread for ScriptHook::LuaManager::QueueTick with Id 48",
    "[17:1:7] [SCRIPTS] Starting audiotest thread for D:\\Steam Library\\RDR2\\Banking.asi with Id "
    "49",
    "[17:1:7] [SCRIPTS] Starting audiotest thread for D:\\Steam Library\\RDR2\\Ostrelle.asi with "
    "Id 50",
});

// ASCII text in UTF-16 LE without a byte order mark.
std::string Utf16WithoutMark(std::string_view text) {
    // Each ASCII char followed by a NUL, the little-endian form, but with no byte order mark. The
    // parser must still recognise it, as the Utf16WithoutByteOrderMark case expects.
    std::string bytes;
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Only CR LF pairs are replaced; `++at` skips the pair's LF. For example, "a\r\nb" with "\n" gives
// "a\nb", while a lone CR or LF is copied as it stands.
std::string WithLineEnds(std::string text, std::string_view end) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\r\n") == 0) {
            out += end;
            ++at;
        } else {
            out += text[at];
        }
    }
    return out;
}

// bytes is a function, so each case builds its text only when its test runs. starts is the
// expected startsInFile. failureLines and exceptionLines are file line numbers, checked as two
// separate lists.
struct HostCase {
    const char* name;
    std::string (*bytes)();
    HostKind host;
    std::optional<std::string> version;
    std::size_t starts;
    std::string startTime;
    ModuleInLog module;
    std::vector<std::string> scripts;
    std::vector<std::size_t> failureLines;
    std::vector<std::size_t> exceptionLines;
};

class Hosts : public testing::TestWithParam<HostCase> {};

// failureLine must be the last failure's line, or 0 when there is none.
TEST_P(Hosts, ReadTheLastStartOfEither) {
    const HostCase& c = GetParam();
    const HostLog log = ParseHostLog(c.bytes());
    EXPECT_EQ(log.host, c.host);
    EXPECT_EQ(log.hostVersion, c.version);
    EXPECT_EQ(log.startsInFile, c.starts);
    EXPECT_EQ(log.startTime, c.startTime);
    EXPECT_EQ(log.module, c.module);
    EXPECT_EQ(log.scripts, c.scripts);
    std::vector<std::size_t> failures;
    for (const HostFailure& failure : log.failures) {
        failures.push_back(failure.line);
    }
    EXPECT_EQ(failures, c.failureLines);
    EXPECT_EQ(log.failureLine, c.failureLines.empty() ? 0 : c.failureLines.back());
    std::vector<std::size_t> exceptions;
    for (const HostFailure& exception : log.exceptions) {
        exceptions.push_back(exception.line);
        // Exceptions are kept apart from failures, and every one is of kind Exception.
        EXPECT_EQ(exception.kind, FailureKind::Exception);
    }
    EXPECT_EQ(exceptions, c.exceptionLines);
}

// The V2 host logs full paths. The expected names keep only the file part after the last
// backslash.
const std::vector<std::string> kV2Scripts = {"Banking.asi", "Ostrelle.asi"};

// A V2 start begins at its "[INIT] Initializing" line, and its version is the word after
// "Version:". Times are kept unpadded, as in "9:0:0". A save reload restarts threads but is no new
// start, so starts stays 1 and the module is not listed twice. An "[Error] [Invoker]" line is a
// failure. A header's "v3889.0/1158.13" is kept whole. Text in neither format is Unknown, with 0
// starts and NoStart.
INSTANTIATE_TEST_SUITE_P(
    Table, Hosts,
    testing::Values(
        HostCase{"ScriptHookV2",
                 [] { return kV2Start; },
                 HostKind::ScriptHookV2,
                 "1.9",
                 1,
                 "16:23:19",
                 ModuleInLog::Launched,
                 kV2Scripts,
                 {},
                 {}},
        // Loading a save starts every script again: no new game start.
        HostCase{"ScriptHookV2SaveReload",
                 [] {
                     // The reload adds a second "Starting" line for the module. The expected
                     // scripts still hold it once.
                     return kV2Start +
                            Crlf({"[17:5:0] [SCRIPTS] Save game reload in progress, reloading "
                                  "scripts...",
                                  "[17:5:0] [SCRIPTS] Savegame reload on script "
                                  "D:\\Steam Library\\RDR2\\Ostrelle.asi",
                                  "[17:5:1] [SCRIPTS] Starting audiotest thread for D:\\Steam "
                                  "Library\\RDR2\\Ostrelle.asi with Id 51"});
                 },
                 HostKind::ScriptHookV2,
                 "1.9",
                 1,
                 "16:23:19",
                 ModuleInLog::Launched,
                 kV2Scripts,
                 {},
                 {}},
        HostCase{"ScriptHookV2WithoutOstrelleAndAnError",
                 [] {
                     // There is no Build line, so no version is expected. The error is the third
                     // line.
                     return Crlf(
                         {"[9:0:0] [INIT] Initializing ScriptHook for Red Dead "
                          "Redemption 2",
                          "[9:0:1] [SCRIPTS] Starting audiotest thread for "
                          "C:\\RDR2\\Banking.asi with Id 49",
                          "[9:0:2] [Error] [Invoker] Error executing native "
                          "0x89F5E7ADECCCB49C at 0x7FF787F3DE80"});
                 },
                 HostKind::ScriptHookV2,
                 std::nullopt,
                 1,
                 "9:0:0",
                 ModuleInLog::NotRegistered,
                 {"Banking.asi"},
                 {3},
                 {}},
        // Only the last of two starts; the earlier one's error is history.
        HostCase{"ScriptHookV2TwoStarts",
                 [] {
                     return Crlf({"[8:0:0] [INIT] Initializing ScriptHook for Red Dead "
                                  "Redemption 2",
                                  "[8:0:2] [Error] [Invoker] Error executing native 0x1 at 0x2"}) +
                            kV2Start;
                 },
                 HostKind::ScriptHookV2,
                 "1.9",
                 2,
                 "16:23:19",
                 ModuleInLog::Launched,
                 kV2Scripts,
                 {},
                 {}},
        HostCase{"TwoStartsOfScriptHook",
                 [] {
                     // The first start's FATAL is dropped and the version comes from kLaunched's
                     // header, so no failures are expected.
                     return Crlf({kHeader, "[10:00:00] INIT: Started",
                                  "[10:00:01] FATAL: Unknown game version"}) +
                            kLaunched;
                 },
                 HostKind::ScriptHook,
                 "1.0.1436.31",
                 2,
                 "17:46:41",
                 ModuleInLog::Launched,
                 kBoth,
                 {},
                 {}},
        // A header's "v3889.0/1158.13" is a version too.
        HostCase{"HeaderWithTwoVersions",
                 [] {
                     return Crlf({"// RDR 2 SCRIPT HOOK (build Jul 15 2026, v3889.0/1158.13)",
                                  "[10:00:00] INIT: Started"});
                 },
                 HostKind::ScriptHook,
                 "3889.0/1158.13",
                 1,
                 "10:00:00",
                 ModuleInLog::NotRegistered,
                 {},
                 {},
                 {}},
        HostCase{"ExceptionsOfEitherScript",
                 [] {
                     return kLaunched +
                            Crlf({"[17:50:00] CORE: An exception occurred while executing "
                                  "'Ostrelle.asi' (0x00007FFF50D914B0), id 54",
                                  "[17:50:01] CORE: An exception occurred while executing "
                                  "'NativeTrainer.asi' (0x1), id 53"});
                 },
                 HostKind::ScriptHook,
                 "1.0.1436.31",
                 1,
                 "17:46:41",
                 ModuleInLog::Launched,
                 kBoth,
                 {},
                 {14, 15}},
        // Each line end counts once, whichever it is.
        HostCase{"LfOnly",
                 [] { return WithLineEnds(kLaunched + Crlf({"[1:1:1] FATAL: x"}), "\n"); },
                 HostKind::ScriptHook,
                 "1.0.1436.31",
                 1,
                 "17:46:41",
                 ModuleInLog::Launched,
                 kBoth,
                 {14},
                 {}},
        HostCase{"CrAlone",
                 [] { return WithLineEnds(kLaunched + Crlf({"[1:1:1] FATAL: x"}), "\r"); },
                 HostKind::ScriptHook,
                 "1.0.1436.31",
                 1,
                 "17:46:41",
                 ModuleInLog::Launched,
                 kBoth,
                 {14},
                 {}},
        HostCase{"Utf16WithoutByteOrderMark",
                 [] { return Utf16WithoutMark(kLaunched + Crlf({"[1:1:1] FATAL: x"})); },
                 HostKind::ScriptHook,
                 "1.0.1436.31",
                 1,
                 "17:46:41",
                 ModuleInLog::Launched,
                 kBoth,
                 {14},
                 {}},
        // The host wrote "INIT: Started" and stopped.
        HostCase{"StoppedAfterStarting",
                 [] {
                     return Crlf({kHeader, "[10:00:00] INIT: Started"});
                 },
                 HostKind::ScriptHook,
                 "1.0.1436.31",
                 1,
                 "10:00:00",
                 ModuleInLog::NotRegistered,
                 {},
                 {},
                 {}},
        HostCase{"NeitherFormat",
                 [] { return std::string("Hello\r\nThis is not a log\r\nERR: none\r\n"); },
                 HostKind::Unknown,
                 std::nullopt,
                 0,
                 "",
                 ModuleInLog::NoStart,
                 {},
                 {},
                 {}},
        HostCase{"Empty",
                 [] { return std::string(); },
                 HostKind::Unknown,
                 std::nullopt,
                 0,
                 "",
                 ModuleInLog::NoStart,
                 {},
                 {},
                 {}}),
    testing_support::CaseName());

// A log line of exactly width bytes with its CR LF, so that a test knows
// where the tail of a large log starts.
std::string Padded(std::string line, std::size_t width) {
    // Truncates or pads with spaces to width - 2, then adds CR LF, so width must be at least 2.
    // Both kFiller and kFatal have 54 characters, padded with 8 spaces to 62 plus CR LF, which
    // makes 64.
    line.resize(width - 2, ' ');
    return line + "\r\n";
}

constexpr std::size_t kLineWidth = 64;
// The limit must hold a whole number of 64-byte lines, so that kLinesInLimit of them fill the tail
// exactly.
static_assert(kHostLogLimit % kLineWidth == 0);
constexpr std::size_t kLinesInLimit = kHostLogLimit / kLineWidth;

const std::string kFiller =
    Padded("[00:00:01] INIT: Registering script 'Filler.asi' (0x1)", kLineWidth);
// The padding leaves spaces after the hash, and the tail cases still expect the hash to be read as
// the module's own native.
const std::string kFatal =
    Padded("[00:00:02] FATAL: Can't find native 0x" + kOurNative, kLineWidth);

std::string Repeated(const std::string& line, std::size_t times) {
    std::string text;
    // One allocation for the whole text; the large logs are many kilobytes.
    text.reserve(line.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

// The folder is "game", so every test must add its file at "game/ScriptHookRDR2.log".
HostLog Read(MemoryFileAccess& files) {
    return ReadHostLog(files, "game", FolderEntry{"ScriptHookRDR2.log", EntryKind::File});
}

// The large logs are made by each test, not when the tests are registered.
struct TailCase {
    const char* name;
    std::string (*bytes)();
    // With no INIT line left in the tail, the scripts come from registration lines alone.
    std::size_t scripts;      // whole filler lines in the tail
    std::size_t failureLine;  // of the file, though only its tail was read
};

class LargeHostLogs : public testing::TestWithParam<TailCase> {};

// The modification time given to AddFile comes back as modified. The header lies before the tail,
// so no version is expected, and failureLine still counts from the file's first line.
TEST_P(LargeHostLogs, GiveTheTailFromALinesStart) {
    MemoryFileAccess files;
    files.AddFile("game/ScriptHookRDR2.log", GetParam().bytes(), 1'700'000'000);
    const HostLog log = Read(files);
    EXPECT_TRUE(log.readable);
    EXPECT_TRUE(log.truncated);
    EXPECT_EQ(log.modified, 1'700'000'000);
    EXPECT_FALSE(log.hookVersion.has_value());  // the header was cut off
    ASSERT_EQ(log.scripts.size(), GetParam().scripts);
    EXPECT_EQ(log.scripts.front(), "Filler.asi");
    EXPECT_EQ(log.failureLine, GetParam().failureLine);
    ASSERT_EQ(log.failures.size(), 1U);
    EXPECT_EQ(log.failures[0].line, GetParam().failureLine);
    EXPECT_TRUE(log.failures[0].ours);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LargeHostLogs,
    testing::Values(
        // The tail starts just after a line end: its first line is whole.
        TailCase{"CutAtALinesStart",
                 [] {
                     return Crlf({kHeader, "[00:00:00] INIT: Started"}) +
                            Repeated(kFiller, kLinesInLimit - 1) + kFatal;
                 },
                 kLinesInLimit - 1, kLinesInLimit + 2},
        // The tail starts 10 bytes into a line, which is left out.
        TailCase{"CutInsideALine",
                 [] { return Repeated(kFiller, kLinesInLimit - 1) + kFatal + "0123456789"; },
                 kLinesInLimit - 2, kLinesInLimit},
        // Two bytes a character, and a stray last byte that makes the size
        // odd: the tail still starts on a character. Its first line is the
        // rest of the second, which is left out.
        TailCase{"Utf16",
                 [] { return Utf16(Repeated(kFiller, kLinesInLimit / 2) + kFatal, true) + "x"; },
                 kLinesInLimit / 2 - 2, kLinesInLimit / 2 + 1}),
    testing_support::CaseName());

// Lines of an odd width, so that a CR LF falls across the pieces the lines
// before the tail are counted in: each line end still counts once.
TEST(HostLogReading, CountsTheLinesBeforeTheTailWhateverEndsThem) {
    // Whichever end is used, each line is 63 bytes, such as 61 characters plus CR LF or 62 plus
    // LF. With an odd width, line ends fall at both even and odd offsets.
    for (const std::string_view end : {"\r\n"sv, "\n"sv, "\r"sv}) {
        std::string line = "[00:00:01] CORE: Requesting thread creation";
        line.resize(63 - end.size(), ' ');
        line += end;
        // About a thousand lines beyond what the limit holds, so the file is truncated and those
        // lines are only counted.
        const std::size_t lines = kHostLogLimit / line.size() + 1000;
        MemoryFileAccess files;
        files.AddFile(
            "game/ScriptHookRDR2.log",
            Repeated(line, lines) + "[00:00:02] FATAL: Unknown game version" + std::string(end));
        const HostLog log = Read(files);
        EXPECT_TRUE(log.truncated);
        // The FATAL follows all the repeated lines, so it is line lines + 1 only if each end, CR
        // LF included, counts once.
        EXPECT_EQ(log.failureLine, lines + 1) << end.size();
    }
}

// A 64-byte header plus N-1 fillers is exactly N*64 bytes, the limit itself. The file is read
// whole, so the header's version is found.
TEST(HostLogReading, ReadsALogOfTheLimitWhole) {
    MemoryFileAccess files;
    files.AddFile("game/ScriptHookRDR2.log",
                  Padded(kHeader, kLineWidth) + Repeated(kFiller, kLinesInLimit - 1));
    const HostLog log = Read(files);
    EXPECT_FALSE(log.truncated);
    EXPECT_EQ(log.hookVersion, "1.0.1436.31");
    EXPECT_EQ(log.scripts.size(), kLinesInLimit - 1);
}

struct UnreadableCase {
    const char* name;
    std::string (*bytes)();
};

class UnreadableHostLogs : public testing::TestWithParam<UnreadableCase> {};

// Once MakeUnreadable is applied, the log reports only its file name. Even the large file is not
// truncated, and it shows no start and no failure line.
TEST_P(UnreadableHostLogs, AreNotReadable) {
    MemoryFileAccess files;
    files.AddFile("game/ScriptHookRDR2.log", GetParam().bytes());
    files.MakeUnreadable("game/ScriptHookRDR2.log");
    const HostLog log = Read(files);
    EXPECT_EQ(log.file, "ScriptHookRDR2.log");
    EXPECT_FALSE(log.readable);
    EXPECT_FALSE(log.truncated);
    EXPECT_EQ(log.module, ModuleInLog::NoStart);
    EXPECT_EQ(log.failureLine, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableHostLogs,
    testing::Values(UnreadableCase{"Small", [] { return kLaunched; }},
                    UnreadableCase{"Large", [] { return Repeated(kFiller, kLinesInLimit + 1); }}),
    testing_support::CaseName());

// asiloader.log as the ASI loader writes it: which plugins it named, whether
// each loaded, and only the last start counting.
using ostrelle::tool::LoaderLog;
using ostrelle::tool::LoaderModule;
using ostrelle::tool::ModuleInLoader;

// A header line and the "Loading *.asi plugins" line. Every case starts with it, and TwoStarts
// repeats it to open a second start.
constexpr char kLoaderHead[] =
    "// RDR 2 ASI LOADER (build Jul 18 2021)\r\n"
    "LOADER: Loading *.asi plugins\r\n";

// The loader names the full quoted path. The expected module names keep only the part after the
// last backslash.
std::string Loading(const std::string& name) {
    return "ASI: Loading \"D:\\Games\\Red Dead Redemption 2\\" + name + "\"\r\n";
}

// A tab, the quoted name, and a nonzero address mark a plugin as loaded. The NotLoaded case gives
// an address of zeros instead, and TwoStarts shows that "=> 1" also counts as loaded.
std::string LoadedAt(const std::string& name) {
    return "\t\"" + name + "\" => 00007FFF5C7D0000\r\n";
}

struct LoaderCase {
    const char* name;
    std::string bytes;
    bool recognised;
    ModuleInLoader ostrelle;
    // Each module as one string, so that a whole list compares in one EXPECT_EQ.
    std::vector<std::string> modules;  // "name:loaded" or "name:failed"
};

class LoaderLogs : public testing::TestWithParam<LoaderCase> {};

// Modules are checked in the order the log names them, with a failed one shown as name:failed.
TEST_P(LoaderLogs, SayWhatTheLoaderDidOfEachPlugin) {
    const LoaderLog log = ostrelle::tool::ParseLoaderLog(GetParam().bytes);
    EXPECT_EQ(log.recognised, GetParam().recognised);
    EXPECT_EQ(log.ostrelle, GetParam().ostrelle);
    std::vector<std::string> modules;
    for (const LoaderModule& module : log.modules) {
        modules.push_back(module.name + (module.loaded ? ":loaded" : ":failed"));
    }
    EXPECT_EQ(modules, GetParam().modules);
}

// Any line after "ASI: Loading" other than a load result is a failure, as is the log ending there.
// Names match the module ignoring case. In TwoStarts the repeated head drops the first start, so
// the module, though it loaded then, is Absent. Text with no loader line is not recognised and has
// no modules.
INSTANTIATE_TEST_SUITE_P(
    Table, LoaderLogs,
    testing::Values(
        LoaderCase{"Loaded",
                   kLoaderHead + Loading("Banking.asi") + LoadedAt("Banking.asi") +
                       Loading("Ostrelle.asi") + LoadedAt("Ostrelle.asi"),
                   true,
                   ModuleInLoader::Loaded,
                   {"Banking.asi:loaded", "Ostrelle.asi:loaded"}},
        // Any other line after "ASI: Loading" is a failure, and so is none.
        LoaderCase{
            "NotLoaded",
            kLoaderHead + Loading("ostrelle.ASI") + "\t\"ostrelle.ASI\" => 0000000000000000\r\n",
            true,
            ModuleInLoader::NotLoaded,
            {"ostrelle.ASI:failed"}},
        LoaderCase{"FailureInOtherWords",
                   kLoaderHead + Loading("Ostrelle.asi") + "  failed to load, error 126\r\n",
                   true,
                   ModuleInLoader::NotLoaded,
                   {"Ostrelle.asi:failed"}},
        LoaderCase{"EndsAfterLoading",
                   kLoaderHead + Loading("Banking.asi") + Loading("Ostrelle.asi"),
                   true,
                   ModuleInLoader::NotLoaded,
                   {"Banking.asi:failed", "Ostrelle.asi:failed"}},
        LoaderCase{"Absent",
                   kLoaderHead + Loading("Banking.asi") + LoadedAt("Banking.asi"),
                   true,
                   ModuleInLoader::Absent,
                   {"Banking.asi:loaded"}},
        // Only the last start, in LF lines this time.
        LoaderCase{"TwoStarts",
                   kLoaderHead + Loading("Ostrelle.asi") + LoadedAt("Ostrelle.asi") +
                       "// RDR 2 ASI LOADER (build Jul 18 2021)\nLOADER: Loading *.asi plugins\n"
                       "ASI: Loading \"C:\\RDR2\\Banking.asi\"\n\t\"Banking.asi\" => 1\n",
                   true,
                   ModuleInLoader::Absent,
                   {"Banking.asi:loaded"}},
        LoaderCase{
            "NothingTheLoaderWrote", "hello\r\nworld\r\n", false, ModuleInLoader::Absent, {}},
        LoaderCase{"Empty", "", false, ModuleInLoader::Absent, {}}),
    testing_support::CaseName());

// A log far larger than any the loader writes: only its end is read, and
// the module named there is found.
TEST(LoaderLogReading, ReadsTheEndOfAHugeLog) {
    // Each Filler pair is 58 + 35 = 93 bytes. The whole file would hold about 3 * limit / 93
    // (about limit / 31) modules, while a tail of at most the limit holds about limit / 93. Fewer
    // than limit / 40 therefore shows only the end was parsed, and the module is still found
    // there.
    ostrelle::tool::MemoryFileAccess files;
    std::string bytes = kLoaderHead;
    while (bytes.size() < 3 * ostrelle::tool::kLoaderLogLimit) {
        bytes += Loading("Filler.asi") + LoadedAt("Filler.asi");
    }
    bytes += Loading("Ostrelle.asi") + LoadedAt("Ostrelle.asi");
    files.AddFile("game/asiloader.log", bytes, 1'700'000'000);
    const LoaderLog log = ostrelle::tool::ReadLoaderLog(
        files, "game", {"asiloader.log", ostrelle::tool::EntryKind::File});
    EXPECT_TRUE(log.readable);
    EXPECT_TRUE(log.recognised);
    EXPECT_EQ(log.ostrelle, ModuleInLoader::Loaded);
    EXPECT_EQ(log.modified, 1'700'000'000);
    EXPECT_LT(log.modules.size(), ostrelle::tool::kLoaderLogLimit / 40);
}

}  // namespace
