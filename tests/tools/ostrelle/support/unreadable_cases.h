// A name that is no readable file, as `check` and `check --fix` meet it: each
// platform's tests set up their own cases and expect the same of each.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ostrelle/common/json.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "tools/ostrelle/support/cli_capture.h"

namespace tool_testing {

using testing_support::PrintTo;

struct Unreadable {
    const char* name;
    // Sets up what the name stands for in folder; returns the name.
    std::string (*make)(const std::filesystem::path& folder);
    std::string message;
};

// Both commands, in text and in JSON, end with status 2 and name the file for
// what it is, and leave the folder as it was.
inline void ExpectNamedForWhatItIs(const Unreadable& unreadable) {
    testing_support::TempDir folder;
    const std::string name = unreadable.make(folder.Path());
    const std::set<std::string> before = testing_support::FileNames(folder.Path());
    const std::string error = "cannot read " + name + ": " + unreadable.message;
    for (const bool fix : {false, true}) {
        std::vector<std::string> args = {"check"};
        if (fix) {
            args.push_back("--fix");
        }
        args.push_back(name);
        std::string out;
        std::string err;
        EXPECT_EQ(Cli(args, out, err), 2);
        EXPECT_EQ(err, "ostrelle: " + error + "\n");
        args.insert(args.begin() + 1, "--json");
        EXPECT_EQ(Cli(args, out, err), 2);
        EXPECT_EQ(ostrelle::tool::Json::parse(out)["error"], error) << out;
    }
    EXPECT_EQ(testing_support::FileNames(folder.Path()), before);
}

}  // namespace tool_testing
