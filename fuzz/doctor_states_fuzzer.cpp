// The doctor's report on generated folder states: the first bytes choose the
// state (the parts, the host's log, the loader's log, Proton, Steam's last
// start), and any bytes after them stand in for the host's log. No report may
// contradict itself: a module said to load beside a warning that it does not,
// an earlier start's failure, an exit status its warnings do not explain, or
// text and JSON that tell different verdicts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "ostrelle/doctor/doctor.h"
#include "ostrelle/platform/memory_file_access.h"
#include "tools/ostrelle/support/doctor_states.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzzing::AsBytes(data, size);
    std::size_t index = 0;
    std::size_t scale = 1;
    for (const std::size_t radix : tool_testing::kStateRadix) {
        const std::size_t digit = bytes.empty() ? 0 : static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(bytes.empty() ? 0 : 1);
        index += digit % radix * scale;
        scale *= radix;
    }
    const tool_testing::DoctorState state = tool_testing::StateAt(index);
    const bool ownLog = !bytes.empty();
    ostrelle::tool::MemoryFileAccess files;
    const tool_testing::StateSteam steam = tool_testing::BuildStateFolder(
        state, files, ownLog ? std::optional<std::string>(bytes) : std::nullopt);
    const ostrelle::tool::DoctorReport report = ostrelle::tool::Diagnose(
        files, "game", "2.3.4", steam.launch, std::nullopt, steam.lastPlayed);
    for (const std::string& broken :
         tool_testing::Contradictions(report, ownLog ? tool_testing::StateLog::Arbitrary
                                                     : tool_testing::StateLog::Generated)) {
        std::fprintf(stderr, "%s: %s\n%s", tool_testing::Describe(state).c_str(), broken.c_str(),
                     ostrelle::tool::FormatDoctor(report).c_str());
        fuzzing::Require(false, "the doctor's report does not contradict itself");
    }
    return 0;
}
