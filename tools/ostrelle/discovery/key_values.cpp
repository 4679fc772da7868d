#include "ostrelle/discovery/key_values.h"

#include <optional>
#include <utility>

#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

enum class TokenKind { String, Open, Close, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Ends a bare token: what would start the next one.
bool EndsBareToken(char c) {
    return IsBlank(c) || c == '"' || c == '{' || c == '}';
}

// Only the escapes Steam writes; any other backslash stays as it is, as in a
// hand-written Windows path.
std::optional<char> Escaped(char c) {
    switch (c) {
        case '\\':
            return '\\';
        case '"':
            return '"';
        case 'n':
            return '\n';
        case 't':
            return '\t';
        default:
            return std::nullopt;
    }
}

class Tokens {
  public:
    explicit Tokens(std::string_view text) : text_(text) {}

    // The next token; a string cut off by the end of the text counts as
    // read up to there, and makes the text incomplete.
    Token Next() {
        SkipBlanksAndComments();
        if (at_ == text_.size()) {
            return {TokenKind::End, {}};
        }
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return {c == '{' ? TokenKind::Open : TokenKind::Close, {}};
        }
        return {TokenKind::String, c == '"' ? Quoted() : Bare()};
    }

    bool cutShort() const { return cutShort_; }

  private:
    void SkipBlanksAndComments() {
        while (at_ < text_.size()) {
            if (IsBlank(text_[at_])) {
                ++at_;
            } else if (text_.substr(at_).starts_with("//")) {
                const std::size_t lineEnd = text_.find('\n', at_);
                at_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd + 1;
            } else {
                return;
            }
        }
    }

    std::string Quoted() {
        std::string text;
        ++at_;  // the opening quote
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_++];
            const std::optional<char> escaped =
                c == '\\' && at_ < text_.size() ? Escaped(text_[at_]) : std::nullopt;
            if (escaped) {
                text += *escaped;
                ++at_;
            } else {
                text += c;
            }
        }
        if (at_ == text_.size()) {
            cutShort_ = true;
        } else {
            ++at_;  // the closing quote
        }
        return text;
    }

    std::string Bare() {
        const std::size_t start = at_;
        while (at_ < text_.size() && !EndsBareToken(text_[at_])) {
            ++at_;
        }
        return std::string(text_.substr(start, at_ - start));
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool cutShort_ = false;
};

// Closes the innermost open block into the one around it.
void CloseBlock(std::vector<KeyValue>& open) {
    KeyValue block = std::move(open.back());
    open.pop_back();
    open.back().children.push_back(std::move(block));
}

// Steam nests three deep; the tree is freed by recursion, so a file of a
// million '{' is read no deeper than this.
constexpr std::size_t kMostDepth = 64;

}  // namespace

KeyValues ReadKeyValues(std::string_view text) {
    KeyValues read;
    std::vector<KeyValue> open(1);
    open.front().isBlock = true;
    // Steam writes none, but players edit the files in editors that do.
    Tokens tokens(WithoutByteOrderMark(text));
    for (Token token = tokens.Next(); token.kind != TokenKind::End; token = tokens.Next()) {
        if (open.size() > kMostDepth) {
            read.complete = false;
            break;
        }
        if (token.kind == TokenKind::Close) {
            if (open.size() > 1) {
                CloseBlock(open);
            } else {
                read.complete = false;  // a '}' with no block to close
            }
            continue;
        }
        if (token.kind == TokenKind::Open) {
            read.complete = false;  // a block without a key: read under an empty one
            open.push_back({{}, {}, {}, true});
            continue;
        }
        Token after = tokens.Next();
        if (after.kind == TokenKind::String) {
            open.back().children.push_back(
                {std::move(token.text), std::move(after.text), {}, false});
        } else if (after.kind == TokenKind::Open) {
            open.push_back({std::move(token.text), {}, {}, true});
        } else {
            read.complete = false;  // a key without a value
            if (after.kind == TokenKind::Close && open.size() > 1) {
                CloseBlock(open);
            }
        }
    }
    if (open.size() > 1 || tokens.cutShort()) {
        read.complete = false;
    }
    while (open.size() > 1) {
        CloseBlock(open);
    }
    read.root = std::move(open.front());
    return read;
}

const KeyValue* FindKey(const KeyValue& block, std::string_view key) {
    for (const KeyValue& child : block.children) {
        if (EqualsIgnoringCase(child.key, key)) {
            return &child;
        }
    }
    return nullptr;
}

std::string ValueOf(const KeyValue& block, std::string_view key) {
    for (const KeyValue& child : block.children) {
        if (!child.isBlock && EqualsIgnoringCase(child.key, key)) {
            return child.value;
        }
    }
    return {};
}

}  // namespace ostrelle::tool
