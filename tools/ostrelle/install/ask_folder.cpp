/*
 * Asks at the console which of several found game folders to use. It prints the folders numbered
 * from 1, then repeats the prompt until it gets a valid number, a blank line or the end of input.
 */
#include "ostrelle/install/ask_folder.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {

FolderChoice AskWhichFolder(const FolderChoice& choice, std::istream& answers, std::ostream& out) {
    out << "found the game in more than one folder:\n";
    for (std::size_t at = 0; at < choice.found.size(); ++at) {
        out << "  " << at + 1 << ". " << PrintableWhole(choice.found[at].folder) << "  ("
            << choice.found[at].where << ")\n";
    }
    std::string answer;
    while (true) {
        out << "Type the number of the one to use and press Enter (Enter alone stops): "
            << std::flush;
        // A CR before the LF, as Windows line ends leave it, is dropped.
        if (std::getline(answers, answer) && answer.ends_with('\r')) {
            answer.pop_back();
        }
        // At the end of input or on a blank answer the choice is returned unchanged; the newline
        // ends the prompt line.
        if (!answers || TrimBlanks(answer).empty()) {
            out << '\n';
            return choice;
        }
        const std::string_view number = TrimBlanks(answer);
        std::size_t chosen = 0;
        const char* const end = number.data() + number.size();
        const auto [stop, error] = std::from_chars(number.data(), end, chosen);
        // The whole trimmed answer must be digits within range, so "2x", "0" and "+1" are all
        // asked again.
        if (error == std::errc() && stop == end && chosen >= 1 && chosen <= choice.found.size()) {
            const FolderFound& made = choice.found[chosen - 1];
            // found is narrowed to the folder chosen.
            return {PathFromUtf8(made.folder), {made}};
        }
        out << Printable(number) << " is not one of the numbers 1 to " << choice.found.size()
            << '\n';
    }
}

}  // namespace ostrelle::tool
