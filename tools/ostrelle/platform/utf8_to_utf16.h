// UTF-8 text that arrives in pieces, as UTF-16 for the Windows console's
// wide calls. A stream's buffer fills and empties where it will, so a
// character's bytes can come in two pieces.
#pragma once

#include <string>
#include <string_view>

namespace ostrelle::tool {

class Utf8ToUtf16 {
  public:
    // The UTF-16 of what was held back and bytes. A sequence cut off at the
    // end is held back for the next piece; a byte that cannot start or go on
    // with a sequence becomes U+FFFD, once for each maximal broken part.
    std::u16string Convert(std::string_view bytes);

    // What is held back, as U+FFFD: the text ends there.
    std::u16string Finish();

  private:
    std::string held_;
};

}  // namespace ostrelle::tool
