// Valve's KeyValues text, as Steam writes libraryfolders.vdf and its app
// manifests: quoted or bare strings, nested { } blocks, // comments and
// backslash escapes. Steam's files are written by Steam, but also edited by
// hand and cut short by a full disk, so the reader keeps what it could read
// and says whether it read the whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrelle::tool {

struct KeyValue {
    std::string key;
    std::string value;  // empty for a block
    std::vector<KeyValue> children;
    bool isBlock = false;
};

struct KeyValues {
    KeyValue root;         // an unnamed block holding the entries at the top
    bool complete = true;  // false when something could not be read
};

KeyValues ReadKeyValues(std::string_view text);

// The first entry of the block with that key, in any case as Steam matches
// keys; nothing when there is none.
const KeyValue* FindKey(const KeyValue& block, std::string_view key);

// The value of the first plain entry with that key; empty when there is none.
std::string ValueOf(const KeyValue& block, std::string_view key);

}  // namespace ostrelle::tool
