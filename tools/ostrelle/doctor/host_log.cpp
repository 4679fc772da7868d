#include "ostrelle/doctor/host_log.h"

#include <optional>
#include <string>
#include <string_view>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {

HostLog ReadHostLog(FileAccess& files, const std::filesystem::path& folder,
                    const FolderEntry& entry) {
    HostLog log;
    log.file = PathText(entry.name);
    std::optional<std::string> bytes;
    if (entry.kind == EntryKind::File) {
        bytes = files.ReadWhole(folder / entry.name);
    }
    log.readable = bytes.has_value();
    std::string_view rest = bytes ? std::string_view(*bytes) : std::string_view();
    for (std::size_t number = 1; !rest.empty(); ++number) {
        std::string_view line = TakeLine(rest);
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        // The host ends its lines with CR LF.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.find("FATAL") != std::string_view::npos ||
            line.find("ERROR") != std::string_view::npos) {
            log.failureLine = number;
            log.failureText = line;
        }
    }
    return log;
}

}  // namespace ostrelle::tool
