#include <windows.h>

#include <optional>
#include <string_view>

#include "ostrelle/platform/file_kind.h"
#include "ostrelle/platform/wide_text_win32.h"

namespace ostrelle::tool {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool EndsInSeparator(const std::wstring& name) {
    return !name.empty() && IsSeparator(name.back());
}

wchar_t Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// \\.\ and \\?\ begin names that Windows takes as they stand.
bool IsRawName(std::wstring_view name) {
    return name.size() >= 4 && IsSeparator(name[0]) && IsSeparator(name[1]) &&
           (name[2] == L'.' || name[2] == L'?') && IsSeparator(name[3]);
}

// NUL, con.txt and C:\Games\nul.ini name devices: Windows says so by the full
// name it makes of them, \\.\NUL. Which names do differs between versions of
// Windows, so the system is asked.
std::optional<std::wstring> ReservedDevice(const std::wstring& name) {
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        return std::nullopt;
    }
    std::wstring full(MAX_PATH, L'\0');
    DWORD length =
        GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length =
            GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return std::nullopt;
    }
    full.resize(length);
    if (!IsRawName(full) || full[2] != L'.') {
        return std::nullopt;
    }
    std::wstring device = full.substr(4);
    for (wchar_t& c : device) {
        c = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    }
    return device;
}

// A pipe opened to be looked at would count as a client to its server, so a
// name in the device space is judged by its text: \\.\pipe\NAME is a pipe,
// \\.\COM1 a device.
std::optional<FileKindFound> DeviceSpaceName(const std::wstring& name) {
    if (!IsRawName(name)) {
        return std::nullopt;
    }
    const std::wstring_view rest = std::wstring_view(name).substr(4);
    constexpr std::wstring_view kPipe = L"pipe";
    if (rest.size() > kPipe.size() && IsSeparator(rest[kPipe.size()])) {
        bool pipe = true;
        for (std::size_t at = 0; at < kPipe.size(); ++at) {
            pipe = pipe && Lower(rest[at]) == kPipe[at];
        }
        if (pipe) {
            return FileKindFound{FileKind::NamedPipe, {}};
        }
    }
    if (name[2] == L'.' && rest.find_first_of(L"\\/") == std::wstring_view::npos) {
        return FileKindFound{FileKind::Device, {}};
    }
    return std::nullopt;
}

// "Ostrelle.ini\" fails as a name, or as a folder that is not there.
bool NamesAFileWithoutTheSeparator(std::wstring name) {
    while (EndsInSeparator(name)) {
        name.pop_back();
    }
    const DWORD attributes =
        name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileKindFound KindOfFailure(const std::wstring& name, DWORD code) {
    const bool separatorAtEnd = EndsInSeparator(name) && NamesAFileWithoutTheSeparator(name);
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: {
            if (separatorAtEnd) {
                return {FileKind::EndsInSeparator, name.back() == L'/' ? "/" : "\\"};
            }
            // The link itself, not what it leads to.
            const DWORD attributes = GetFileAttributesW(name.c_str());
            const bool link = attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            return {link ? FileKind::BrokenLink : FileKind::Missing, {}};
        }
        case ERROR_CANT_RESOLVE_FILENAME:
            return {FileKind::LinkLoop, {}};
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            if (separatorAtEnd) {
                return {FileKind::EndsInSeparator, name.back() == L'/' ? "/" : "\\"};
            }
            return {FileKind::InvalidName, {}};
        default:
            return {FileKind::Other, SystemMessage(code)};
    }
}

FileKindFound KindOfHandle(HANDLE handle) {
    switch (GetFileType(handle)) {
        case FILE_TYPE_CHAR:
            return {FileKind::Device, {}};
        case FILE_TYPE_PIPE:
            return {FileKind::NamedPipe, {}};
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info{};
            if (!GetFileInformationByHandle(handle, &info)) {
                return {FileKind::Other, SystemMessage(GetLastError())};
            }
            return {(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Folder
                                                                            : FileKind::File,
                    {}};
        }
        default:
            return {FileKind::Other, "it is no file, folder, pipe or device"};
    }
}

}  // namespace

FileKindFound FindFileKind(const std::filesystem::path& file) {
    const std::wstring& name = file.native();
    if (name.empty()) {
        return {FileKind::Missing, {}};
    }
    if (const std::optional<std::wstring> device = ReservedDevice(name)) {
        return {FileKind::ReservedDevice, Utf8FromWide(*device)};
    }
    if (const std::optional<FileKindFound> found = DeviceSpaceName(name)) {
        return *found;
    }
    // Only the attributes: no read, and no conflict with a program that holds
    // the file without sharing it.
    const HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return KindOfFailure(name, GetLastError());
    }
    FileKindFound found = KindOfHandle(handle);
    CloseHandle(handle);
    if (found.kind == FileKind::File && EndsInSeparator(name)) {
        return {FileKind::EndsInSeparator, name.back() == L'/' ? "/" : "\\"};
    }
    return found;
}

}  // namespace ostrelle::tool
