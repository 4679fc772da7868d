#include <windows.h>

#include <algorithm>

#include "ostrelle/platform/file_writer.h"
#include "ostrelle/platform/wide_text_win32.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows will not replace or write a file that a program holds open
// without the sharing that asks for.
std::string InUseText(DWORD code) {
    std::string text = SystemMessage(code);
    if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
        code == ERROR_LOCK_VIOLATION || code == ERROR_UNABLE_TO_REMOVE_REPLACED) {
        text += ", perhaps as another program has it open";
    }
    return text;
}

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (IsOpen()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

HANDLE OpenExisting(const fs::path& path, DWORD access, DWORD share) {
    return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

std::uint64_t Joined(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::optional<FileState> StateOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        return std::nullopt;
    }
    FileState state;
    state.size = Joined(info.nFileSizeHigh, info.nFileSizeLow);
    state.modified = static_cast<std::int64_t>(
        Joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    state.volume = info.dwVolumeSerialNumber;
    state.index = Joined(info.nFileIndexHigh, info.nFileIndexLow);
    state.links = info.nNumberOfLinks;
    state.mode = info.dwFileAttributes;
    return state;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool FromStart(HANDLE file) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
}

// Puts bytes in the file from its start and cuts it after them.
bool Overwrite(HANDLE file, std::string_view bytes) {
    return FromStart(file) && WriteAll(file, bytes) && SetEndOfFile(file) && FlushFileBuffers(file);
}

// Whether the open file still holds what was read: the quick stamp first,
// then every byte.
bool StillAsRead(HANDLE file, const FileAsRead& read) {
    const std::optional<FileState> now = StateOf(file);
    if (!now || !now->SameStamp(read.state) || !FromStart(file)) {
        return false;
    }
    std::string bytes(read.bytes.size() + 1, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 30));
        DWORD part = 0;
        if (!ReadFile(file, bytes.data() + got, want, &part, nullptr) || part == 0) {
            break;
        }
        got += part;
    }
    bytes.resize(got);
    return bytes == read.bytes;
}

// ReplaceFileW gives the new file the old one's attributes; where it does not
// (wine), the marks the old one had are set again.
void KeepAttributes(const fs::path& path, DWORD was) {
    constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    constexpr DWORD kSettable = kMarks | FILE_ATTRIBUTE_READONLY |
                                FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                                FILE_ATTRIBUTE_TEMPORARY;
    const DWORD now = GetFileAttributesW(path.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & was & kMarks) != (was & kMarks)) {
        SetFileAttributesW(path.c_str(), (now & kSettable) | (was & kMarks));
    }
}

// Wine's ReplaceFileW takes the folder from the name.
fs::path Absolute(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute;
}

bool Present(const fs::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The first leftover name no file has.
fs::path FreeLeftoverName(const fs::path& path) {
    constexpr int kNamesTried = 100;
    for (int number = 0; number < kNamesTried; ++number) {
        if (!Present(LeftoverName(path, number))) {
            return LeftoverName(path, number);
        }
    }
    return LeftoverName(path, kNamesTried);
}

// A file a running program maps cannot be removed until the program ends;
// Windows removes it as it restarts, where this account may ask for that.
void RemoveOrScheduleRemoval(const fs::path& path) {
    if (!DeleteFileW(path.c_str()) && Present(path)) {
        MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
}

class Win32FileWriter final : public FileWriter {
  public:
    std::optional<FileState> State(const fs::path& path) override {
        const Handle file(OpenExisting(path, FILE_READ_ATTRIBUTES, kShareAll));
        return file.IsOpen() ? StateOf(file.Get()) : std::nullopt;
    }

    // The Read-only mark first, as an editor asks before it writes such a
    // file; then whether Windows lets this account open it for writing.
    std::optional<Unwritable> WhyNotWritable(const fs::path& path) override {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return std::nullopt;
        }
        Unwritable found;
        found.permissions = Permissions::AccessLists;
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            found.bar = WriteBar::ReadOnly;
            return found;
        }
        const Handle file(OpenExisting(path, GENERIC_WRITE, kShareAll));
        if (!file.IsOpen() && GetLastError() == ERROR_ACCESS_DENIED) {
            found.bar = WriteBar::AccessDenied;
            found.system = SystemMessage(ERROR_ACCESS_DENIED);
            return found;
        }
        return std::nullopt;
    }

    // ReplaceFileW keeps the old file's owner and access lists.
    bool MayGiveOwner(const FileState&) override { return true; }

    // A new file takes the folder's access lists; ReplaceFileW gives the
    // fixed one the old file's.
    Created CreateNew(const fs::path& path, std::string_view bytes, const FileState&,
                      std::string& error) override {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
                return Created::NameTaken;
            }
            error = SystemMessage(code);
            return Created::Failed;
        }
        const bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
        const DWORD code = GetLastError();
        const bool closed = CloseHandle(file);
        if (!written || !closed) {
            error = SystemMessage(written ? GetLastError() : code);
            DeleteFileW(path.c_str());
            return Created::Failed;
        }
        return Created::Yes;
    }

    // The compare opens the file as the replace will, for deleting, so that
    // a program that holds it without delete sharing is found before
    // ReplaceFileW starts (wine's leaves a stray file when it fails).
    Written Replace(const fs::path& from, const fs::path& to, const FileAsRead& read,
                    std::string& error) override {
        {
            const Handle file(OpenExisting(to, GENERIC_READ | DELETE, kShareAll));
            if (!file.IsOpen()) {
                error = InUseText(GetLastError());
                return Written::Failed;
            }
            if (!StillAsRead(file.Get(), read)) {
                return Written::Changed;
            }
        }
        const fs::path fresh = Absolute(from);
        const fs::path old = Absolute(to);
        const fs::path aside = FreeLeftoverName(old);
        if (!ReplaceFileW(old.c_str(), fresh.c_str(), aside.c_str(),
                          REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            const DWORD code = GetLastError();
            // The old file has left its name and the new one has yet to take
            // it: it does now, or the old bytes go back.
            const bool finished =
                !Present(old) && MoveFileExW(fresh.c_str(), old.c_str(), MOVEFILE_WRITE_THROUGH);
            if (!finished) {
                if (!Present(old)) {
                    std::string ignored;
                    CreateNew(old, read.bytes, read.state, ignored);
                }
                error = InUseText(code);
                return Written::Failed;
            }
        }
        KeepAttributes(old, read.state.mode);
        RemoveOrScheduleRemoval(aside);
        return Written::Yes;
    }

    // Without write sharing, no other program starts writing between the
    // compare and the write.
    Written WriteInPlace(const fs::path& path, const FileAsRead& read, std::string_view bytes,
                         std::string& error) override {
        const Handle file(OpenExisting(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ));
        if (!file.IsOpen()) {
            error = InUseText(GetLastError());
            return Written::Failed;
        }
        if (!StillAsRead(file.Get(), read)) {
            return Written::Changed;
        }
        if (!Overwrite(file.Get(), bytes)) {
            error = SystemMessage(GetLastError());
            Overwrite(file.Get(), read.bytes);
            return Written::Failed;
        }
        return Written::Yes;
    }

    void Remove(const fs::path& path) override { DeleteFileW(path.c_str()); }

    // The attributes first: Windows refuses to replace or remove a read-only
    // file with the same "Access is denied" as it gives an account without the
    // permission. Then the open the operation makes, as a program that holds the
    // file without sharing stops it with a sharing violation.
    // The rights an open asks for to find what would stop the intent.
    static DWORD AccessFor(Intent intent) {
        switch (intent) {
            case Intent::Read:
                return GENERIC_READ;
            case Intent::Replace:
                return GENERIC_READ | DELETE;
            case Intent::Add:
                return FILE_ADD_FILE;
        }
        return GENERIC_READ;
    }

    ObstacleFound FindObstacle(const fs::path& path, Intent intent) override {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return {};
        }
        const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (intent == Intent::Replace && !folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return {Obstacle::ReadOnly, "the Read-only attribute is set"};
        }
        const DWORD access = AccessFor(intent);
        const Handle file(CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (file.IsOpen()) {
            return {};
        }
        const DWORD code = GetLastError();
        switch (code) {
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                return {Obstacle::InUse, SystemMessage(code)};
            case ERROR_ACCESS_DENIED:
                return {Obstacle::AccessDenied, SystemMessage(code)};
            default:
                return {Obstacle::Other, SystemMessage(code)};
        }
    }
};

}  // namespace

FileWriter& SystemFileWriter() {
    static Win32FileWriter writer;
    return writer;
}

}  // namespace ostrelle::tool
