// Steam's KeyValues files as Steam writes them, as people edit them, and cut
// short.
#include <gtest/gtest.h>

#include <string>

#include "ostrelle/discovery/key_values.h"

namespace {

using ostrelle::tool::KeyValue;
using ostrelle::tool::KeyValues;
using ostrelle::tool::ReadKeyValues;

// The tree on one line: key=value for an entry, key{...} for a block, ';'
// between entries.
std::string Shape(const KeyValue& block) {
    // Recursion mirrors the tree, and each level starts its own string, so ';' only ever falls
    // between siblings. For example, a block "0" holding path=/x inside "libraryfolders" gives
    // "libraryfolders{0{path=/x}}". An empty block gives "a{}", since the inner call returns "".
    std::string shape;
    for (const KeyValue& child : block.children) {
        if (!shape.empty()) {
            shape += ';';
        }
        shape += child.key;
        // Piece by piece: GCC 12's release build takes "{" + ... for an
        // overlapping copy.
        if (child.isBlock) {
            shape += '{';
            shape += Shape(child);
            shape += '}';
        } else {
            shape += '=';
            shape += child.value;
        }
    }
    return shape;
}

// name becomes the test's name through the lambda closing the instantiation, so it must be unique
// and use only letters and digits, as gtest requires.
struct ReadCase {
    const char* name;
    std::string text;
    std::string shape;
    // False whenever the reader stopped short or skipped something; shape still holds all that was
    // read around the fault.
    bool complete;
};

class KeyValuesRead : public testing::TestWithParam<ReadCase> {};

TEST_P(KeyValuesRead, ReadsTheTree) {
    // root is a keyless block whose children are the top-level entries, so Shape of it starts at
    // the first key.
    const KeyValues read = ReadKeyValues(GetParam().text);
    EXPECT_EQ(Shape(read.root), GetParam().shape);
    EXPECT_EQ(read.complete, GetParam().complete);
}

// An incomplete read still yields a tree: in StrayClose the '}' is passed over and c=d is read
// after it. In KeyWithoutValueInBlock, "a" is dropped and the block stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValuesRead,
    testing::Values(
        ReadCase{"Empty", "", "", true},
        ReadCase{"OnlyBlanksAndComments", "// nothing\n  \t\r\n// more", "", true},
        ReadCase{"OnePair", R"("a" "b")", "a=b", true},
        ReadCase{"Nested", "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/x\"\n\t}\n}\n",
                 "libraryfolders{0{path=/x}}", true},
        ReadCase{"CrLf", "\"a\"\r\n{\r\n\"b\" \"c\"\r\n}\r\n", "a{b=c}", true},
        ReadCase{"EmptyBlockAndEmptyValue", R"("a" {} "b" "")", "a{};b=", true},
        ReadCase{"Escapes", R"("p" "D:\\Games\"x\"\n\t")", "p=D:\\Games\"x\"\n\t", true},
        ReadCase{"UnknownEscapeKept", R"("p" "C:\Games\old")", "p=C:\\Games\\old", true},
        ReadCase{"BackslashAtTheEnd", "\"p\" \"C:\\\\\"", "p=C:\\", true},
        ReadCase{"CommentsBetweenTokens", "\"a\" // the key\n\"b\" // \"c\" \"d\"\n", "a=b", true},
        ReadCase{"CommentMarkerInQuotes", R"("url" "http://x//y")", "url=http://x//y", true},
        ReadCase{"SingleSlashIsText", "a /b", "a=/b", true},
        ReadCase{"BareTokens", "AppState { appid 1174180 installdir RDR2 }",
                 "AppState{appid=1174180;installdir=RDR2}", true},
        ReadCase{"BareTokenAgainstBraceAndQuote", "a{b\"c\"}", "a{b=c}", true},
        ReadCase{"UnterminatedString", R"("a" "b)", "a=b", false},
        ReadCase{"UnterminatedKey", R"("a" "b" "c)", "a=b", false},
        ReadCase{"UnterminatedBlock", R"("a" { "b" { "c" "d")", "a{b{c=d}}", false},
        ReadCase{"StrayClose", R"("a" "b" } "c" "d")", "a=b;c=d", false},
        ReadCase{"KeyWithoutValueAtTheEnd", R"("a" "b" "c")", "a=b", false},
        ReadCase{"KeyWithoutValueInBlock", R"("x" { "a" } "y" "z")", "x{};y=z", false},
        ReadCase{"BlockWithoutKey", R"({ "a" "b" } "c" "d")", "{a=b};c=d", false}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// No depth of nesting runs out of stack, in reading or in freeing the tree;
// what comes after the deepest block read is left.
TEST(KeyValues, DeepNestingStopsTheReading) {
    std::string text;
    // Each level adds 5 characters, so the text is a million characters long and ends in a pair no
    // reader can reach without following every level.
    for (int depth = 0; depth < 200'000; ++depth) {
        text += "\"k\" {";
    }
    text += "\"after\" \"x\"";
    const KeyValues read = ReadKeyValues(text);
    EXPECT_FALSE(read.complete);
    std::size_t depth = 0;
    // Walks down through the first child of each block and stops at the first block with no
    // children, counting the blocks passed.
    for (const KeyValue* block = &read.root; !block->children.empty();
         block = &block->children.front()) {
        ++depth;
        EXPECT_TRUE(block->children.front().isBlock);
    }
    // Over 3 shows the nesting was followed at all; under 1000 shows the reader stopped at a bound
    // rather than at level 200,000. The bound itself is left to the reader.
    EXPECT_GT(depth, 3u);
    EXPECT_LT(depth, 1000u);
}

TEST(KeyValues, KeysMatchInAnyCase) {
    const KeyValues read =
        ReadKeyValues(R"("AppState" { "InstallDir" { } "installdir" "RDR2" "name" "x" })");
    // Key case is ignored, but the whole key must match: "AppStat" finds nothing.
    const KeyValue* state = ostrelle::tool::FindKey(read.root, "appstate");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->key, "AppState");
    // A block of that name is no value.
    EXPECT_EQ(ostrelle::tool::ValueOf(*state, "INSTALLDIR"), "RDR2");
    // A missing key gives "", the same as an empty value, so ValueOf alone cannot tell the two
    // apart.
    EXPECT_EQ(ostrelle::tool::ValueOf(*state, "missing"), "");
    EXPECT_EQ(ostrelle::tool::FindKey(read.root, "AppStat"), nullptr);
}

}  // namespace
