// Whether the system's writer may add a file to a folder: the window asks
// before it offers Install, and a false "only an administrator" would send
// every player to an elevated run. A folder of one's own is free, under its
// own name or one outside ASCII.
#include <gtest/gtest.h>

#include <filesystem>

#include "ostrelle/common/paths.h"
#include "ostrelle/platform/file_writer.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ostrelle::tool::Intent;
using ostrelle::tool::Obstacle;
using ostrelle::tool::SystemFileWriter;

TEST(FolderObstacle, NothingStopsAddingToAFolderOfOnesOwn) {
    const testing_support::TempDir temp;
    const fs::path plain = temp.Path() / "game";
    const fs::path unicode = temp.Path() / ostrelle::tool::PathFromUtf8("Spiele Ünïcode 游戏");
    fs::create_directory(plain);
    fs::create_directory(unicode);
    for (const fs::path& folder : {plain, unicode}) {
        const auto found = SystemFileWriter().FindObstacle(folder, Intent::Add);
        EXPECT_EQ(found.kind, Obstacle::None) << found.system;
    }
}

TEST(FolderObstacle, AMissingFolderIsNoObstacleToReport) {
    const testing_support::TempDir temp;
    EXPECT_EQ(SystemFileWriter().FindObstacle(temp.Path() / "gone", Intent::Add).kind,
              Obstacle::None);
}

}  // namespace
