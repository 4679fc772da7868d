// The list reader on arbitrary file contents, for the section and key the
// module asks for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/list_reader.h"
#include "fuzz_support.h"

namespace {

using fuzzing::Require;
using ostrelle::ListAction;
using ostrelle::ListLineClass;
using ostrelle::ListState;

// Shared by every run: each Read replaces its one file.
fuzzing::OneFile file;

// Keeps where an element came from, so CheckElements can allow a leading blank or "=" only in the
// value on the key's own line.
struct Element {
    std::string text;
    bool fromKeyLine = false;  // the value on the key's own line
};

// What the scan appended, line by line, and from which kind of line.
class Recorder final : public ostrelle::ListObserver {
  public:
    // Called for each scanned line. Only non-empty Append steps are kept, in scan order, so they
    // can be matched one for one against the returned list.
    void OnLine(const ostrelle::ListScanEvent& event) override {
        Require(event.rawLine.find('\n') == std::string_view::npos, "no line holds an LF");
        if (event.step.action != ListAction::Append || event.line.text.empty()) {
            return;
        }
        const bool fromKeyLine = event.line.lineClass == ListLineClass::KeyAssignment;
        Require(!fromKeyLine || event.state == ListState::Searching,
                "a key's own line only ever starts a list segment");
        elements.push_back({std::string(event.line.text), fromKeyLine});
    }

    std::vector<Element> elements;
};

// Reads key List in section Weapons. The observer may be null, as it is for the CR LF re-read.
std::vector<std::string> Read(std::string_view bytes, ostrelle::ListObserver* observer) {
    std::vector<std::string> list = ostrelle::ReadListValue(file.Put(bytes), "Weapons", "List",
                                                            observer, file.Files(), file.Errors());
    Require(file.Errors().Take().empty(), "a file that opens gives no message");
    return list;
}

// Called only on non-empty elements: CheckElements aborts on an empty one first, since back() on
// an empty view is undefined.
bool EndsInBlank(std::string_view text) {
    return text.back() == ' ' || text.back() == '\t';
}

bool StartsWithBlankOrHoldsEquals(std::string_view text) {
    return text.front() == ' ' || text.front() == '\t' || text.find('=') != std::string_view::npos;
}

void CheckElements(const std::vector<std::string>& list, const std::vector<Element>& seen) {
    Require(list.size() == seen.size(), "the list holds what the scan appended");
    for (std::size_t at = 0; at < list.size(); ++at) {
        const std::string& element = list[at];
        Require(element == seen[at].text, "the list holds what the scan appended");
        Require(!element.empty(), "no element is empty");
        Require(element.find('\n') == std::string::npos, "no element holds an LF");
        Require(!EndsInBlank(element), "no element ends in a space or tab");
        Require(seen[at].fromKeyLine || !StartsWithBlankOrHoldsEquals(element),
                "only the value on a key's own line may start with a blank or hold \"=\"");
    }
}

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb". A CR already present is not looked at,
// which is why the caller skips inputs that hold one.
std::string WithCrLf(std::string_view bytes) {
    std::string converted;
    for (const char byte : bytes) {
        if (byte == '\n') {
            converted += '\r';
        }
        converted += byte;
    }
    return converted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::AsBytes(data, size);
    Recorder recorder;
    const std::vector<std::string> list = Read(bytes, &recorder);
    CheckElements(list, recorder.elements);
    // A CR or a Ctrl-Z already in the file would change what the extra CRs do.
    if (bytes.find_first_of("\r\x1A") == std::string_view::npos) {
        // The second read passes no observer, so only the returned lists are compared.
        Require(Read(WithCrLf(bytes), nullptr) == list, "CR LF and LF line ends read alike");
    }
    return 0;
}
