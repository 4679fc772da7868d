/*
 * Implements InputFile's handle operations with Win32 file handles carried in the class's integer
 * handle. OpenHandle converts the UTF-8 name to UTF-16 and opens it with read, write and delete
 * sharing. It keeps the handle only for a disk file that is not a directory. HandleLength uses
 * GetFileSizeEx, ReadHandle loops ReadFile in bounded chunks, and CloseHandle releases the handle.
 */
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/input_file.h"

namespace ostrelle {
namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool IsRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The name is UTF-8 and Windows names files in UTF-16. Bytes that are not
// UTF-8 name no file: read in the ANSI code page instead, they could name
// another one.
std::vector<wchar_t> WideName(const std::string& fileName) {
    // MultiByteToWideChar takes an int length, so longer names are refused. An empty name also
    // gives an empty vector, which the caller treats as failure.
    if (fileName.empty() || fileName.size() > 0x7FFFFFFF) {
        return {};
    }
    const int size = static_cast<int>(fileName.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, fileName.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    // The vector holds one wchar_t more than was converted, left as L'\0', so data() is a
    // terminated string; "a.ini" gives length 5 and a vector of 6.
    std::vector<wchar_t> name(static_cast<std::size_t>(length) + 1, L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, fileName.data(), size, name.data(),
                            length) != length) {
        return {};
    }
    return name;
}

// Pipes and devices (a named pipe, CON, NUL) open with CreateFileW but are
// turned away.
HANDLE OpenRegularFile(const std::string& fileName) {
    if (fileName.find('\0') != std::string::npos) {
        return INVALID_HANDLE_VALUE;
    }
    const std::vector<wchar_t> name = WideName(fileName);
    if (name.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = CreateFileW(name.data(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && !IsRegularFile(file)) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace

std::intptr_t InputFile::OpenHandle(const std::string& fileName) {
    return reinterpret_cast<std::intptr_t>(OpenRegularFile(fileName));
}

std::optional<std::uint64_t> InputFile::HandleLength() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(AsHandle(handle_), &size) || size.QuadPart < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t InputFile::ReadHandle(char* buffer, std::size_t size) {
    // ReadFile takes a DWORD count, so each call asks for at most 1 GiB; a 3 GiB request takes
    // three calls.
    constexpr std::size_t kLargestRead = 1u << 30;
    std::size_t total = 0;
    while (handle_ != kNoHandle && !failed_ && total < size) {
        const DWORD wanted = static_cast<DWORD>(std::min(size - total, kLargestRead));
        DWORD got = 0;
        if (!ReadFile(AsHandle(handle_), buffer + total, wanted, &got, nullptr)) {
            failed_ = true;
        } else if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

// handle_ becomes kNoHandle before the close, so reads after it return 0 at once.
void InputFile::CloseHandle() {
    ::CloseHandle(AsHandle(std::exchange(handle_, kNoHandle)));
}

}  // namespace ostrelle
