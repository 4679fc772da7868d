// Where this checkout and the programs of this build are. The build writes
// their definitions into a source file of its own, so that no other test
// object holds a path of one checkout and a clone in another folder still
// hits the compiler cache.
#pragma once

namespace testing_support {

extern const char kSourceDir[];

// The Windows build only: the programs its tests copy and start.
extern const char kBuiltTool[];
extern const char kBuiltModule[];
extern const char kStandinHost[];
extern const char kPlantedLoader[];
extern const char kShellImporter[];
extern const char kBuiltSetupWindow[];

}  // namespace testing_support
