/*
 * Builds two large CR LF configuration texts and times ostrelle's check on them: the whole check,
 * the reading alone, each check from AllChecks on its own, and a whole check of a file full of
 * unknown names. Each whole-check benchmark first runs the check once and skips with an error
 * unless the report matches what the generator put in, so no timing stands for a check that took
 * another path. Texts are built once, in function-local statics, and handed to every registration
 * that uses them.
 */
#include "check_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "ostrelle/check/check.h"
#include "ostrelle/check/check_reading.h"
#include "ostrelle/check/checks.h"

namespace bench {
namespace {

constexpr std::size_t kLines = 100000;
constexpr std::size_t kStops = 10000;

const char* const kNames[] = {
    "WEAPON_REPEATER_CARBINE", "WEAPON_REPEATER_WINCHESTER", "WEAPON_REPEATER_HENRY",
    "WEAPON_REPEATER_EVANS",   "WEAPON_RIFLE_BOLTACTION",    "WEAPON_RIFLE_SPRINGFIELD",
    "WEAPON_RIFLE_VARMINT",    "WEAPON_REVOLVER_CATTLEMAN",  "WEAPON_SHOTGUN_PUMP",
};

// kLines lines with CR LF ends: [Weapons], List= and nine names, then kStops
// blocks of a line that ends the list (another key, a second List=, an
// unclosed bracket, in turn) and up to nine names after it. The module reads
// the first nine names; the check reports each line that ends the list with
// the names it cuts off.
std::string StopsFile() {
    std::string text = "[Weapons]\r\nList=\r\n";
    for (const char* name : kNames) {
        text += std::string(name) + "\r\n";
    }
    // Counts the header, List= and nine names, so lines keeps pace with the text's line count.
    std::size_t lines = 2 + std::size(kNames);
    for (std::size_t block = 0; block < kStops; ++block) {
        switch (block % 3) {
            case 0:
                text += "Mode_" + std::to_string(block) + "=1\r\n";
                break;
            case 1:
                text += "List=\r\n";
                break;
            default:
                text += "[Weapons ; " + std::to_string(block) + "\r\n";
                break;
        }
        ++lines;
        const std::size_t blocksLeft = kStops - block - 1;
        const std::size_t names = std::min(std::size(kNames), kLines - lines - 2 * blocksLeft);
        for (std::size_t i = 0; i < names; ++i) {
            text += std::string(kNames[i]) + "\r\n";
        }
        lines += names;
    }
    return text;
}

std::size_t CountCode(const std::vector<ostrelle::tool::Finding>& findings, const char* code) {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [&](const ostrelle::tool::Finding& f) {
            return ostrelle::tool::CodeName(f.code) == code;
        }));
}

// [Weapons], List= and kLines - 2 names, each a weapon the game does not have
// but of the game's form, so that each is compared with every known name.
std::string UnknownNamesFile() {
    std::string text = "[Weapons]\r\nList=\r\n";
    for (std::size_t i = 2; i < kLines; ++i) {
        // i starts at 2, so the two header lines and kLines - 2 names make kLines lines, the names
        // running from WEAPON_RIFLE_100002 upward.
        text += "WEAPON_RIFLE_" + std::to_string(100000 + i) + "\r\n";
    }
    return text;
}

bool ReadsAsGenerated(const std::string& text) {
    // One line feed per CR LF line, so this confirms the generator produced kLines lines.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const ostrelle::tool::CheckReport report = ostrelle::tool::CheckBytes("bench.ini", text);
    return lines == kLines && report.weapons.size() == std::size(kNames) &&
           CountCode(report.findings, "list-ended-early") == kStops;
}

void WholeCheck(benchmark::State& state, const std::string& text) {
    // Skipping rather than timing keeps a changed check from reporting a time for a different
    // amount of work.
    if (!ReadsAsGenerated(text)) {
        state.SkipWithError("the check did not report each line that ends the list");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ostrelle::tool::CheckBytes("bench.ini", text));
    }
    state.counters["lines"] = static_cast<double>(kLines);
    state.counters["stops"] = static_cast<double>(kStops);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void UnknownNames(benchmark::State& state, const std::string& text) {
    // Checked once, untimed: every name must be read and each reported as unknown.
    const ostrelle::tool::CheckReport report = ostrelle::tool::CheckBytes("bench.ini", text);
    if (report.weapons.size() != kLines - 2 ||
        CountCode(report.findings, "unknown-weapon") != kLines - 2) {
        state.SkipWithError("the check did not report each name the game does not know");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ostrelle::tool::CheckBytes("bench.ini", text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void Reading(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ostrelle::tool::ReadConfigurationBytes(text));
    }
}

void OneCheck(benchmark::State& state, const std::string& text,
              const ostrelle::tool::NamedCheck& check) {
    const ostrelle::tool::ConfigurationReading reading =
        ostrelle::tool::ReadConfigurationBytes(text);
    // The reading and CheckInput are built once outside the loop, so only the check's own run is
    // timed, and a fresh Findings each iteration keeps results from piling up.
    const ostrelle::tool::CheckInput input(reading);
    for (auto _ : state) {
        ostrelle::tool::Findings findings;
        check.run(input, findings);
        benchmark::DoNotOptimize(findings);
    }
}

}  // namespace

void RegisterCheckBenchmarks() {
    static const std::string text = StopsFile();
    const std::string prefix = "check/" + std::to_string(kLines) + "/";
    benchmark::RegisterBenchmark((prefix + "whole").c_str(), WholeCheck, text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "reading").c_str(), Reading, text)
        ->Unit(benchmark::kMillisecond);
    // One benchmark per check, named check/100000/ followed by the check's name.
    for (const ostrelle::tool::NamedCheck& check : ostrelle::tool::AllChecks()) {
        benchmark::RegisterBenchmark((prefix + check.name).c_str(), OneCheck, text, check)
            ->Unit(benchmark::kMillisecond);
    }
    static const std::string unknown = UnknownNamesFile();
    benchmark::RegisterBenchmark("check-unknown-names/100000/whole", UnknownNames, unknown)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
