// A file's lines as the list reader splits them, for tests that compare them.
#pragma once

#include <string>
#include <vector>

#include "platform/input_file.h"

namespace testing_support {

std::vector<std::string> ReadTextModeLines(ostrelle::InputFile& file);

}  // namespace testing_support
