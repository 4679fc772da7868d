// Where the configuration readers write their one message. The module writes
// to the process's standard error with C stdio: the C++ streams would bring
// their locale machinery, and its start-up work, into the module.
#pragma once

#include <string_view>

namespace ostrelle {

class ErrorOutput {
  public:
    virtual ~ErrorOutput() = default;

    // Writes line and an end of line, then flushes.
    virtual void WriteLine(std::string_view line) = 0;
};

// The process's standard error. On Windows the stream is in text mode, so
// the end of line arrives as CR LF.
ErrorOutput& StandardError();

// Where the module's configuration loads write: standard error, unless
// another output was put in its place.
ErrorOutput& ModuleErrorOutput();

// Puts errors in place of standard error for the module's loads (standard
// error again for nullptr) and returns the one it replaces. For a tool that
// runs the module's loop and shows its messages; only the script context loads.
ErrorOutput* ReplaceModuleErrorOutput(ErrorOutput* errors);

}  // namespace ostrelle
