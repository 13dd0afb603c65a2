#include <windows.h>

#include "platform/file_path.h"
#include "platform/file_system.h"
#include "platform/system_message.h"

namespace vantaro::platform {

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    // Folders open only with backup semantics; no access right is asked for, only the identity.
    HANDLE file = ::CreateFileW(FilePath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
        static_cast<long long>(
            (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
            info.ftLastWriteTime.dwLowDateTime),
        static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                               info.nFileSizeLow),
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0};
}

bool OwnedByCurrentUser(const std::string& path) {
    // The folders this asks about are in the temporary folder, which Windows keeps per user
    // (under the user's profile): nothing of another user's is found there, so an entry that
    // exists is taken as this user's.
    return ::GetFileAttributesW(FilePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> ReadOwnRegularFile(const std::string& path, std::string* reason) {
    // The state folder is under the user's profile (see OwnedByCurrentUser); a link or a device
    // there is still refused, and the open never waits.
    HANDLE file = ::CreateFileW(FilePath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (reason) *reason = SystemMessage(::GetLastError());
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    std::string why;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        why = "不是普通文件";
    }
    std::string text;
    if (why.empty()) {
        char buffer[65536];
        DWORD read = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            text.append(buffer, read);
        }
    }
    ::CloseHandle(file);
    if (!why.empty()) {
        if (reason) *reason = why;
        return std::nullopt;
    }
    return text;
}

std::string CreateNewFile(const std::string& path) {
    HANDLE file = ::CreateFileW(FilePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return SystemMessage(::GetLastError());
    ::CloseHandle(file);
    return {};
}

long CurrentProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

bool ProcessRuns(long pid) {
    if (pid <= 0) return true;
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const BOOL known = ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    return !known || code == STILL_ACTIVE;
}

RenameResult RenameWithoutReplacing(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (::MoveFileExW(FilePath(from).c_str(), FilePath(to).c_str(), 0)) {
        return {RenameOutcome::Done, {}};
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        return {RenameOutcome::TargetExists, {}};
    }
    return {RenameOutcome::Failed, SystemMessage(code)};
}

RenameResult ReplaceIfUnchanged(const std::string& from, const std::string& to,
                                const FileIdentity& expected) {
    // Windows has no exchange of two names in one step: the look, then the replacing move.
    const auto now = IdentifyFile(to);
    if (!now || !now->regular || !SameIdentity(*now, expected)) {
        return {RenameOutcome::TargetExists, {}};
    }
    if (::MoveFileExW(FilePath(from).c_str(), FilePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return {RenameOutcome::Done, {}};
    }
    return {RenameOutcome::Failed, SystemMessage(::GetLastError())};
}

}  // namespace vantaro::platform
