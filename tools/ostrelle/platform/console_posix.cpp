#include "ostrelle/platform/console.h"

namespace ostrelle::tool {

// A terminal takes UTF-8 as it is.
struct ConsoleOutput::Streams {};

ConsoleOutput::ConsoleOutput() = default;
ConsoleOutput::~ConsoleOutput() = default;

}  // namespace ostrelle::tool
