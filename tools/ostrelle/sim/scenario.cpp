/*
 * Turns scenario text into a list of steps, each holding its 1-based line number and one Action.
 * ParseScenario splits the text into lines. A line whose first non-blank is `|` is content for the
 * WriteIni step just above it. Any other line goes through LineTokens, which yields words with
 * their columns, and then through ParseCommand, which dispatches on the first word to a
 * per-command parser. Those parsers pull words from one Arguments object and, on the first misfit,
 * record a ScenarioError there and return nothing. Parsing stops at the first error, so a text
 * either parses whole or yields that one error.
 */
#include "ostrelle/sim/scenario.h"

#include <charconv>
#include <optional>
#include <utility>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

// The codes ParseKeyCode gives for the words end and numpad7, which KeyName turns back into those
// names.
constexpr std::uint32_t kEnd = 35;
constexpr std::uint32_t kNumpad7 = 103;
// Upper bound for a frame count; ParseFrame accepts 1 up to this value.
constexpr int kMaxFrameCount = 100000;

// Columns are 1-based: in `frame 3`, `frame` has column 1 and endColumn 6, and `3` has column 7
// and endColumn 8. The quoted flag lets ParseFrame tell the label "5" from the count 5.
struct Token {
    std::string text;
    int column = 0;     // where the word starts
    int endColumn = 0;  // just after it
    bool quoted = false;
};

// Only space and tab separate words; any other whitespace stays inside a word.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words of one line with their columns; a "#" at the start of a word
// begins a remark, and a double-quoted word may hold blanks.
class LineTokens {
  public:
    LineTokens(std::string_view line, int lineNumber) : line_(line), lineNumber_(lineNumber) {}

    // Scans once from at_, so each LineTokens object can split its line only once. A blank or
    // remark-only line gives an empty vector, which ParseScenario skips. A `#` inside a word, as
    // in a#b, stays part of it, and one inside quotes is plain text.
    Result<std::vector<Token>, ScenarioError> Split() {
        std::vector<Token> tokens;
        for (;;) {
            while (at_ < line_.size() && IsBlank(line_[at_])) {
                ++at_;
            }
            if (at_ == line_.size() || line_[at_] == '#') {
                return tokens;
            }
            if (line_[at_] != '"') {
                tokens.push_back(Word());
                continue;
            }
            // An error in a quoted word ends the split of the whole line.
            Result<Token, ScenarioError> quoted = Quoted();
            if (!quoted.HasValue()) {
                return quoted.Failure();
            }
            tokens.push_back(std::move(quoted.Value()));
        }
    }

  private:
    // Turns a 0-based index into the 1-based column used by tokens and errors.
    int Column(std::size_t at) const { return static_cast<int>(at) + 1; }

    // Only called on a character that is neither blank nor a quote, so the word is never empty; a
    // quote later in it, as in a"b, is an ordinary character.
    Token Word() {
        Token token;
        token.column = Column(at_);
        while (at_ < line_.size() && !IsBlank(line_[at_])) {
            token.text += line_[at_++];
        }
        token.endColumn = Column(at_);
        return token;
    }

    // Called with at_ on the opening quote, which is where column and the unterminated error
    // point. An empty pair "" gives empty text with quoted set.
    Result<Token, ScenarioError> Quoted() {
        Token token;
        token.column = Column(at_);
        token.quoted = true;
        ++at_;
        for (;;) {
            if (at_ == line_.size()) {
                return ScenarioError{lineNumber_, token.column, "unterminated string"};
            }
            const char c = line_[at_++];
            if (c == '"') {
                break;
            }
            if (c == '\\' && at_ < line_.size() && (line_[at_] == '"' || line_[at_] == '\\')) {
                token.text += line_[at_++];
            } else {
                token.text += c;
            }
        }
        // A closing quote must be followed by a blank or the line's end, so "ab"cd is an error
        // pointing at c rather than two words.
        if (at_ < line_.size() && !IsBlank(line_[at_])) {
            return ScenarioError{lineNumber_, Column(at_),
                                 "expected a blank after the closing quote"};
        }
        token.endColumn = Column(at_);
        return token;
    }

    std::string_view line_;
    int lineNumber_;
    // Index of the next unread character, advanced by Word and Quoted.
    std::size_t at_ = 0;
};

// The arguments of one command, taken one at a time. The first that does not
// fit stops the command's parser, and Failure() then says why.
class Arguments {
  public:
    // tokens is held by reference and must outlive this object. It must not be empty, since
    // tokens[0] is the command's name and Next reads tokens.back().
    Arguments(const std::vector<Token>& tokens, int lineNumber)
        : tokens_(tokens), lineNumber_(lineNumber) {}

    // There is no bounds check, so call this only when HasMore() is true.
    const Token& Peek() const { return tokens_[next_]; }

    // The next word, when HasMore() says there is one.
    const Token& Take() { return tokens_[next_++]; }

    // The next word, or nothing when the command needs what and has no more.
    const Token* Next(const char* what) {
        // Points the error just after the last word, where the missing one would go. For
        // `threshold` alone the column is 10 and the message is that `threshold` needs a number.
        if (next_ == tokens_.size()) {
            Fail(tokens_.back().endColumn, "`" + tokens_[0].text + "` needs " + what);
            return nullptr;
        }
        return &tokens_[next_++];
    }

    bool HasMore() const { return next_ < tokens_.size(); }

    // Whether the words end here, as they must after a command's last one.
    bool AtEnd() {
        // Points at the first extra word, so `remove-ini now` fails at column 12.
        if (HasMore()) {
            Fail(tokens_[next_].column,
                 "unexpected `" + tokens_[next_].text + "` after `" + tokens_[0].text + "`");
            return false;
        }
        return true;
    }

    std::optional<bool> OnOff() {
        const Token* token = Next("on or off");
        if (token == nullptr) {
            return std::nullopt;
        }
        // The word is compared as AsciiLower gives it, while the error quotes it as written.
        const std::string word = AsciiLower(token->text);
        if (word != "on" && word != "off") {
            return Fail(token->column, "expected on or off, found `" + token->text + "`");
        }
        return word == "on";
    }

    // Keeps why the command does not parse, and gives the nothing its parser
    // returns.
    std::nullopt_t Fail(int column, std::string message) {
        // Only the latest failure is kept, and each parser returns right after a Fail, so it is
        // the first one. std::nullopt_t converts to any std::optional, which lets parsers of any
        // result type return args.Fail(...).
        failure_ = ScenarioError{lineNumber_, column, std::move(message)};
        return std::nullopt;
    }

    const ScenarioError& Failure() const { return failure_; }

  private:
    const std::vector<Token>& tokens_;
    int lineNumber_;
    // Starts at 1 because tokens[0] is the command name, never an argument.
    std::size_t next_ = 1;
    // Meaningful only after a parser has returned nothing.
    ScenarioError failure_;
};

// The whole text as a number, or nothing.
template <typename Number, typename... Format>
std::optional<Number> ParseNumber(std::string_view text, Format... format) {
    // from_chars must consume the whole text, so "12x", empty text and an out-of-range value all
    // give nothing. A leading + also fails, and so does a minus sign for unsigned types. format
    // carries a base such as 16 for integers and is empty otherwise.
    Number value{};
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, format...);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> ParseKeyCode(std::string_view text) {
    const std::string word = AsciiLower(text);
    if (word == "end") {
        return kEnd;
    }
    if (word == "numpad7") {
        return kNumpad7;
    }
    // The prefix is checked on the lowered word and the rest is read as hex, so 0x1b gives 27,
    // while 0x alone leaves empty text and fails. The view refers to word, which lives until the
    // return.
    if (word.starts_with("0x")) {
        return ParseNumber<std::uint32_t>(std::string_view(word).substr(2), 16);
    }
    // Anything else is read as decimal, so 27 and 0x1b name the same key.
    return ParseNumber<std::uint32_t>(word);
}

std::optional<Action> ParseKey(Arguments& args, KeyAction action) {
    const Token* token = args.Next("a key: end, numpad7 or a virtual-key code");
    if (token == nullptr) {
        return std::nullopt;
    }
    // The key is checked before AtEnd, so `press foo bar` reports the unknown key rather than the
    // extra word.
    const std::optional<std::uint32_t> code = ParseKeyCode(token->text);
    if (!code) {
        return args.Fail(token->column, "unknown key `" + token->text +
                                            "`: use end, numpad7 or a virtual-key code");
    }
    if (!args.AtEnd()) {
        return std::nullopt;
    }
    return KeyMessage{action, *code};
}

std::optional<Action> ParseThreshold(Arguments& args) {
    const Token* token = args.Next("a number");
    if (token == nullptr) {
        return std::nullopt;
    }
    const std::optional<float> value = ParseNumber<float>(token->text);
    if (!value) {
        return args.Fail(token->column, "expected a number, found `" + token->text + "`");
    }
    if (!args.AtEnd()) {
        return std::nullopt;
    }
    // The text is kept as written, so `threshold 0.50` is traced as 0.50 rather than as the parsed
    // float.
    return SetThreshold{*value, token->text};
}

std::optional<Action> ParseTrait(Arguments& args) {
    const Token* weapon = args.Next("a weapon name");
    if (weapon == nullptr) {
        return std::nullopt;
    }
    const Token* test = args.Next("a test: a or b");
    if (test == nullptr) {
        return std::nullopt;
    }
    const std::string which = AsciiLower(test->text);
    if (which != "a" && which != "b") {
        return args.Fail(test->column, "expected the test a or b, found `" + test->text + "`");
    }
    const std::optional<bool> on = args.OnOff();
    if (!on || !args.AtEnd()) {
        return std::nullopt;
    }
    // which was checked just above to be a or b, so which[0] is one of those two letters.
    return SetTrait{weapon->text, which[0], *on};
}

std::optional<Action> ParseIni(Arguments& args) {
    WriteIni write;
    // Options may come in any order and may repeat. The loop takes every word, so no AtEnd check
    // is needed. The file's lines are not read here; ParseScenario appends the `|` lines that
    // follow.
    while (args.HasMore()) {
        const Token& option = args.Take();
        const std::string word = AsciiLower(option.text);
        if (word == "bom") {
            write.byteOrderMark = true;
        } else if (word == "crlf") {
            write.crlf = true;
        } else {
            return args.Fail(option.column,
                             "unknown `ini` option `" + option.text + "`: use bom or crlf");
        }
    }
    return write;
}

std::optional<Action> ParseFrame(Arguments& args) {
    RunFrames frames;
    // An unquoted first word must be the count, while a quoted one is the label, so frame "5" runs
    // one frame labelled 5. The accepted forms are frame, frame 3, frame "x" and frame 3 "x".
    if (args.HasMore() && !args.Peek().quoted) {
        const Token& token = args.Take();
        const std::optional<int> count = ParseNumber<int>(token.text);
        // Both frame 0 and frame 100001 fail here; when no count is given, the default of 1 stays.
        if (!count || *count < 1 || *count > kMaxFrameCount) {
            return args.Fail(token.column, "expected a frame count from 1 to " +
                                               std::to_string(kMaxFrameCount) +
                                               " or a quoted label, found `" + token.text + "`");
        }
        frames.count = *count;
    }
    if (args.HasMore()) {
        const Token& label = args.Take();
        // A second unquoted word, as in frame 3 x, is rejected here.
        if (!label.quoted) {
            return args.Fail(label.column, "a frame label goes between double quotes");
        }
        frames.label = label.text;
    }
    if (!args.AtEnd()) {
        return std::nullopt;
    }
    return frames;
}

// The one weapon name right and left and ped-weapon take.
std::optional<std::string> ParseWeaponName(Arguments& args) {
    const Token* weapon = args.Next("a weapon name");
    if (weapon == nullptr || !args.AtEnd()) {
        return std::nullopt;
    }
    return weapon->text;
}

std::optional<GameSwitch> SwitchNamed(std::string_view word) {
    for (GameSwitch which : {GameSwitch::Arming, GameSwitch::Aim, GameSwitch::Attack,
                             GameSwitch::Horse, GameSwitch::Plain}) {
        // The command word must match SwitchName's spelling, so a switch reads the same in the
        // scenario as in the trace.
        if (word == SwitchName(which)) {
            return which;
        }
    }
    return std::nullopt;
}

std::optional<Action> ParseArguments(Arguments& args, const Token& name) {
    const std::string command = AsciiLower(name.text);
    // These are checked before the switch names; right gives slot 0 and left gives slot 1.
    if (command == "right" || command == "left" || command == "ped-weapon") {
        std::optional<std::string> weapon = ParseWeaponName(args);
        if (!weapon) {
            return std::nullopt;
        }
        if (command == "ped-weapon") {
            return SetPedWeapon{std::move(*weapon)};
        }
        return HoldWeapon{command == "right" ? 0 : 1, std::move(*weapon)};
    }
    if (const std::optional<GameSwitch> which = SwitchNamed(command)) {
        const std::optional<bool> on = args.OnOff();
        if (!on || !args.AtEnd()) {
            return std::nullopt;
        }
        return SetSwitch{*which, *on};
    }
    if (command == "threshold") {
        return ParseThreshold(args);
    }
    if (command == "trait") {
        return ParseTrait(args);
    }
    if (command == "press" || command == "repeat" || command == "release") {
        const KeyAction action = command == "press"    ? KeyAction::Press
                                 : command == "repeat" ? KeyAction::Repeat
                                                       : KeyAction::Release;
        return ParseKey(args, action);
    }
    if (command == "ini") {
        return ParseIni(args);
    }
    if (command == "remove-ini") {
        if (!args.AtEnd()) {
            return std::nullopt;
        }
        return RemoveIni{};
    }
    if (command == "frame") {
        return ParseFrame(args);
    }
    // Reached by any first word that no branch takes; the error column is the command's own.
    return args.Fail(name.column, "unknown command `" + name.text + "`");
}

// tokens must not be empty; ParseScenario skips empty lines before calling this.
Result<Action, ScenarioError> ParseCommand(const std::vector<Token>& tokens, int lineNumber) {
    Arguments args(tokens, lineNumber);
    std::optional<Action> action = ParseArguments(args, tokens[0]);
    if (!action) {
        return args.Failure();
    }
    return std::move(*action);
}

// Strips one \n and then one \r from each line TakeLine returns, so LF and CR LF files give the
// same lines. The views point into text.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::string_view line = TakeLine(text);
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

// Where the content line of an ini block starts: after its "|", or nothing
// when the line is no content line.
std::optional<std::size_t> ContentStart(std::string_view line) {
    // Blanks may come before the bar, and the content is everything after it, including its own
    // leading blanks. For two blanks, a bar and key = 1, start is 3. start also equals the bar's
    // 1-based column, which ParseScenario uses in its error.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '|') {
        return std::nullopt;
    }
    return first + 1;
}

}  // namespace

Result<Scenario, ScenarioError> ParseScenario(std::string_view text) {
    // Editors on Windows may put one first.
    text = WithoutByteOrderMark(text);
    Scenario scenario;
    // Points into scenario.steps.back() while the last command was ini. It is cleared before any
    // push_back below, so it is never used after the vector may have moved its elements.
    WriteIni* openBlock = nullptr;
    int lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        if (const std::optional<std::size_t> start = ContentStart(line)) {
            // A `|` line that follows any other kind of line, including a blank or remark line, is
            // an error.
            if (openBlock == nullptr) {
                return ScenarioError{lineNumber, static_cast<int>(*start),
                                     "a `|` line belongs right under `ini` or another `|` line"};
            }
            openBlock->lines.emplace_back(line.substr(*start));
            continue;
        }
        // Any line that is not content closes the block, even a blank one that adds no step.
        openBlock = nullptr;
        const Result<std::vector<Token>, ScenarioError> tokens =
            LineTokens(line, lineNumber).Split();
        if (!tokens.HasValue()) {
            return tokens.Failure();
        }
        if (tokens.Value().empty()) {
            continue;
        }
        Result<Action, ScenarioError> action = ParseCommand(tokens.Value(), lineNumber);
        if (!action.HasValue()) {
            return action.Failure();
        }
        scenario.steps.push_back({lineNumber, std::move(action.Value())});
        // Null unless the step just added is a WriteIni, which then collects the `|` lines that
        // follow.
        openBlock = std::get_if<WriteIni>(&scenario.steps.back().action);
    }
    return scenario;
}

// Reverses ParseKeyCode only for the two names; other codes come out in decimal, so a key written
// 0x1b is traced as 27.
std::string KeyName(std::uint32_t keyCode) {
    if (keyCode == kEnd) {
        return "End";
    }
    if (keyCode == kNumpad7) {
        return "Numpad7";
    }
    return std::to_string(keyCode);
}

const char* SwitchName(GameSwitch which) {
    switch (which) {
        case GameSwitch::Arming:
            return "arming";
        case GameSwitch::Aim:
            return "aim";
        case GameSwitch::Attack:
            return "attack";
        case GameSwitch::Horse:
            return "horse";
        case GameSwitch::Plain:
            return "plain";
    }
    // Reached only for a value outside the five enumerators.
    return "?";
}

}  // namespace ostrelle::tool
