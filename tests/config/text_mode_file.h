// A file's lines as the list reader splits them, for tests that compare them.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

std::vector<std::string> ReadTextModeLines(const std::string& fileName);

}  // namespace testing_support
