// Bad input end to end, through the simulated host: the cases every platform
// can make.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "config/bad_input.h"

namespace bad_input {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

const Outcome kNothing{{}, true, ""};
const Outcome kUnopenable{{}, true, kCannotOpen};

Outcome Missing() {
    return kUnopenable;
}

Outcome Empty() {
    WriteConfiguration("");
    return kNothing;
}

Outcome OnlyByteOrderMark() {
    WriteConfiguration("\xEF\xBB\xBF");
    return kNothing;
}

Outcome Directory() {
    std::filesystem::create_directory("Ostrelle.ini");
    return kUnopenable;
}

// Every byte value, LF and CR and Ctrl-Z included, in a fixed sequence: no
// line trims to a header the readers know.
Outcome RandomBytes() {
    std::mt19937_64 random(20240613);
    std::string bytes(50 * kMiB, '\0');
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        std::uint64_t word = random();
        for (std::size_t byte = 0; byte < 8; ++byte, word >>= 8) {
            bytes[at + byte] = static_cast<char>(word & 0xFF);
        }
    }
    WriteConfiguration(bytes);
    return kNothing;
}

// The long line is a list element for one reader and an unrecognised line for
// the other.
Outcome TenMegabyteLine() {
    const std::string longName(10 * kMiB, 'W');
    WriteConfiguration("[General]\nENABLED=0\n[Weapons]\nList=\n" + longName + "\nWEAPON_B\n");
    return {{longName, "WEAPON_B"}, false, ""};
}

Outcome NulBytesOnly() {
    WriteConfiguration(std::string(kMiB, '\0'));
    return kNothing;
}

Outcome HundredThousandNames() {
    std::string bytes = "[Weapons]\nList=\n";
    Names names;
    for (int number = 0; number < 100'000; ++number) {
        names.push_back("WEAPON_" + std::to_string(number));
        bytes += names.back() + "\n";
    }
    WriteConfiguration(bytes);
    return {names, true, ""};
}

// One list line per byte value, the byte between two letters. LF splits its
// line in two, a lone CR stays, and "=" ends the list; Ctrl-Z comes last, as
// it ends the list reader's input. The document reader reads on to the end.
Outcome EveryByteValue() {
    std::string bytes = "[Weapons]\nList=\n";
    Names names;
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        if (byte == '=' || byte == '\x1A') {
            continue;
        }
        bytes += std::string{'W', byte, 'W', '\n'};
        if (byte == '\n') {
            names.insert(names.end(), {"W", "W"});
        } else {
            names.push_back({'W', byte, 'W'});
        }
    }
    bytes += "W=W\nW\x1AW\n[General]\nENABLED=0\n";
    WriteConfiguration(bytes);
    return {names, false, ""};
}

TEST_P(BadInputTest, ScriptLoadsItAndRunsOn) {
    ostrelle::ModState.weaponNames = {"OLD"};
    ostrelle::ModState.enabled = false;
    const Outcome expected = GetParam().prepare();
    const Frame frame = RunFirstFrame(host);
    EXPECT_EQ(frame.failure, "");
    EXPECT_TRUE(frame.yielded);
    EXPECT_EQ(frame.errors, expected.errors);
    EXPECT_TRUE(SameNames(ostrelle::ModState.weaponNames, expected.weaponNames));
    EXPECT_EQ(ostrelle::ModState.enabled, expected.enabled);
}

const Case kCases[] = {
    {"Missing", Missing},
    {"Empty", Empty},
    {"OnlyByteOrderMark", OnlyByteOrderMark},
    {"Directory", Directory},
    {"FiftyMegabytesOfRandomBytes", RandomBytes},
    {"TenMegabyteLine", TenMegabyteLine},
    {"NulBytesOnly", NulBytesOnly},
    {"HundredThousandNames", HundredThousandNames},
    {"EveryByteValue", EveryByteValue},
};

INSTANTIATE_TEST_SUITE_P(Portable, BadInputTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bad_input
