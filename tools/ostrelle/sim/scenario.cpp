#include "ostrelle/sim/scenario.h"

#include <charconv>
#include <optional>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

constexpr std::uint32_t kEnd = 35;
constexpr std::uint32_t kNumpad7 = 103;
constexpr int kMaxFrameCount = 100000;

struct Token {
    std::string text;
    int column = 0;     // where the word starts
    int endColumn = 0;  // just after it
    bool quoted = false;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The words of one line with their columns; a "#" at the start of a word
// begins a remark, and a double-quoted word may hold blanks.
class LineTokens {
  public:
    LineTokens(std::string_view line, int lineNumber) : line_(line), lineNumber_(lineNumber) {}

    std::vector<Token> Split() {
        std::vector<Token> tokens;
        for (;;) {
            while (at_ < line_.size() && IsBlank(line_[at_])) {
                ++at_;
            }
            if (at_ == line_.size() || line_[at_] == '#') {
                return tokens;
            }
            tokens.push_back(line_[at_] == '"' ? Quoted() : Word());
        }
    }

  private:
    int Column(std::size_t at) const { return static_cast<int>(at) + 1; }

    Token Word() {
        Token token;
        token.column = Column(at_);
        while (at_ < line_.size() && !IsBlank(line_[at_])) {
            token.text += line_[at_++];
        }
        token.endColumn = Column(at_);
        return token;
    }

    Token Quoted() {
        Token token;
        token.column = Column(at_);
        token.quoted = true;
        ++at_;
        for (;;) {
            if (at_ == line_.size()) {
                throw ScenarioError(lineNumber_, token.column, "unterminated string");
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
        if (at_ < line_.size() && !IsBlank(line_[at_])) {
            throw ScenarioError(lineNumber_, Column(at_),
                                "expected a blank after the closing quote");
        }
        token.endColumn = Column(at_);
        return token;
    }

    std::string_view line_;
    int lineNumber_;
    std::size_t at_ = 0;
};

// The arguments of one command, taken one at a time.
class Arguments {
  public:
    Arguments(const std::vector<Token>& tokens, int lineNumber)
        : tokens_(tokens), lineNumber_(lineNumber) {}

    const Token& Peek() const { return tokens_[next_]; }

    const Token& Next(const char* what) {
        if (next_ == tokens_.size()) {
            Fail(tokens_.back().endColumn, "`" + tokens_[0].text + "` needs " + what);
        }
        return tokens_[next_++];
    }

    bool HasMore() const { return next_ < tokens_.size(); }

    void ExpectEnd() {
        if (HasMore()) {
            Fail(tokens_[next_].column,
                 "unexpected `" + tokens_[next_].text + "` after `" + tokens_[0].text + "`");
        }
    }

    bool OnOff() {
        const Token& token = Next("on or off");
        const std::string word = AsciiLower(token.text);
        if (word != "on" && word != "off") {
            Fail(token.column, "expected on or off, found `" + token.text + "`");
        }
        return word == "on";
    }

    [[noreturn]] void Fail(int column, const std::string& message) const {
        throw ScenarioError(lineNumber_, column, message);
    }

  private:
    const std::vector<Token>& tokens_;
    int lineNumber_;
    std::size_t next_ = 1;
};

// The whole text as a number, or nothing.
template <typename Number, typename... Format>
std::optional<Number> ParseNumber(std::string_view text, Format... format) {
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
    if (word.starts_with("0x")) {
        return ParseNumber<std::uint32_t>(std::string_view(word).substr(2), 16);
    }
    return ParseNumber<std::uint32_t>(word);
}

Action ParseKey(Arguments& args, KeyAction action) {
    const Token& token = args.Next("a key: end, numpad7 or a virtual-key code");
    const std::optional<std::uint32_t> code = ParseKeyCode(token.text);
    if (!code) {
        args.Fail(token.column,
                  "unknown key `" + token.text + "`: use end, numpad7 or a virtual-key code");
    }
    args.ExpectEnd();
    return KeyMessage{action, *code};
}

Action ParseThreshold(Arguments& args) {
    const Token& token = args.Next("a number");
    const std::optional<float> value = ParseNumber<float>(token.text);
    if (!value) {
        args.Fail(token.column, "expected a number, found `" + token.text + "`");
    }
    args.ExpectEnd();
    return SetThreshold{*value, token.text};
}

Action ParseTrait(Arguments& args) {
    SetTrait trait;
    trait.weapon = args.Next("a weapon name").text;
    const Token& test = args.Next("a test: a or b");
    const std::string which = AsciiLower(test.text);
    if (which != "a" && which != "b") {
        args.Fail(test.column, "expected the test a or b, found `" + test.text + "`");
    }
    trait.test = which[0];
    trait.on = args.OnOff();
    args.ExpectEnd();
    return trait;
}

Action ParseIni(Arguments& args) {
    WriteIni write;
    while (args.HasMore()) {
        const Token& option = args.Next("");
        const std::string word = AsciiLower(option.text);
        if (word == "bom") {
            write.byteOrderMark = true;
        } else if (word == "crlf") {
            write.crlf = true;
        } else {
            args.Fail(option.column, "unknown `ini` option `" + option.text + "`: use bom or crlf");
        }
    }
    return write;
}

Action ParseFrame(Arguments& args) {
    RunFrames frames;
    if (args.HasMore() && !args.Peek().quoted) {
        const Token& token = args.Next("");
        const std::optional<int> count = ParseNumber<int>(token.text);
        if (!count || *count < 1 || *count > kMaxFrameCount) {
            args.Fail(token.column, "expected a frame count from 1 to " +
                                        std::to_string(kMaxFrameCount) +
                                        " or a quoted label, found `" + token.text + "`");
        }
        frames.count = *count;
    }
    if (args.HasMore()) {
        const Token& label = args.Next("");
        if (!label.quoted) {
            args.Fail(label.column, "a frame label goes between double quotes");
        }
        frames.label = label.text;
    }
    args.ExpectEnd();
    return frames;
}

Action ParseWeapon(Arguments& args, int slot) {
    HoldWeapon hold{slot, args.Next("a weapon name").text};
    args.ExpectEnd();
    return hold;
}

std::optional<GameSwitch> SwitchNamed(std::string_view word) {
    for (GameSwitch which : {GameSwitch::Arming, GameSwitch::Aim, GameSwitch::Attack,
                             GameSwitch::Horse, GameSwitch::Plain}) {
        if (word == SwitchName(which)) {
            return which;
        }
    }
    return std::nullopt;
}

Action ParseCommand(const std::vector<Token>& tokens, int lineNumber) {
    Arguments args(tokens, lineNumber);
    const std::string command = AsciiLower(tokens[0].text);
    if (command == "right" || command == "left") {
        return ParseWeapon(args, command == "right" ? 0 : 1);
    }
    if (command == "ped-weapon") {
        SetPedWeapon set{args.Next("a weapon name").text};
        args.ExpectEnd();
        return set;
    }
    if (const std::optional<GameSwitch> which = SwitchNamed(command)) {
        SetSwitch set{*which, args.OnOff()};
        args.ExpectEnd();
        return set;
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
        args.ExpectEnd();
        return RemoveIni{};
    }
    if (command == "frame") {
        return ParseFrame(args);
    }
    args.Fail(tokens[0].column, "unknown command `" + tokens[0].text + "`");
}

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
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '|') {
        return std::nullopt;
    }
    return first + 1;
}

}  // namespace

Scenario ParseScenario(std::string_view text) {
    // Editors on Windows may put one first.
    text = WithoutByteOrderMark(text);
    Scenario scenario;
    WriteIni* openBlock = nullptr;
    int lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        if (const std::optional<std::size_t> start = ContentStart(line)) {
            if (openBlock == nullptr) {
                throw ScenarioError(lineNumber, static_cast<int>(*start),
                                    "a `|` line belongs right under `ini` or another `|` line");
            }
            openBlock->lines.emplace_back(line.substr(*start));
            continue;
        }
        openBlock = nullptr;
        const std::vector<Token> tokens = LineTokens(line, lineNumber).Split();
        if (tokens.empty()) {
            continue;
        }
        scenario.steps.push_back({lineNumber, ParseCommand(tokens, lineNumber)});
        openBlock = std::get_if<WriteIni>(&scenario.steps.back().action);
    }
    return scenario;
}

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
    return "?";
}

}  // namespace ostrelle::tool
