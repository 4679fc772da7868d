// The process's standard error stream, written with C stdio: the C++ streams
// would bring their locale machinery, and its start-up work, into the module.
#pragma once

#include <string_view>

namespace ostrelle {

// Writes line and an end of line, then flushes. On Windows the stream is in
// text mode, so the end of line arrives as CR LF.
void WriteStandardErrorLine(std::string_view line);

}  // namespace ostrelle
