// The game's one-at-a-time name hash, over the ASCII-lowercased name.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

constexpr std::uint32_t JoaatAdd(std::uint32_t hash, char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') {
        byte = static_cast<unsigned char>(byte + ('a' - 'A'));
    }
    hash += byte;
    hash += hash << 10;
    return hash ^ (hash >> 6);
}

constexpr std::uint32_t JoaatFinish(std::uint32_t hash) {
    hash += hash << 3;
    hash ^= hash >> 11;
    return hash + (hash << 15);
}

constexpr std::uint32_t Joaat(std::string_view name) {
    std::uint32_t hash = 0;
    for (char c : name) {
        hash = JoaatAdd(hash, c);
    }
    return JoaatFinish(hash);
}

// Over a NUL-terminated name in one pass, as the game hashes a name it is given.
constexpr std::uint32_t Joaat(const char* name) {
    std::uint32_t hash = 0;
    for (; *name != '\0'; ++name) {
        hash = JoaatAdd(hash, *name);
    }
    return JoaatFinish(hash);
}

}  // namespace sim
