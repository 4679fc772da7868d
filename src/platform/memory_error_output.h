// A record of what the readers would have written to standard error.
#pragma once

#include <string>
#include <string_view>

#include "platform/standard_error.h"

namespace ostrelle {

class MemoryErrorOutput final : public ErrorOutput {
  public:
    // Kept, each line followed by LF, until taken.
    void WriteLine(std::string_view line) override;
    std::string Take();

  private:
    std::string output_;
};

}  // namespace ostrelle
