/*
 * Windows writes: CreateNew creates with CREATE_NEW and no sharing, writes in chunks, flushes and
 * closes, deleting the file if any step failed; Replace moves over the target with write-through;
 * errors become the system's message plus the code. Remove and IsReadOnly use the plain file
 * calls.
 */
#include <windows.h>

#include <algorithm>

#include "replace_file.h"

namespace ostrelle::tool {
namespace {

namespace fs = std::filesystem;

std::string ErrorText(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // FormatMessageA gives the text in the system's ANSI code page.
    std::string message = length > 0 ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return (message.empty() ? "Windows error" : message) + " (" + std::to_string(code) + ")";
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a DWORD count, so at most 1 GiB (1 << 30) goes per call: 3 GiB take
        // three calls or more.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        // Zero bytes written counts as failure, so the loop cannot spin.
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

class Win32FileWriter final : public FileWriter {
  public:
    Created CreateNew(const fs::path& path, std::string_view bytes, std::string& error) override {
        // Share mode 0: no one else can open the file while it is written; CREATE_NEW fails when
        // the name exists.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
                return Created::NameTaken;
            }
            error = ErrorText(code);
            return Created::Failed;
        }
        const bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
        // Taken before CloseHandle, which can overwrite the last error.
        const DWORD code = GetLastError();
        const bool closed = CloseHandle(file);
        if (!written || !closed) {
            // A failed write reports the writing's error; a failed close alone reports the
            // close's.
            error = ErrorText(written ? GetLastError() : code);
            DeleteFileW(path.c_str());
            return Created::Failed;
        }
        return Created::Yes;
    }

    bool Replace(const fs::path& from, const fs::path& to, std::string& error) override {
        // REPLACE_EXISTING lets it overwrite to, and WRITE_THROUGH returns only once the move is
        // on the disk; without COPY_ALLOWED a move to another volume fails.
        if (!MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD code = GetLastError();
            error = ErrorText(code);
            // Windows will not replace a file that a program holds open, even
            // one that shares it for deleting.
            if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
                code == ERROR_LOCK_VIOLATION) {
                error += ", perhaps as another program has it open";
            }
            return false;
        }
        return true;
    }

    void Remove(const fs::path& path) override { DeleteFileW(path.c_str()); }

    bool IsReadOnly(const fs::path& path) override {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // A path whose attributes cannot be read counts as not read-only.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    }
};

}  // namespace

FileWriter& SystemFileWriter() {
    static Win32FileWriter writer;
    return writer;
}

}  // namespace ostrelle::tool
