/*
 * Tests the reading of version resources from PE images made by BuildPe. A table tells versioned,
 * unversioned and non-PE images apart, several of them being a good image with one field
 * overwritten at a known offset. Sweeps over every prefix and every byte of a good image check
 * that no wrong version is ever reported. Further tests read through MemoryFileAccess and the
 * system file access, parse version text, and take the product name from the string table.
 */
#include "ostrelle/files/pe_version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ostrelle/platform/memory_file_access.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/pe_builder.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::FileAccess;
using ostrelle::tool::FileVersion;
using ostrelle::tool::ImageKind;
using ostrelle::tool::ImageVersion;
using ostrelle::tool::MemoryFileAccess;
using ostrelle::tool::ParseFileVersion;
using ostrelle::tool::ReadImageVersion;
using ostrelle::tool::ReadImageVersionOfFile;
using testing_support::PrintTo;
using tool_testing::BuildPe;
using tool_testing::PeSpec;

// Four 16-bit parts, which FileVersion::Text shows as "1.0.1491.50".
constexpr std::array<std::uint16_t, 4> kVersion = {1, 0, 1491, 50};

// BuildPe's spec fields, in order: PE32+ rather than PE32, the fixed version, whether a resource
// directory exists, and the product name, here none.
std::string Versioned(bool pe32Plus = true) {
    return BuildPe({pe32Plus, kVersion, true, std::nullopt}).bytes;
}

struct ImageCase {
    const char* name;
    std::string bytes;
    ImageKind kind;
};

// Overwrites replacement.size() bytes from at, so the image keeps its length and every other
// offset stays where BuildPe put it.
std::string With(std::string bytes, std::size_t at, std::string_view replacement) {
    bytes.replace(at, replacement.size(), replacement);
    return bytes;
}

class ImageKinds : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageKinds, AreToldApart) {
    const ImageVersion image = ReadImageVersion(GetParam().bytes);
    EXPECT_EQ(image.kind, GetParam().kind);
    if (GetParam().kind == ImageKind::Versioned) {
        EXPECT_EQ(image.version, FileVersion{kVersion});
    }
}

// Same spec as Versioned(), so its fileVersionOffset locates the 8 bytes of file version in every
// image the table below damages.
const tool_testing::BuiltPe kBuilt = BuildPe({true, kVersion, true, std::nullopt});

// Offsets follow the layout BuildPe writes, with the PE signature at 0x40. 0x3C is the DOS
// header's pointer to that signature, 0x46 is the section count, 0x58 is the optional header's
// magic, and 0x58 + 112 + 16 is the resource entry's RVA in a PE32+ data directory, here set to
// 0x10000000. fileVersionOffset - 8 is the fixed info's signature, and fileVersionOffset - 42 is
// the first key character of VS_VERSION_INFO, which starts 6 bytes into the block whose fixed info
// starts 40 bytes in.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageKinds,
    testing::Values(
        ImageCase{"Pe32PlusWithVersion", Versioned(true), ImageKind::Versioned},
        ImageCase{"Pe32WithVersion", Versioned(false), ImageKind::Versioned},
        ImageCase{"NoResourceDirectory", BuildPe({true, kVersion, false, std::nullopt}).bytes,
                  ImageKind::NoVersion},
        ImageCase{"ResourcesWithoutVersion",
                  BuildPe({true, std::nullopt, true, std::nullopt}).bytes, ImageKind::NoVersion},
        ImageCase{"Empty", "", ImageKind::NotPe},
        ImageCase{"Text", "this is no program\r\n", ImageKind::NotPe},
        ImageCase{"MzAlone", "MZ", ImageKind::NotPe},
        ImageCase{"DosHeaderOnly", Versioned().substr(0, 0x40), ImageKind::NotPe},
        ImageCase{"NoPeSignature", With(Versioned(), 0x40, "NE"), ImageKind::NotPe},
        ImageCase{"NewHeaderBeyondTheEnd", With(Versioned(), 0x3C, "\xF0\xFF\xFF\xFF"),
                  ImageKind::NotPe},
        ImageCase{"UnknownOptionalHeader", With(Versioned(), 0x58, "\x07\x01"),
                  ImageKind::NoVersion},
        ImageCase{"SectionsBeyondTheEnd", With(Versioned(), 0x46, "\xFF\xFF"), ImageKind::NotPe},
        ImageCase{"WrongSignature", With(Versioned(), kBuilt.fileVersionOffset - 8, "\xBE\x04"),
                  ImageKind::NoVersion},
        ImageCase{"WrongKey", With(Versioned(), kBuilt.fileVersionOffset - 42, "X"),
                  ImageKind::NoVersion},
        ImageCase{"ResourceRvaOutsideEverySection",
                  With(Versioned(), 0x58 + 112 + 16, std::string("\x00\x00\x00\x10", 4)),
                  ImageKind::NoVersion}),
    testing_support::CaseName());

// Every prefix of a good image, as a download cut short leaves it: the reader
// never reads past the end, and a version it reports is the real one.
TEST(ImageVersion, TruncatedImagesGiveNoWrongVersion) {
    // Only strict prefixes are cut, from zero bytes up, and none may read as Versioned. The whole
    // image is checked last, so the loop cannot pass merely because the reader fails on
    // everything.
    const tool_testing::BuiltPe built = BuildPe({true, kVersion, true, std::nullopt});
    for (std::size_t size = 0; size < built.bytes.size(); ++size) {
        const ImageVersion image = ReadImageVersion(std::string_view(built.bytes).substr(0, size));
        EXPECT_NE(image.kind, ImageKind::Versioned) << "cut at " << size;
    }
    EXPECT_EQ(ReadImageVersion(built.bytes).kind, ImageKind::Versioned);
}

// Each byte of a good image overwritten with values that push offsets,
// counts and sizes to their extremes: never a read outside the bytes (the
// sanitizer builds catch any), and never a version other than the one
// written, unless the damage is in the version itself.
TEST(ImageVersion, DamagedImagesGiveNoWrongVersion) {
    const tool_testing::BuiltPe built = BuildPe({true, kVersion, true, std::nullopt});
    // The file version takes 8 bytes; damage there may rightly change the version read, so only
    // versions from damage elsewhere are compared.
    const std::size_t versionEnd = built.fileVersionOffset + 8;
    int versionsRead = 0;
    for (std::size_t at = 0; at < built.bytes.size(); ++at) {
        for (const char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            std::string damaged = built.bytes;
            damaged[at] = value;
            const ImageVersion image = ReadImageVersion(damaged);
            const bool inVersion = at >= built.fileVersionOffset && at < versionEnd;
            if (image.kind == ImageKind::Versioned && !inVersion) {
                ++versionsRead;
                EXPECT_EQ(image.version, FileVersion{kVersion}) << "byte " << at;
            }
        }
    }
    // Some damaged images must still read as versioned, or the comparison above never ran.
    EXPECT_GT(versionsRead, 0);
}

// Read in pieces through the tool's file access: the pieces are bounded by
// the file's length, as they are by the bytes in memory.
TEST(ImageVersion, FromAFileReadInPieces) {
    const tool_testing::BuiltPe built = BuildPe({true, kVersion, true, std::nullopt});
    // Unlike the truncation test, this one includes the whole image. At each length the file read
    // must agree in kind and version with the in-memory read, and even an empty file gives a
    // value.
    for (std::size_t size = 0; size <= built.bytes.size(); ++size) {
        const std::string_view bytes = std::string_view(built.bytes).substr(0, size);
        MemoryFileAccess files;
        files.AddFile("game/ScriptHookRDR2.dll", std::string(bytes));
        const std::optional<ImageVersion> image =
            ReadImageVersionOfFile(files, "game/ScriptHookRDR2.dll");
        ASSERT_TRUE(image.has_value()) << "cut at " << size;
        EXPECT_EQ(image->kind, ReadImageVersion(bytes).kind) << "cut at " << size;
        EXPECT_EQ(image->version, ReadImageVersion(bytes).version) << "cut at " << size;
    }
}

// The empty file is also made unreadable, because an empty readable file gives a value (size zero
// above). Each of these five names, the missing one too, gives none.
TEST(ImageVersion, NothingForWhatIsNoReadableFile) {
    MemoryFileAccess files;
    files.AddFile("game/locked.dll", Versioned());
    files.MakeUnreadable("game/locked.dll");
    files.AddFile("game/empty.dll", "");
    files.MakeUnreadable("game/empty.dll");
    files.AddFolder("game/folder.dll");
    files.AddOther("game/device.dll");
    for (const char* name :
         {"locked.dll", "empty.dll", "folder.dll", "device.dll", "missing.dll"}) {
        EXPECT_FALSE(ReadImageVersionOfFile(files, fs::path("game") / name)) << name;
    }
}

TEST(ImageVersion, FromAFileOnDisk) {
    testing_support::TempDir folder;
    const fs::path file = folder.Path() / "ScriptHookRDR2.dll";
    testing_support::WriteFile(file, Versioned());
    FileAccess& files = ostrelle::tool::SystemFileAccess();
    const std::optional<ImageVersion> image = ReadImageVersionOfFile(files, file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->kind, ImageKind::Versioned);
    EXPECT_EQ(image->version.Text(), "1.0.1491.50");

    EXPECT_FALSE(ReadImageVersionOfFile(files, folder.Path() / "missing.dll"));
    EXPECT_FALSE(ReadImageVersionOfFile(files, folder.Path()));
}

// One to four dot-separated numbers, with the missing ones taken as 0, each from 0 to 65535. An
// empty part, a trailing dot, a fifth part, a sign or a suffix gives none.
TEST(FileVersion, ParsesOneToFourNumbers) {
    const std::pair<const char*, std::optional<FileVersion>> cases[] = {
        {"0.1.0", FileVersion{{0, 1, 0, 0}}},
        {"1.0.1491.50", FileVersion{{1, 0, 1491, 50}}},
        {"7", FileVersion{{7, 0, 0, 0}}},
        {"65535.0.0.65535", FileVersion{{65535, 0, 0, 65535}}},
        {"", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"65536", std::nullopt},
        {"-1", std::nullopt},
        {"0.1.0-beta", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseFileVersion(text), expected) << text;
    }
}

// The product name Explorer shows, from the version resource's string table.
TEST(ImageVersion, ProductName) {
    // A spec with no product name reads the same as an empty one: productName is "" in both, and
    // the version is still read.
    const struct {
        std::optional<std::string> product;
        const char* read;
    } cases[] = {
        {"Ostrelle", "Ostrelle"},
        {"Script Hook RDR2", "Script Hook RDR2"},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const ImageVersion image =
            ReadImageVersion(BuildPe({true, kVersion, true, c.product}).bytes);
        EXPECT_EQ(image.kind, ImageKind::Versioned);
        EXPECT_EQ(image.productName, c.read) << c.product.value_or("none");
    }
}

// Any byte of the string table spoilt gives some name or none, never a read
// beyond the block, and the version stays as it was.
TEST(ImageVersion, DamagedStringTablesKeepTheVersion) {
    const tool_testing::BuiltPe built = BuildPe({true, kVersion, true, "Ostrelle"});
    // The fixed file info is 52 bytes, so this is the first byte after it; every byte from there
    // to the image's end is spoilt in turn.
    const std::size_t strings = built.fileVersionOffset - 8 + 52;
    for (std::size_t at = strings; at < built.bytes.size(); ++at) {
        for (const char spoilt : {'\x00', '\x01', '\xFF'}) {
            std::string bytes = built.bytes;
            bytes[at] = spoilt;
            const ImageVersion image = ReadImageVersion(bytes);
            EXPECT_EQ(image.kind, ImageKind::Versioned) << at;
            EXPECT_EQ(image.version, FileVersion{kVersion}) << at;
        }
    }
}

}  // namespace
