// What the window was started to do, and the command line it starts itself
// with as an administrator.
#include "ostrelle/setup/setup_arguments.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace {

using ostrelle::tool::CommandLineOf;
using ostrelle::tool::InstallKind;
using ostrelle::tool::ParseSetupArguments;
using ostrelle::tool::SetupMode;
using testing_support::PrintTo;

// No arguments at all open the window with no folder given, leaving the folder to be found.
TEST(SetupArguments, NoneOpensTheWindowOnWhatItFinds) {
    const auto start = ParseSetupArguments({});
    ASSERT_TRUE(start.HasValue());
    EXPECT_EQ(start.Value().mode, SetupMode::Window);
    EXPECT_FALSE(start.Value().folder);
}

// A single plain argument is the folder, even with spaces in it.
TEST(SetupArguments, AFolderOpensTheWindowOnIt) {
    const auto start = ParseSetupArguments({"D:\\Spiele\\Red Dead Redemption 2"});
    ASSERT_TRUE(start.HasValue());
    EXPECT_EQ(start.Value().mode, SetupMode::Window);
    EXPECT_EQ(start.Value().folder, std::filesystem::path("D:\\Spiele\\Red Dead Redemption 2"));
}

// ActionArguments and ParseSetupArguments round-trip: what one builds for an action the other
// reads back as that action on the same folder.
TEST(SetupArguments, AnActionWithAFolderRunsAlone) {
    for (const InstallKind kind : {InstallKind::Install, InstallKind::Uninstall}) {
        const auto start = ParseSetupArguments(ActionArguments(kind, "C:\\Program Files\\RDR2"));
        ASSERT_TRUE(start.HasValue());
        EXPECT_EQ(start.Value().mode, SetupMode::Action);
        EXPECT_EQ(start.Value().action, kind);
        EXPECT_EQ(start.Value().folder, std::filesystem::path("C:\\Program Files\\RDR2"));
    }
}

// An action without its folder, an unknown option, two folders and an action with two folders are
// all refused, and the message names the options that are taken.
TEST(SetupArguments, AnythingElseIsRefusedWithWhatItTakes) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--install"}, {"--help"}, {"a", "b"}, {"--install", "a", "b"}}) {
        const auto start = ParseSetupArguments(args);
        ASSERT_FALSE(start.HasValue()) << args.front();
        EXPECT_NE(start.Failure().message.find("--install or --uninstall"), std::string::npos);
    }
}

// One quoting example: the arguments and the exact command line they must give.
struct QuotingCase {
    const char* name;
    std::vector<std::string> args;
    std::string line;
};

class CommandLineQuoting : public testing::TestWithParam<QuotingCase> {};

// Windows splits a command line with its own rules for backslashes before a
// quote: a folder that ends in one, or holds a quote, must come back whole.
TEST_P(CommandLineQuoting, QuotesSoThatTheSplitGivesTheArgumentsBack) {
    // Every argument is put in quotes, even when it holds no blank.
    EXPECT_EQ(CommandLineOf(GetParam().args), GetParam().line);
}

// Backslashes stay single unless a quote follows: "C:\Games\" ends with two so the closing quote
// is not escaped, and two backslashes before a quote become four plus an escaped quote.
const QuotingCase kQuotingCases[] = {
    {"Plain", {"--install", "C:\\Games\\RDR2"}, R"("--install" "C:\Games\RDR2")"},
    {"Spaces", {"C:\\Program Files\\Red Dead"}, R"("C:\Program Files\Red Dead")"},
    {"TrailingBackslash", {"C:\\Games\\"}, R"("C:\Games\\")"},
    {"Quote", {"a\"b"}, R"("a\"b")"},
    {"BackslashesBeforeAQuote", {"a\\\\\"b"}, R"("a\\\\\"b")"},
    {"Empty", {""}, R"("")"},
    {"OutsideAscii", {"D:\\Spiele\\Ünïcode 游戏"}, "\"D:\\Spiele\\Ünïcode 游戏\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineQuoting, testing::ValuesIn(kQuotingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
