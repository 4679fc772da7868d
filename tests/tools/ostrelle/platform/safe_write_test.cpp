// The steps install and the fix share: a new file under the first free
// numbered name, and a read repeated while another program writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/safe_write.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::CreatedUnderFreeName;
using ostrelle::tool::FileAsRead;
using ostrelle::tool::FileState;
using ostrelle::tool::FileWriter;
using ostrelle::tool::Intent;
using ostrelle::tool::kFreeNamesTried;
using ostrelle::tool::ObstacleFound;
using ostrelle::tool::Unwritable;

// Names taken up to a count, then one create that succeeds or fails; each
// look at a file's state sees the next of a list of modification times.
class ScriptedWriter final : public FileWriter {
  public:
    int taken = 0;
    bool fails = false;
    std::vector<std::int64_t> stamps;
    std::vector<std::string> tried;

    std::optional<FileState> State(const fs::path&) override {
        FileState state;
        state.modified = stamps.at(looked_++);
        return state;
    }
    std::optional<Unwritable> WhyNotWritable(const fs::path&) override { return std::nullopt; }
    bool MayGiveOwner(const FileState&) override { return true; }
    Created CreateNew(const fs::path& path, std::string_view, const FileState&,
                      std::string& error) override {
        tried.push_back(ostrelle::tool::PathText(path));
        if (static_cast<int>(tried.size()) <= taken) {
            error = "taken";
            return Created::NameTaken;
        }
        if (fails) {
            error = "the disk is full";
            return Created::Failed;
        }
        return Created::Yes;
    }
    Written Replace(const fs::path&, const fs::path&, const FileAsRead&, std::string&) override {
        return Written::Failed;
    }
    Written WriteInPlace(const fs::path&, const FileAsRead&, std::string_view,
                         std::string&) override {
        return Written::Failed;
    }
    void Remove(const fs::path&) override {}
    ObstacleFound FindObstacle(const fs::path&, Intent) override { return {}; }

  private:
    std::size_t looked_ = 0;
};

struct FreeNameCase {
    const char* name;
    int taken;
    bool fails;
    CreatedUnderFreeName::Outcome outcome;
    const char* path;  // empty when every name was taken
    const char* why;
};

class FreeName : public testing::TestWithParam<FreeNameCase> {};

TEST_P(FreeName, IsTheFirstNoFileHas) {
    const FreeNameCase& c = GetParam();
    ScriptedWriter writer;
    writer.taken = c.taken;
    writer.fails = c.fails;
    const CreatedUnderFreeName made =
        ostrelle::tool::CreateUnderFreeName(writer, "Ostrelle.ini", ".bak", "bytes", FileState{});
    EXPECT_EQ(made.outcome, c.outcome);
    EXPECT_EQ(ostrelle::tool::PathText(made.path), c.path);
    EXPECT_EQ(made.why, c.why);
    EXPECT_EQ(writer.tried.front(), "Ostrelle.ini.bak");
    EXPECT_EQ(writer.tried.size(),
              static_cast<std::size_t>(std::min(c.taken + 1, kFreeNamesTried)));
}

INSTANTIATE_TEST_SUITE_P(
    SafeWrite, FreeName,
    testing::Values(FreeNameCase{"NoneTaken", 0, false, CreatedUnderFreeName::Outcome::Created,
                                 "Ostrelle.ini.bak", ""},
                    FreeNameCase{"TwoTaken", 2, false, CreatedUnderFreeName::Outcome::Created,
                                 "Ostrelle.ini.bak2", ""},
                    FreeNameCase{"FailedAfterOneTaken", 1, true,
                                 CreatedUnderFreeName::Outcome::Failed, "Ostrelle.ini.bak1",
                                 "the disk is full"},
                    FreeNameCase{"AllTaken", kFreeNamesTried, false,
                                 CreatedUnderFreeName::Outcome::AllTaken, "", ""}),
    [](const testing::TestParamInfo<FreeNameCase>& info) { return info.param.name; });

struct HeldReadCase {
    const char* name;
    std::vector<std::int64_t> stamps;  // before and after each read
    int reads;                         // how many times the file is read
};

class HeldRead : public testing::TestWithParam<HeldReadCase> {};

// The bytes kept are the last read's, with the state seen after it.
TEST_P(HeldRead, ReadsAgainWhileTheFileChanges) {
    const HeldReadCase& c = GetParam();
    ScriptedWriter writer;
    writer.stamps = c.stamps;
    int reads = 0;
    const std::optional<FileAsRead> read = ostrelle::tool::ReadHoldingStill(
        writer, "Ostrelle.ini",
        [&] { return std::optional<std::string>("read " + std::to_string(++reads)); });
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(read->bytes, "read " + std::to_string(c.reads));
    EXPECT_EQ(read->state.modified, c.stamps.at(2 * c.reads - 1));
}

INSTANTIATE_TEST_SUITE_P(SafeWrite, HeldRead,
                         testing::Values(HeldReadCase{"HoldingStill", {5, 5}, 1},
                                         HeldReadCase{"ChangedOnce", {5, 6, 6, 6}, 2},
                                         HeldReadCase{"NeverStill", {1, 2, 3, 4, 5, 6, 7, 8}, 3}),
                         [](const testing::TestParamInfo<HeldReadCase>& info) {
                             return info.param.name;
                         });

TEST(SafeWrite, AnUnreadFileGivesNothing) {
    ScriptedWriter writer;
    writer.stamps = {5, 5};
    EXPECT_FALSE(ostrelle::tool::ReadHoldingStill(writer, "Ostrelle.ini", [] {
                     return std::optional<std::string>();
                 }).has_value());
}

}  // namespace
