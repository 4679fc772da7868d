/*
 * Reads the file version and product name from a Windows PE image's version resource. PeReader
 * checks the DOS and PE headers, reads the section table, finds the resource data directory in the
 * optional header, maps RVAs to file offsets through the sections, descends the resource tree to
 * the RT_VERSION data, then parses VS_FIXEDFILEINFO and the StringFileInfo strings. Every read
 * goes through ByteSource, so MemoryBytes and FileBytes share one path, each refusing a range past
 * the end. Any missing or short piece makes the reader stop at that step.
 */
#include "ostrelle/files/pe_version.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// Layout of the PE format, as far as the version resource needs it.
constexpr std::uint64_t kDosHeaderSize = 0x40;
constexpr std::uint64_t kNewHeaderOffsetField = 0x3C;
constexpr std::size_t kCoffHeaderSize = 20;  // after the 4-byte "PE\0\0"
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kSectionHeaderSize = 40;
// The resource table is the third data directory; each directory entry is 8 bytes of RVA and size.
constexpr std::size_t kResourceDirectoryIndex = 2;
constexpr std::size_t kResourceDirectoryHeaderSize = 16;
constexpr std::size_t kResourceEntrySize = 8;
constexpr std::size_t kResourceDataEntrySize = 16;
// Set in an entry's target when it points to another directory instead of a data entry; the
// remaining bits are then an offset from the resource root.
constexpr std::uint32_t kResourceSubdirectoryBit = 0x80000000u;
constexpr std::uint32_t kVersionResourceType = 16;  // RT_VERSION
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BDu;
constexpr std::size_t kFixedFileInfoSize = 52;
// The version block holds at most what its 16-bit length can say.
constexpr std::size_t kVersionBlockLimit = 0xFFFF;
// "VS_VERSION_INFO" in UTF-16LE with its terminating NUL.
constexpr std::string_view kVersionKey{"V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32};

// Little-endian reads with no bound check: callers must make sure 2 (or 4) bytes exist at at.
std::uint16_t U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(U16(bytes, at)) |
           static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

// One node of the version block's tree: wLength, wValueLength, wType, a
// UTF-16 key ending in NUL, padding to 32 bits, the value, padding, then the
// children up to wLength.
struct VersionNode {
    std::string key;  // ASCII; other characters as '?'
    std::string_view value;
    std::string_view children;
};

// Rounds up to a multiple of 4: 13 gives 16, 16 stays 16.
std::size_t Aligned(std::size_t at) {
    return (at + 3) / 4 * 4;
}

// UTF-16LE up to its NUL or end, as ASCII with '?' for the rest.
std::string AsciiOfUtf16(std::string_view text) {
    std::string ascii;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
        const std::uint16_t unit = U16(text, at);
        if (unit == 0) {
            break;
        }
        ascii += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return ascii;
}

// The node at the start of bytes, and bytes advanced past it; nothing when
// it does not fit.
std::optional<VersionNode> TakeVersionNode(std::string_view& bytes) {
    if (bytes.size() < 6) {
        return std::nullopt;
    }
    const std::size_t length = U16(bytes, 0);
    const bool text = U16(bytes, 4) == 1;
    // wValueLength counts 16-bit units for a text value (wType 1) and bytes otherwise, so 5 with
    // wType 1 means 10 bytes.
    const std::size_t valueSize = std::size_t{U16(bytes, 2)} * (text ? 2 : 1);
    // A length under 6 cannot hold the header, and a length of 0 would leave the caller's loop
    // without advancing; one past the bytes left means a broken block.
    if (length < 6 || length > bytes.size()) {
        return std::nullopt;
    }
    const std::string_view node = bytes.substr(0, length);
    // The caller's view moves past this node and its padding now, so siblings are read next
    // whatever the node holds; min keeps the last node's padding from running off the end.
    bytes.remove_prefix(std::min(Aligned(length), bytes.size()));
    std::size_t keyEnd = 6;
    while (keyEnd + 1 < node.size() && U16(node, keyEnd) != 0) {
        keyEnd += 2;
    }
    const std::size_t valueAt = Aligned(keyEnd + 2);
    VersionNode read{AsciiOfUtf16(node.substr(6, keyEnd - 6)), {}, {}};
    // A key that fills the node leaves no room for value or children, so the key alone is
    // returned.
    if (valueAt > node.size()) {
        return read;
    }
    read.value = node.substr(valueAt, std::min(valueSize, node.size() - valueAt));
    // Children begin after the value, padded to 32 bits; a node that ends there has none.
    const std::size_t childrenAt = Aligned(valueAt + valueSize);
    if (childrenAt < node.size()) {
        read.children = node.substr(childrenAt);
    }
    return read;
}

// ProductName in any string table of StringFileInfo; empty when none.
std::string ProductName(std::string_view block) {
    // Descends root, then StringFileInfo, then each string table, then its strings; the first
    // ProductName met is returned, and a node that fails to parse ends only its own level's loop.
    const std::optional<VersionNode> root = TakeVersionNode(block);
    if (!root) {
        return {};
    }
    for (std::string_view files = root->children; !files.empty();) {
        const std::optional<VersionNode> file = TakeVersionNode(files);
        if (!file) {
            break;
        }
        // Other children are skipped; TakeVersionNode has already stepped past them.
        if (file->key != "StringFileInfo") {
            continue;
        }
        for (std::string_view tables = file->children; !tables.empty();) {
            const std::optional<VersionNode> table = TakeVersionNode(tables);
            if (!table) {
                break;
            }
            for (std::string_view strings = table->children; !strings.empty();) {
                const std::optional<VersionNode> string = TakeVersionNode(strings);
                if (!string) {
                    break;
                }
                if (string->key == "ProductName") {
                    return AsciiOfUtf16(string->value);
                }
            }
        }
    }
    return {};
}

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

class PeReader {
  public:
    explicit PeReader(ByteSource& bytes) : bytes_(bytes) {}

    // Headers that fail give the default ImageVersion; valid headers without a readable version
    // give NoVersion with version and name empty.
    ImageVersion Read() {
        const std::optional<std::uint64_t> optionalHeader = Headers();
        if (!optionalHeader) {
            return {};
        }
        ImageVersion result{ImageKind::NoVersion, {}, {}};
        if (const std::optional<FileVersion> version = Version(*optionalHeader)) {
            result = {ImageKind::Versioned, *version, productName_};
        }
        return result;
    }

  private:
    // Checks the DOS and PE signatures and reads the section table; returns
    // the offset of the optional header.
    std::optional<std::uint64_t> Headers() {
        const std::optional<std::string> dos = bytes_.ReadAt(0, kDosHeaderSize);
        if (!dos || !dos->starts_with("MZ")) {
            return std::nullopt;
        }
        const std::uint64_t peOffset = U32(*dos, kNewHeaderOffsetField);
        const std::optional<std::string> pe = bytes_.ReadAt(peOffset, 4 + kCoffHeaderSize);
        if (!pe || !pe->starts_with(std::string_view("PE\0\0", 4))) {
            return std::nullopt;
        }
        // The section count sits 2 bytes into the COFF header and the optional header's size 16
        // bytes in, both past the 4-byte signature; the section table follows the optional header.
        const std::uint16_t sectionCount = U16(*pe, 4 + 2);
        optionalHeaderSize_ = U16(*pe, 4 + 16);
        const std::uint64_t optionalHeader = peOffset + 4 + kCoffHeaderSize;
        const std::optional<std::string> table = bytes_.ReadAt(
            optionalHeader + optionalHeaderSize_, std::size_t{sectionCount} * kSectionHeaderSize);
        if (!table) {
            return std::nullopt;
        }
        // Each 40-byte header gives VirtualSize at 8, VirtualAddress at 12, SizeOfRawData at 16
        // and PointerToRawData at 20, stored in Section's field order.
        for (std::size_t at = 0; at < table->size(); at += kSectionHeaderSize) {
            sections_.push_back({U32(*table, at + 12), U32(*table, at + 8), U32(*table, at + 16),
                                 U32(*table, at + 20)});
        }
        return optionalHeader;
    }

    // The resource data directory from the optional header: its RVA, or
    // nothing when the image has none.
    std::optional<std::uint32_t> ResourceDirectory(std::uint64_t optionalHeader) {
        const std::optional<std::string> header =
            bytes_.ReadAt(optionalHeader, optionalHeaderSize_);
        if (!header || header->size() < 2) {
            return std::nullopt;
        }
        std::size_t countField = 0;
        // The magic tells PE32 from PE32+, whose data-directory count sits at a different offset;
        // any other magic is refused.
        switch (U16(*header, 0)) {
            case kPe32Magic:
                countField = 92;
                break;
            case kPe32PlusMagic:
                countField = 108;
                break;
            default:
                return std::nullopt;
        }
        // For PE32, 92 + 4 + 2 × 8 = 112 is the resource entry's RVA, with its size 4 bytes later;
        // the count must exceed 2 for that entry to exist.
        const std::size_t entry = countField + 4 + kResourceDirectoryIndex * 8;
        if (header->size() < entry + 8 || U32(*header, countField) <= kResourceDirectoryIndex) {
            return std::nullopt;
        }
        const std::uint32_t rva = U32(*header, entry);
        // An RVA or size of zero means the image has no resources.
        if (rva == 0 || U32(*header, entry + 4) == 0) {
            return std::nullopt;
        }
        return rva;
    }

    // Where the bytes at rva lie in the file, when a section holds them there.
    std::optional<std::uint64_t> FileOffset(std::uint64_t rva) const {
        for (const Section& section : sections_) {
            const std::uint64_t start = section.virtualAddress;
            // The RVA must fall within the section's raw data and, when a virtual size is given,
            // within that too: VirtualAddress 0x1000, PointerToRawData 0x400 and rva 0x1010 give
            // offset 0x410. The first section holding it wins.
            if (rva >= start && rva - start < section.rawSize &&
                (section.virtualSize == 0 || rva - start < section.virtualSize)) {
                return std::uint64_t{section.rawOffset} + (rva - start);
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> ReadRva(std::uint64_t rva, std::size_t size) {
        const std::optional<std::uint64_t> offset = FileOffset(rva);
        if (!offset) {
            return std::nullopt;
        }
        return bytes_.ReadAt(*offset, size);
    }

    struct Entry {
        std::uint32_t name = 0;
        std::uint32_t target = 0;  // with kResourceSubdirectoryBit when a directory
    };

    // The entries of the resource directory at rva.
    std::optional<std::vector<Entry>> Directory(std::uint64_t rva) {
        const std::optional<std::string> header = ReadRva(rva, kResourceDirectoryHeaderSize);
        if (!header) {
            return std::nullopt;
        }
        // Named and ID entries follow the 16-byte header together, so both counts are summed.
        const std::size_t count = std::size_t{U16(*header, 12)} + U16(*header, 14);
        const std::optional<std::string> table =
            ReadRva(rva + kResourceDirectoryHeaderSize, count * kResourceEntrySize);
        if (!table) {
            return std::nullopt;
        }
        std::vector<Entry> entries;
        for (std::size_t at = 0; at < table->size(); at += kResourceEntrySize) {
            entries.push_back({U32(*table, at), U32(*table, at + 4)});
        }
        return entries;
    }

    // The version block: type RT_VERSION, then the first name, then the
    // first language.
    std::optional<std::string> VersionBlock(std::uint32_t root) {
        std::uint64_t directory = root;
        // Two levels each choose a subdirectory: first the entry whose ID is RT_VERSION, then
        // whichever entry comes first.
        for (int level = 0; level < 2; ++level) {
            const std::optional<std::vector<Entry>> entries = Directory(directory);
            if (!entries) {
                return std::nullopt;
            }
            const Entry* chosen = nullptr;
            for (const Entry& entry : *entries) {
                // Only the top level filters by type; a data entry met at a directory level is
                // passed over.
                const bool wanted = level > 0 || entry.name == kVersionResourceType;
                if (wanted && (entry.target & kResourceSubdirectoryBit) != 0) {
                    chosen = &entry;
                    break;
                }
            }
            if (chosen == nullptr) {
                return std::nullopt;
            }
            // Offsets in entries count from the resource root, not from the image base.
            directory = std::uint64_t{root} + (chosen->target & ~kResourceSubdirectoryBit);
        }
        const std::optional<std::vector<Entry>> languages = Directory(directory);
        if (!languages) {
            return std::nullopt;
        }
        // The first data entry at the language level is used; subdirectories there are skipped.
        for (const Entry& language : *languages) {
            if ((language.target & kResourceSubdirectoryBit) != 0) {
                continue;
            }
            const std::optional<std::string> data =
                ReadRva(std::uint64_t{root} + language.target, kResourceDataEntrySize);
            if (!data) {
                return std::nullopt;
            }
            // The data entry holds an image RVA, unlike the tree's root-relative offsets; the size
            // is capped at what the block's 16-bit length can say.
            const std::size_t size = std::min<std::size_t>(U32(*data, 4), kVersionBlockLimit);
            return ReadRva(U32(*data, 0), size);
        }
        return std::nullopt;
    }

    std::optional<FileVersion> Version(std::uint64_t optionalHeader) {
        const std::optional<std::uint32_t> root = ResourceDirectory(optionalHeader);
        if (!root) {
            return std::nullopt;
        }
        const std::optional<std::string> block = VersionBlock(*root);
        // wLength, wValueLength, wType, the key, then padding to 32 bits.
        constexpr std::size_t kValueOffset = (6 + kVersionKey.size() + 3) / 4 * 4;
        // kValueOffset works out to (6 + 32 + 3) / 4 × 4 = 40, where VS_FIXEDFILEINFO must start;
        // the block must reach past it, carry the VS_VERSION_INFO key, declare a value of at least
        // 52 bytes and begin that value with the signature.
        if (!block || block->size() < kValueOffset + kFixedFileInfoSize ||
            std::string_view(*block).substr(6, kVersionKey.size()) != kVersionKey ||
            U16(*block, 2) < kFixedFileInfoSize ||
            U32(*block, kValueOffset) != kFixedFileInfoSignature) {
            return std::nullopt;
        }
        // Read only after the fixed info checks out, so an image without a version keeps an empty
        // name.
        productName_ = ProductName(*block);
        // Each 32-bit half holds two parts, high word first: 0x00010002 and 0x00030004 give
        // 1.2.3.4.
        const std::uint32_t high = U32(*block, kValueOffset + 8);
        const std::uint32_t low = U32(*block, kValueOffset + 12);
        return FileVersion{
            {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
             static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)}};
    }

    // Headers fills optionalHeaderSize_ and sections_, which ResourceDirectory and FileOffset
    // read, so Headers must run first as Read does.
    ByteSource& bytes_;
    std::uint16_t optionalHeaderSize_ = 0;
    std::vector<Section> sections_;
    std::string productName_;
};

// A file read in pieces through the tool's file access, each piece checked
// against the file's length.
class FileBytes final : public ByteSource {
  public:
    FileBytes(FileAccess& files, const fs::path& path, std::uint64_t size)
        : files_(files), path_(path), size_(size) {}

    std::optional<std::string> ReadAt(std::uint64_t offset, std::size_t size) override {
        // Tested in this order so size_ - offset never wraps: for a 100-byte file, offset 90 with
        // size 20 fails because 20 > 10.
        if (offset > size_ || size > size_ - offset) {
            return std::nullopt;
        }
        std::optional<std::string> bytes = files_.ReadRange(path_, offset, size);
        // A short read fails just like a failed one.
        if (!bytes || bytes->size() != size) {
            return std::nullopt;
        }
        return bytes;
    }

  private:
    FileAccess& files_;
    // Refers to the caller's path, which must outlive this object; ReadImageVersionOfFile keeps
    // its argument alive for the whole read.
    const fs::path& path_;
    std::uint64_t size_;
};

}  // namespace

std::optional<std::string> MemoryBytes::ReadAt(std::uint64_t offset, std::size_t size) {
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
        return std::nullopt;
    }
    return std::string(bytes_.substr(static_cast<std::size_t>(offset), size));
}

std::string FileVersion::Text() const {
    return std::to_string(parts[0]) + '.' + std::to_string(parts[1]) + '.' +
           std::to_string(parts[2]) + '.' + std::to_string(parts[3]);
}

std::optional<FileVersion> ParseFileVersion(std::string_view text) {
    FileVersion version;
    std::size_t index = 0;
    while (true) {
        // A fifth part fails: 1.2.3.4.5 gives nothing.
        if (index == version.parts.size()) {
            return std::nullopt;
        }
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), version.parts[index]);
        // Each part must start with a digit and fit its field: 1..2, 1. and a all fail.
        if (error != std::errc() || end == text.data()) {
            return std::nullopt;
        }
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        ++index;
        if (text.empty()) {
            // Fewer than four parts are accepted; 1.2 sets only the first two.
            return version;
        }
        if (text.front() != '.') {
            return std::nullopt;
        }
        text.remove_prefix(1);
    }
}

ImageVersion ReadImageVersion(ByteSource& bytes) {
    return PeReader(bytes).Read();
}

ImageVersion ReadImageVersion(std::string_view bytes) {
    MemoryBytes source(bytes);
    return ReadImageVersion(source);
}

std::optional<ImageVersion> ReadImageVersionOfFile(FileAccess& files, const fs::path& path) {
    const std::optional<FileFacts> facts = files.Facts(path);
    // The signature, read apart so that a file that cannot be read is told
    // from one too short to be a program.
    if (!facts || !files.ReadRange(path, 0, 2)) {
        return std::nullopt;
    }
    // The size from Facts bounds every later read through FileBytes.
    FileBytes file(files, path, facts->size);
    return ReadImageVersion(file);
}

}  // namespace ostrelle::tool
