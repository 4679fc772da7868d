// The game's one-at-a-time name hash, over the ASCII-lowercased name.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim {

constexpr std::uint32_t Joaat(std::string_view name) {
    std::uint32_t hash = 0;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<unsigned char>(byte + ('a' - 'A'));
        }
        hash += byte;
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

}  // namespace sim
