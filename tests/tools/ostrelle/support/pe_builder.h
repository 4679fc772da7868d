// Small PE images built in memory for the tests: the headers a loader reads,
// one resource section, and a version resource when asked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tool_testing {

struct PeSpec {
    bool pe32Plus = true;  // 64-bit headers; false for the 32-bit layout
    // The FILEVERSION to carry; nothing for an image without one.
    std::optional<std::array<std::uint16_t, 4>> version;
    bool resources = true;  // without, the resource directory is empty
    // The ProductName of a string table in the version resource; none
    // without.
    std::optional<std::string> productName;
};

struct BuiltPe {
    std::string bytes;
    std::size_t fileVersionOffset = 0;  // where the eight bytes of the version lie
};

// ASCII as UTF-16LE, with its NUL.
inline std::string Utf16Of(const std::string& ascii) {
    std::string wide;
    for (const char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide + std::string(2, '\0');
}

// A node of the version resource's tree: its header, key, value and
// children, each padded to 32 bits.
inline std::string VersionNodeBytes(const std::string& key, const std::string& value, bool text,
                                    const std::string& children) {
    const auto pad = [](std::string& bytes) { bytes.resize((bytes.size() + 3) / 4 * 4, '\0'); };
    std::string node(6, '\0');
    node += Utf16Of(key);
    pad(node);
    node += value;
    if (!children.empty()) {
        pad(node);
        node += children;
    }
    const std::size_t valueLength = text ? value.size() / 2 : value.size();
    node[0] = static_cast<char>(node.size() & 0xFF);
    node[1] = static_cast<char>(node.size() >> 8);
    node[2] = static_cast<char>(valueLength & 0xFF);
    node[3] = static_cast<char>(valueLength >> 8);
    node[4] = text ? '\1' : '\0';
    return node;
}

// StringFileInfo with one table holding the product name.
inline std::string StringFileInfo(const std::string& productName) {
    std::string name = VersionNodeBytes("ProductName", Utf16Of(productName), true, "");
    name.resize((name.size() + 3) / 4 * 4, '\0');
    return VersionNodeBytes("StringFileInfo", "", true,
                            VersionNodeBytes("040904B0", "", true, name));
}

class PeBytes {
  public:
    void U16(std::size_t at, std::uint16_t value) {
        Grow(at + 2);
        bytes_[at] = static_cast<char>(value & 0xFF);
        bytes_[at + 1] = static_cast<char>(value >> 8);
    }
    void U32(std::size_t at, std::uint32_t value) {
        U16(at, static_cast<std::uint16_t>(value & 0xFFFF));
        U16(at + 2, static_cast<std::uint16_t>(value >> 16));
    }
    void Text(std::size_t at, const std::string& text) {
        Grow(at + text.size());
        bytes_.replace(at, text.size(), text);
    }
    void Grow(std::size_t size) {
        if (bytes_.size() < size) {
            bytes_.resize(size, '\0');
        }
    }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

inline BuiltPe BuildPe(const PeSpec& spec) {
    constexpr std::size_t kPe = 0x40;
    constexpr std::size_t kOptional = kPe + 4 + 20;
    constexpr std::uint32_t kSectionRva = 0x1000;
    constexpr std::size_t kSectionFile = 0x200;
    const std::size_t optionalSize = spec.pe32Plus ? 240 : 224;
    const std::size_t directories = spec.pe32Plus ? 112 : 96;

    PeBytes pe;
    pe.Text(0, "MZ");
    pe.U32(0x3C, kPe);
    pe.Text(kPe, std::string("PE\0\0", 4));
    pe.U16(kPe + 4, spec.pe32Plus ? 0x8664 : 0x14C);  // machine
    pe.U16(kPe + 6, 1);                               // one section
    pe.U16(kPe + 20, static_cast<std::uint16_t>(optionalSize));
    pe.U16(kOptional, spec.pe32Plus ? 0x20B : 0x10B);
    pe.U32(kOptional + directories - 4, 16);  // NumberOfRvaAndSizes

    // The section: .rsrc, holding the resource tree.
    const std::size_t section = kOptional + optionalSize;
    pe.Text(section, ".rsrc");
    pe.U32(section + 12, kSectionRva);
    pe.U32(section + 20, kSectionFile);

    // Root -> type -> name -> language -> data entry -> VS_VERSIONINFO. An
    // image "without a version" holds an icon group instead.
    const std::uint32_t type = spec.version ? 16 : 14;
    const std::size_t r = kSectionFile;
    pe.U16(r + 14, 1);
    pe.U32(r + 16, type);
    pe.U32(r + 20, 0x80000000u | 0x18);
    pe.U16(r + 0x18 + 14, 1);
    pe.U32(r + 0x18 + 16, 1);
    pe.U32(r + 0x18 + 20, 0x80000000u | 0x30);
    pe.U16(r + 0x30 + 14, 1);
    pe.U32(r + 0x30 + 16, 0x409);
    pe.U32(r + 0x30 + 20, 0x48);

    const std::size_t block = r + 0x58;
    const std::string key("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
    const std::string strings = spec.productName ? StringFileInfo(*spec.productName) : "";
    const std::size_t kBlockSize = 40 + 52 + strings.size();
    pe.U16(block, static_cast<std::uint16_t>(kBlockSize));
    pe.Text(block + 40 + 52, strings);
    pe.U16(block + 2, 52);
    pe.Text(block + 6, key);
    const std::size_t fixed = block + 40;
    pe.U32(fixed, 0xFEEF04BDu);
    pe.U32(fixed + 4, 0x10000);
    const std::array<std::uint16_t, 4> v = spec.version.value_or(std::array<std::uint16_t, 4>{});
    pe.U32(fixed + 8, static_cast<std::uint32_t>(v[0]) << 16 | v[1]);
    pe.U32(fixed + 12, static_cast<std::uint32_t>(v[2]) << 16 | v[3]);
    pe.U32(fixed + 16, static_cast<std::uint32_t>(v[0]) << 16 | v[1]);
    pe.U32(fixed + 20, static_cast<std::uint32_t>(v[2]) << 16 | v[3]);
    pe.Grow(block + kBlockSize);
    pe.U32(r + 0x48, static_cast<std::uint32_t>(kSectionRva + (block - r)));
    pe.U32(r + 0x48 + 4, static_cast<std::uint32_t>(kBlockSize));

    const std::size_t size = block + kBlockSize - r;
    pe.U32(section + 8, static_cast<std::uint32_t>(size));
    pe.U32(section + 16, static_cast<std::uint32_t>(size));
    if (spec.resources) {
        pe.U32(kOptional + directories + 2 * 8, kSectionRva);
        pe.U32(kOptional + directories + 2 * 8 + 4, static_cast<std::uint32_t>(size));
    }
    return {pe.bytes(), fixed + 8};
}

}  // namespace tool_testing
