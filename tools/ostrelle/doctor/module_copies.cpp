/*
 * Finds files in a game folder that are Ostrelle under any name, and notes leftovers that a
 * replace renamed. FindModuleCopies scans the folder's .asi files, then those in each subfolder
 * named "scripts" in any case. A file counts as a copy when its version resource names Ostrelle,
 * or when its bytes match the module in place. SameBytes reads the module lazily and caches it, so
 * each scan reads it at most once. NoteLeftovers and WhatItIsInstead only produce report text, and
 * the doctor changes no file.
 */
#include "ostrelle/doctor/module_copies.h"

#include <utility>

#include "ostrelle/common/paths.h"
#include "ostrelle/common/text.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

// The extension is compared ignoring case, so "X.ASI" counts as well.
bool IsAsi(const fs::path& name) {
    return EqualsIgnoringCase(PathText(name.extension()), ".asi");
}

// Compares other files with the module in place, reading it once and only
// when a file of its size comes along.
class SameBytes {
  public:
    SameBytes(FileAccess& files, std::optional<fs::path> module)
        : files_(files), module_(std::move(module)) {}

    // Files whose size differs from the module's are rejected before any bytes are read. The
    // module's size is fetched on the first call; if its facts cannot be read, the size is
    // recorded as 0.
    bool As(const fs::path& other) {
        if (!module_) {
            return false;
        }
        if (!size_) {
            const std::optional<FileFacts> facts = files_.Facts(*module_);
            size_ = facts ? facts->size : 0;
        }
        const std::optional<FileFacts> facts = files_.Facts(other);
        if (!facts || facts->size != *size_) {
            return false;
        }
        if (!bytes_) {
            bytes_ = files_.ReadWhole(*module_);
        }
        // A failed read of the module is cached as well, so it is not retried, and every later
        // call returns false.
        return *bytes_ && files_.ReadWhole(other) == **bytes_;
    }

  private:
    FileAccess& files_;
    std::optional<fs::path> module_;
    std::optional<std::uint64_t> size_;
    // The outer optional records whether a read was tried, and the inner one whether it succeeded.
    std::optional<std::optional<std::string>> bytes_;
};

}  // namespace

// The rest after the base name must be digits only, or nothing. "Ostrelle.asi.old" and
// "ostrelle.exe.old2" match, but "ostrelle.asi.old.bak" does not.
bool IsLeftover(std::string_view name) {
    for (const std::string_view file : {"ostrelle.asi.old", "ostrelle.exe.old"}) {
        if (name.size() >= file.size() && EqualsIgnoringCase(name.substr(0, file.size()), file) &&
            name.substr(file.size()).find_first_not_of("0123456789") == std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void NoteLeftovers(const FolderListing& listing, DoctorReport& report) {
    for (const FolderEntry& entry : listing.entries) {
        const std::string name = PathText(entry.name);
        if (entry.kind != EntryKind::File || !IsLeftover(name)) {
            continue;
        }
        // Everything before the last dot: "Ostrelle.asi.old2" gives "Ostrelle.asi".
        const std::string was = name.substr(0, name.rfind('.'));
        report.notes.push_back(
            {"module",
             DoctorCode::Leftover,
             name + " is the old " + was +
                 ", left when it was replaced while a running program used it; nothing loads it",
             "ostrelle install or uninstall removes it once the game is closed, or delete it "
             "then",
             {}});
    }
}

bool IsOstrelle(const ImageVersion& image) {
    // The product name is compared exactly, with case.
    return image.kind == ImageKind::Versioned && image.productName == kProductName;
}

std::string WhatItIsInstead(const ImageVersion& image, std::uint64_t size) {
    // Size is checked before kind, so an empty file is always reported as empty.
    if (size == 0) {
        return "it is empty";
    }
    switch (image.kind) {
        case ImageKind::NotPe:
            return "it is no program file at all, or a damaged one";
        case ImageKind::NoVersion:
            return "it is a program file with no version resource, which Ostrelle has";
        case ImageKind::Versioned:
            break;
    }
    if (image.productName.empty()) {
        return "it is a program file that names no product";
    }
    return "it is a program file of another product, " + Quoted(image.productName);
}

std::vector<ModuleCopy> FindModuleCopies(FileAccess& files, const fs::path& folder,
                                         const FolderListing& listing,
                                         const std::optional<fs::path>& own) {
    std::vector<ModuleCopy> copies;
    // Without a module in place, As always returns false, and only the product name can mark a
    // copy.
    SameBytes same(files, own ? std::optional<fs::path>(folder / *own) : std::nullopt);
    const auto look = [&](const fs::path& below, const FolderListing& entries) {
        for (const FolderEntry& entry : entries.entries) {
            const fs::path name = below / entry.name;
            // Only the top level can equal own, because names below a subfolder carry its prefix,
            // such as "scripts/Ostrelle.asi".
            if (entry.kind != EntryKind::File || !IsAsi(entry.name) || (own && name == *own)) {
                continue;
            }
            const bool sameBytes = same.As(folder / name);
            const std::optional<ImageVersion> image = ReadImageVersionOfFile(files, folder / name);
            // A renamed copy is caught by its bytes even when its version resource cannot be read;
            // an image that is missing is stored as a default ImageVersion.
            if (sameBytes || (image && IsOstrelle(*image))) {
                copies.push_back({below.empty() ? PathText(entry.name)
                                                : PathText(below) + "/" + PathText(entry.name),
                                  sameBytes, image.value_or(ImageVersion{})});
            }
        }
    };
    look({}, listing);
    // Every entry named "scripts" in any case is scanned, one level deep, after the top level.
    for (const FolderEntry& entry : listing.entries) {
        if (entry.kind == EntryKind::Folder &&
            EqualsIgnoringCase(PathText(entry.name), "scripts")) {
            look(entry.name, files.ListFolder(folder / entry.name));
        }
    }
    return copies;
}

}  // namespace ostrelle::tool
