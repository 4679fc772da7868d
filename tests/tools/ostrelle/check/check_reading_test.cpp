/*
 * Compares the tool's ReadConfigurationBytes with the module's own readers over a table of awkward
 * files. For each file, its verdict must match what ReadConfiguration loads from an in-memory file
 * system. Its document-line records must match, one by one and in order, the lines
 * IniDocumentReader yields and what ParseIniLine makes of each. Its list-line records must match
 * the text ClassifyListLine keeps. A last test checks that, for an ordinary file, every recorded
 * view points into the caller's bytes and no altered copy was made.
 */
#include "ostrelle/check/check_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "config/configuration.h"
#include "platform/memory_error_output.h"
#include "platform/memory_file_system.h"
#include "support/case_names.h"

namespace {

using namespace std::string_literals;
using ostrelle::tool::ReadConfigurationBytes;
using testing_support::PrintTo;

// The name labels the instantiated case through CaseName; bytes is a std::string rather than a C
// string so that the NUL bytes of a case built with the s suffix are kept.
struct ReadingCase {
    const char* name;
    std::string bytes;
};

// Files whose lines the readers change or split in their own ways: the
// reading records them as the readers saw them, and comes to the verdict the
// module's own load comes to.
class Readings : public testing::TestWithParam<ReadingCase> {};

// Both sides read the same bytes: the module through MemoryFileSystem under kConfigurationFile,
// the tool directly. Only the switch and the weapon names of the verdict are compared.
TEST_P(Readings, AgreeWithTheModulesLoad) {
    const std::string& bytes = GetParam().bytes;
    ostrelle::MemoryFileSystem files;
    files.Put(ostrelle::kConfigurationFile, bytes);
    ostrelle::MemoryErrorOutput errors;
    const ostrelle::Configuration loaded = ostrelle::ReadConfiguration(files, errors);
    const ostrelle::tool::ConfigurationReading reading = ReadConfigurationBytes(bytes);
    EXPECT_EQ(reading.verdict.enabled, loaded.enabled);
    EXPECT_EQ(reading.verdict.weaponNames, loaded.weaponNames);
}

// The reader's lines are pulled in step with the records, so a record that is missing, extra or
// out of order shows as a mismatch at its own line number.
TEST_P(Readings, KeepEachLineAsItsReaderSawIt) {
    const std::string& bytes = GetParam().bytes;
    const ostrelle::tool::ConfigurationReading reading = ReadConfigurationBytes(bytes);
    ostrelle::MemoryFileSystem files;
    files.Put(ostrelle::kConfigurationFile, bytes);
    ostrelle::IniDocumentReader reader(ostrelle::kConfigurationFile, files);
    ostrelle::IniLines lines = reader.ReadAllLines();
    ostrelle::ParsedLine parts;
    for (const ostrelle::tool::DocLineSeen& seen : reading.docLines) {
        const std::optional<std::string_view> line = lines.Next();
        // ASSERT ends the case at the first record with no line left to match, so the empty
        // optional is never dereferenced below.
        ASSERT_TRUE(line) << "line " << seen.number;
        EXPECT_EQ(seen.text, *line) << "line " << seen.number;
        EXPECT_EQ(seen.kind, ostrelle::ParseIniLine(*line, parts)) << "line " << seen.number;
        EXPECT_EQ(seen.name, parts.name) << "line " << seen.number;
        EXPECT_EQ(seen.value, parts.value) << "line " << seen.number;
    }
    // Once every record is matched, the reader must have nothing left: a reading that drops
    // trailing lines fails here.
    EXPECT_FALSE(lines.Next());
    // Each list line's text must be what ClassifyListLine makes of its raw bytes for the key List
    // under [Weapons].
    for (const ostrelle::tool::ListLineSeen& seen : reading.listLines) {
        const ostrelle::ListLine classified =
            ostrelle::ClassifyListLine(seen.raw, "Weapons", "List");
        EXPECT_EQ(seen.text, classified.text) << "line " << seen.number;
    }
}

// Each case holds a byte pattern whose lines the readers change or split: CR LF ends, no final
// line end, one or two byte order marks, CR inside a line, NUL bytes (kept by the s suffix),
// Ctrl-Z, the switch in other cases and places, escaped '=' in keys, blanks inside headers, and an
// empty file.
INSTANTIATE_TEST_SUITE_P(
    Table, Readings,
    testing::Values(
        ReadingCase{"CrLf", "[General]\r\nENABLED=0\r\n[Weapons]\r\nList=\r\nWEAPON_A\r\n"},
        ReadingCase{"NoEndAtTheEnd", "[Weapons]\nList= WEAPON_A \n  WEAPON_B  "},
        ReadingCase{"ByteOrderMark", "\xEF\xBB\xBF[General]\r\nENABLED = 0 \r\n"},
        ReadingCase{"TwoByteOrderMarks",
                    "\xEF\xBB\xBF\xEF\xBB\xBF[General]\nENABLED=0\n[Weapons]\nList=\nWEAPON_A\n"},
        ReadingCase{"CrInsideALine",
                    "[Gen\reral]\r\nENABLED=0\r\r\n[Weapons]\r\nList=\rX\r\nY\r\n"},
        ReadingCase{"NulBytes", "[General]\nENA\0BLED=0\n[Weapons]\nList=\nWEAPON\0_A\n"s},
        ReadingCase{"CtrlZ", "[Weapons]\nList=\nWEAPON_A\x1A\nWEAPON_B\n[General]\nENABLED=0\n"},
        ReadingCase{"SwitchesInEveryCaseAndPlace",
                    "ENABLED=0\n[general]\n enabled = 0 ;off\n[ GENERAL ]\nEnabled=0\n[Other]\n"
                    "ENABLED=1\n"},
        ReadingCase{"EscapedKeys", "[General]\nENA\\=BLED=0\nENABLED\\=0=1\n[Weapons]\nList=\n"},
        ReadingCase{"HeaderWithBlanks", "[  Weapons ]\nList=\nWEAPON_A\n[ General]\nENABLED=0\n"},
        ReadingCase{"Empty", ""}),
    testing_support::CaseName());

// The records of an ordinary file are views into its bytes, not copies of
// them: a large file is not held twice over.
TEST(Reading, RefersToTheBytesOfAnOrdinaryFile) {
    // One byte order mark and CR LF ends, with nothing else unusual, so the reading has no line it
    // must alter and copy.
    const std::string bytes =
        "\xEF\xBB\xBF[General]\r\nENABLED=1\r\n[Weapons]\r\nList=\r\nWEAPON_REPEATER_CARBINE\r\n";
    const ostrelle::tool::ConfigurationReading reading = ReadConfigurationBytes(bytes);
    EXPECT_TRUE(reading.copies.empty());
    // An empty view passes wherever it points, since its data pointer may lie anywhere; any other
    // view must lie wholly within the bytes.
    const auto within = [&](std::string_view text) {
        return text.empty() || (text.data() >= bytes.data() &&
                                text.data() + text.size() <= bytes.data() + bytes.size());
    };
    for (const ostrelle::tool::ListLineSeen& line : reading.listLines) {
        EXPECT_TRUE(within(line.raw) && within(line.text)) << "list line " << line.number;
    }
    for (const ostrelle::tool::DocLineSeen& line : reading.docLines) {
        EXPECT_TRUE(within(line.text) && within(line.name) && within(line.value))
            << "document line " << line.number;
    }
}

}  // namespace
