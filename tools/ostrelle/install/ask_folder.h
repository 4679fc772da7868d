// Asking the person at the console which of several game folders to use.
#pragma once

#include <istream>
#include <ostream>

#include "ostrelle/install/folder_choice.h"

namespace ostrelle::tool {

// Lists the folders found, numbered, on out and reads the number of one from
// answers, asking again after an answer that is no number on the list. The
// choice made, with only the folder chosen left in found; the choice as it
// was when the answer is empty or the input ends.
FolderChoice AskWhichFolder(const FolderChoice& choice, std::istream& answers, std::ostream& out);

}  // namespace ostrelle::tool
