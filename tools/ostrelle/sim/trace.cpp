/*
 * Turns a simulation result into a text trace, one block per frame: a header with the frame number
 * and any label, the scenario changes since the frame before, each line the module wrote to
 * standard error, a configuration line when the file was read, and the module's decision.
 * FormatTrace walks the frames in order, and PrintFrame writes each block. Configuration, Decision
 * and the change list all pass their items through Wrap, which keeps lines near the page width.
 */
#include "ostrelle/sim/trace.h"

#include <sstream>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

constexpr std::size_t kWidth = 100;
constexpr char kIndent[] = "          ";

// Items after a heading, separated and wrapped onto indented lines so that
// no line grows much past the page width.
std::string Wrap(std::string text, const std::vector<std::string>& items, const char* separator) {
    std::size_t lineStart = 0;
    bool lineHasItem = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string item = items[i] + (i + 1 < items.size() ? separator : "");
        // A line breaks only when it already holds an item, so an item wider than the page still
        // gets a line of its own; the 1 counts the blank before the item. For example, a
        // 96-character line and a 5-character item give 96 + 1 + 5 = 102 > 100, so the item goes
        // on a new indented line.
        if (lineHasItem && text.size() - lineStart + 1 + item.size() > kWidth) {
            text += '\n';
            lineStart = text.size();
            text += kIndent;
        } else if (!text.ends_with(' ')) {
            text += ' ';
        }
        text += item;
        lineHasItem = true;
    }
    return text;
}

std::string Configuration(const std::string& heading, const FrameRecord& frame) {
    std::vector<std::string> names;
    for (const std::string& name : frame.weaponNames) {
        names.push_back(DisplayName(name));
    }
    const std::size_t count = names.size();
    std::string text = heading + (frame.enabled ? "enabled, " : "disabled, ");
    text += std::to_string(count) + (count == 1 ? " weapon" : " weapons");
    // With no weapons, the line ends at the count and has no colon.
    return count == 0 ? text : Wrap(text + ":", names, ",");
}

std::string HowRead(const FrameRecord& frame) {
    const char* chord = "End + Numpad7 held, read again";
    // Both flags together mean the chord was held on the first frame, so the line names both
    // reads.
    if (frame.startLoad && frame.reload) {
        return std::string("read at start, then ") + chord;
    }
    return frame.startLoad ? "read at start" : chord;
}

std::string Decision(const FrameRecord& frame) {
    const std::string heading = "  module  ";
    if (!frame.enabled) {
        return heading + (frame.armedAfter ? "disabled, still armed" : "disabled");
    }
    // The armed state is appended after the wrapped list, so it may land on an indented line.
    if (!frame.injected.empty()) {
        return Wrap(heading + "injected", frame.injected, ",") +
               (frame.armedAfter ? "; armed" : "; idle");
    }
    // armedBefore tells an arm made in this frame apart from one carried over from an earlier
    // frame.
    if (frame.armedAfter) {
        return heading + (frame.armedBefore ? "still armed" : "armed");
    }
    return heading + "idle";
}

void PrintFrame(const FrameRecord& frame, std::ostream& out) {
    out << "frame " << frame.number;
    if (!frame.label.empty()) {
        out << "  " << frame.label;
    }
    out << '\n';
    if (!frame.changes.empty()) {
        std::vector<std::string> changes;
        for (const std::string& change : frame.changes) {
            changes.push_back(PrintableWhole(change));
        }
        out << Wrap("  set     ", changes, ";") << '\n';
    }
    std::istringstream messages(frame.messages);
    for (std::string line; std::getline(messages, line);) {
        out << "  stderr  " << PrintableWhole(line) << '\n';
    }
    if (frame.startLoad || frame.reload) {
        out << Configuration("  config  " + HowRead(frame) + ": ", frame) << '\n';
    }
    out << Decision(frame) << '\n';
}

}  // namespace

std::string FormatTrace(const SimResult& result) {
    std::ostringstream out;
    for (const FrameRecord& frame : result.frames) {
        PrintFrame(frame, out);
    }
    return out.str();
}

}  // namespace ostrelle::tool
