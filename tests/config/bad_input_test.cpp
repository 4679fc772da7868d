// Bad input end to end, through the simulated host: the cases every platform
// can make.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "config/bad_input.h"
#include "support/case_names.h"

namespace bad_input {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

const Outcome kNothing{{}, true, ""};
const Outcome kUnopenable{{}, true, kCannotOpen};

Content Empty() {
    return {"", kNothing};
}

Content OnlyByteOrderMark() {
    return {"\xEF\xBB\xBF", kNothing};
}

// Every byte value, LF and CR and Ctrl-Z included, in a fixed sequence: no
// line trims to a header the readers know.
Content RandomBytes() {
    std::mt19937_64 random(20240613);
    std::string bytes(50 * kMiB, '\0');
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        std::uint64_t word = random();
        for (std::size_t byte = 0; byte < 8; ++byte, word >>= 8) {
            bytes[at + byte] = static_cast<char>(word & 0xFF);
        }
    }
    return {std::move(bytes), kNothing};
}

// The long line is a list element for one reader and an unrecognised line for
// the other.
Content TenMegabyteLine() {
    const std::string longName(10 * kMiB, 'W');
    return {"[General]\nENABLED=0\n[Weapons]\nList=\n" + longName + "\nWEAPON_B\n",
            {{longName, "WEAPON_B"}, false, ""}};
}

Content NulBytesOnly() {
    return {std::string(kMiB, '\0'), kNothing};
}

Content HundredThousandNames() {
    Content content{"[Weapons]\nList=\n", {}};
    for (int number = 0; number < 100'000; ++number) {
        content.expected.weaponNames.push_back("WEAPON_" + std::to_string(number));
        content.bytes += content.expected.weaponNames.back() + "\n";
    }
    return content;
}

// One list line per byte value, the byte between two letters. LF splits its
// line in two, a lone CR stays, and "=" ends the list; Ctrl-Z comes last, as
// it ends the list reader's input. The document reader reads on to the end.
Content EveryByteValue() {
    Content content{"[Weapons]\nList=\n", {{}, false, ""}};
    Names& names = content.expected.weaponNames;
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        if (byte == '=' || byte == '\x1A') {
            continue;
        }
        content.bytes += std::string{'W', byte, 'W', '\n'};
        if (byte == '\n') {
            names.insert(names.end(), {"W", "W"});
        } else {
            names.push_back({'W', byte, 'W'});
        }
    }
    content.bytes += "W=W\nW\x1AW\n[General]\nENABLED=0\n";
    return content;
}

// The weapon in hand is listed, so only the switch keeps the frame idle.
Content Disabled() {
    return {std::string("[Weapons]\nList=") + kWeaponInHand + "\n[General]\nENABLED=0\n",
            {{kWeaponInHand}, false, ""}};
}

TEST_P(BadContentTest, ScriptLoadsItAndRunsOn) {
    Content content = GetParam().make();
    files.Put("Ostrelle.ini", std::move(content.bytes));
    ExpectOutcome(RunFirstFrame(host, &files), content.expected);
}

const ContentCase kContentCases[] = {
    {"Empty", Empty},
    {"OnlyByteOrderMark", OnlyByteOrderMark},
    {"FiftyMegabytesOfRandomBytes", RandomBytes},
    {"TenMegabyteLine", TenMegabyteLine},
    {"NulBytesOnly", NulBytesOnly},
    {"HundredThousandNames", HundredThousandNames},
    {"EveryByteValue", EveryByteValue},
    {"Disabled", Disabled},
};

INSTANTIATE_TEST_SUITE_P(Portable, BadContentTest, testing::ValuesIn(kContentCases),
                         testing_support::CaseName());

Outcome Missing() {
    return kUnopenable;
}

Outcome Directory() {
    std::filesystem::create_directory("Ostrelle.ini");
    return kUnopenable;
}

// The system's files carry CR LF line ends and bytes as they are on disk.
Outcome RegularFile() {
    WriteConfiguration("[General]\r\nENABLED=1\r\n[Weapons]\r\nList=\r\nWEAPON_A\r\nWEAPON_B\r\n");
    return {{"WEAPON_A", "WEAPON_B"}, true, ""};
}

TEST_P(BadFileTest, ScriptLoadsItAndRunsOn) {
    const Outcome expected = GetParam().prepare();
    ExpectOutcome(RunFirstFrame(host, nullptr), expected);
}

const FileCase kFileCases[] = {
    {"Missing", Missing},
    {"Directory", Directory},
    {"RegularFile", RegularFile},
};

INSTANTIATE_TEST_SUITE_P(Portable, BadFileTest, testing::ValuesIn(kFileCases),
                         testing_support::CaseName());

}  // namespace
}  // namespace bad_input
