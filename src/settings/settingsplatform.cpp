// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/settingsplatform.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace settings {

namespace {

// A name no other writer picks: the process id and a counter; creation is exclusive anyway.
fs::path temporaryNameFor(const fs::path& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const unsigned long pid = GetCurrentProcessId();
#else
    const long pid = static_cast<long>(getpid());
#endif
    fs::path name = target;
    name += ".tmp" + std::to_string(pid) + "-" + std::to_string(counter++) + "-" +
            std::to_string(attempt);
    return name;
}

// The process id in a name temporaryNameFor() gave this file: "<file>.tmp<pid>-<n>-<n>".
// Native strings: a name need not convert to narrow text on Windows.
std::optional<unsigned long> temporaryOwner(const fs::path::string_type& name,
                                            const fs::path::string_type& file)
{
    fs::path::string_type prefix = file;
    for (char c : std::string_view(".tmp")) {
        prefix += static_cast<fs::path::value_type>(c);
    }
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    unsigned long pid = 0;
    int part = 0;
    int digits = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const auto c = name[i];
        if (c >= '0' && c <= '9' && digits < 10) {
            if (part == 0) {
                pid = pid * 10 + static_cast<unsigned long>(c - '0');
            }
            ++digits;
        } else if (c == '-' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digits == 0) {
        return std::nullopt;
    }
    return pid;
}

enum class Rename
{
    Done,
    Taken, // the new name exists
    Failed,
};

Rename renameNoReplace(const fs::path& from, const fs::path& to);
bool processRunning(unsigned long pid);
bool isOwnPlainFile(const fs::path& file);
bool removeFile(const fs::path& file);

// What a replace needs to know of the entry it replaces.
struct OldFileState
{
    bool exists = false;   // a plain file is there
    bool other = false;    // something that is no plain file is there (a folder, a device)
    bool writable = false; // this process may write it, so it can be rewritten in place
    bool linked = false;   // other names (hard links) that a replace would part from it
#ifdef _WIN32
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
#else
    struct stat st
    {};
#endif
};

#ifdef _WIN32
using Handle = HANDLE;
#else
using Handle = int;
#endif

// The primitives each system supplies to replaceFileAtomically(). Each returns false on
// failure with the reason left for lastError(), read before anything else runs.
std::error_code lastError();
bool isNameTaken(const std::error_code& code);
bool isRefusal(const std::error_code& code); // no permission for this step
WriteError resolveTarget(const fs::path& target, fs::path& real);
OldFileState inspectOld(const fs::path& real);
bool createExclusive(const fs::path& temp, const OldFileState& old, Handle& handle);
// Gives the new file the old one's owner and permissions; ownerKept false when the owner
// could not be given.
bool prepareTemporary(Handle handle, const OldFileState& old, bool& ownerKept);
bool writeAll(Handle handle, std::string_view bytes);
bool flushFile(Handle handle);
bool closeFile(Handle handle);
// Attributes that can only be set once the file is closed (Windows).
bool finishAttributes(const fs::path& temp, const OldFileState& old);
bool replaceEntry(const fs::path& temp, const fs::path& real, const OldFileState& old);
bool renameReplacing(const fs::path& from, const fs::path& to);
// The whole content into the existing file itself, never through a link; room for it is
// taken first where the system can, so that a full disk leaves the file as it was. Calls
// step(3..5) when withSteps.
bool rewriteInPlace(const fs::path& file, std::string_view bytes, bool withSteps);
// Makes a rename itself survive a power cut.
void syncFolder(const fs::path& folder);

std::function<void(int)>& rewriteStepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void step(int n)
{
    if (const auto& hook = rewriteStepHook()) {
        hook(n);
    }
}

} // namespace

#ifdef _WIN32

bool isReadOnlyFile(const fs::path& file)
{
    const DWORD attrs = GetFileAttributesW(file.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY) != 0;
}

namespace {

// The reparse tag of a name that is a symbolic link or a junction; 0 for anything else.
DWORD linkTag(const fs::path& file)
{
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(file.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        return 0;
    }
    FindClose(h);
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return 0;
    }
    return data.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                   data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT
               ? data.dwReserved0
               : 0;
}

bool writeAll(HANDLE h, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 1u << 20 ? 1u << 20 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (WriteFile(h, bytes.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool rewriteInPlace(const fs::path& file, std::string_view bytes, bool withSteps)
{
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::size_t half = bytes.size() / 2;
    bool ok = writeAll(h, bytes.substr(0, half));
    try {
        if (ok && withSteps) {
            step(3);
        }
        ok = ok && writeAll(h, bytes.substr(half));
        if (ok && withSteps) {
            step(4);
        }
        ok = ok && SetEndOfFile(h) != 0;
        if (ok && withSteps) {
            step(5);
        }
    } catch (...) {
        CloseHandle(h); // as a killed process's handles are
        throw;
    }
    ok = ok && FlushFileBuffers(h) != 0;
    const DWORD error = GetLastError();
    ok = CloseHandle(h) != 0 && ok;
    SetLastError(error);
    return ok;
}

Rename renameNoReplace(const fs::path& from, const fs::path& to)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing name is refused; a link moves as itself.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
        return Rename::Done;
    }
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Rename::Taken
                                                                       : Rename::Failed;
}

bool processRunning(unsigned long pid)
{
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
}

// The folder's permissions decide who may write there; the file's owner is not asked.
bool isOwnPlainFile(const fs::path& file)
{
    const DWORD attrs = GetFileAttributesW(file.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES &&
           (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool removeFile(const fs::path& file)
{
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(file.c_str()) != 0;
}

} // namespace

bool isLink(const fs::path& file)
{
    return linkTag(file) != 0;
}

// Who may plant a link is up to the folder's permissions here; the chain is followed by the
// system as a whole.
std::optional<fs::path> followLinkSafely(const fs::path& file)
{
    if (!isLink(file)) {
        return file;
    }
    const HANDLE h =
        CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::wstring name(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= name.size()) {
        name.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(h);
    if (n == 0 || n >= name.size()) {
        return std::nullopt;
    }
    name.resize(n);
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        name = L"\\\\" + name.substr(8);
    } else if (name.rfind(L"\\\\?\\", 0) == 0) {
        name = name.substr(4);
    }
    return fs::path(name);
}

namespace {

std::error_code lastError()
{
    return {static_cast<int>(GetLastError()), std::system_category()};
}

bool isNameTaken(const std::error_code& code)
{
    return code.value() == ERROR_FILE_EXISTS || code.value() == ERROR_ALREADY_EXISTS;
}

bool isRefusal(const std::error_code& code)
{
    return code.value() == ERROR_ACCESS_DENIED;
}

// Who may plant a link is up to the folder's permissions here.
WriteError resolveTarget(const fs::path& target, fs::path& real)
{
    const auto resolved = followLinkSafely(target);
    if (!resolved) {
        return WriteError::DanglingLink;
    }
    real = *resolved;
    return WriteError::None;
}

OldFileState inspectOld(const fs::path& real)
{
    OldFileState old;
    old.attributes = GetFileAttributesW(real.c_str());
    if (old.attributes == INVALID_FILE_ATTRIBUTES) {
        return old;
    }
    old.exists = (old.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    old.other = !old.exists;
    old.writable = old.exists && (old.attributes & FILE_ATTRIBUTE_READONLY) == 0;
    if (old.exists) {
        const HANDLE h =
            CreateFileW(real.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        BY_HANDLE_FILE_INFORMATION info;
        if (h != INVALID_HANDLE_VALUE) {
            old.linked = GetFileInformationByHandle(h, &info) != 0 && info.nNumberOfLinks > 1;
            CloseHandle(h);
        }
    }
    return old;
}

bool createExclusive(const fs::path& temp, const OldFileState&, Handle& handle)
{
    handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    return handle != INVALID_HANDLE_VALUE;
}

bool prepareTemporary(Handle, const OldFileState&, bool& ownerKept)
{
    ownerKept = true;
    return true;
}

bool flushFile(Handle handle)
{
    return FlushFileBuffers(handle) != 0;
}

bool closeFile(Handle handle)
{
    return CloseHandle(handle) != 0;
}

bool finishAttributes(const fs::path& temp, const OldFileState& old)
{
    // ReplaceFileW keeps the replaced file's attributes itself; giving them to the new file
    // first also keeps them where a replace does not (Wine), and is in place before the file
    // is. Read-only stays out: a read-only file is never written.
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (!old.exists || (old.attributes & kept) == 0) {
        return true;
    }
    return SetFileAttributesW(temp.c_str(), old.attributes & kept) != 0;
}

bool replaceEntry(const fs::path& temp, const fs::path& real, const OldFileState& old)
{
    if (!old.exists) {
        return MoveFileExW(temp.c_str(), real.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    // Creating a file over a hidden one with normal attributes is refused; ReplaceFileW keeps
    // the replaced file's attributes instead.
    if (ReplaceFileW(real.c_str(), temp.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr) != 0) {
        return true;
    }
    // The old file is already gone and the new one still has its temporary name.
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        return MoveFileExW(temp.c_str(), real.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    return false;
}

bool renameReplacing(const fs::path& from, const fs::path& to)
{
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void syncFolder(const fs::path&) {}

} // namespace

bool breaksSharedFolderRule(const fs::path&)
{
    return false;
}

bool isDirectoryWritable(const fs::path& folder)
{
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const fs::path probe = temporaryNameFor(folder / "Ovalith.xml", attempt);
        HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

bool isFileHidden(const fs::path& file)
{
    const DWORD attrs = GetFileAttributesW(file.c_str());
    return attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_HIDDEN) != 0;
}

void markFileHidden(const fs::path& file)
{
    std::error_code ec;
    if (fs::exists(file, ec) && !isFileHidden(file)) {
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
}

std::string systemCharsetName()
{
    const UINT cp = GetACP();
    switch (cp) {
    case 65001:
        return "UTF-8";
    case 28591:
        return "ISO-8859-1";
    case 20127:
        return "US-ASCII";
    case 932:
        return "shift_jis";
    case 936:
        return "gb2312";
    case 949:
        return "ks_c_5601-1987";
    case 950:
        return "big5";
    default:
        break;
    }
    if (cp >= 1250 && cp <= 1258) {
        return "Windows-" + std::to_string(cp);
    }
    return "windows-" + std::to_string(cp);
}

#else

bool isReadOnlyFile(const fs::path& file)
{
    struct stat st
    {};
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // The write bits decide even for a process that could write anyway (root), as the
    // read-only attribute does on Windows.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    return access(file.c_str(), W_OK) != 0 && errno != ENOENT;
}

namespace {

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

bool isNameTaken(const std::error_code& code)
{
    return code.value() == EEXIST;
}

bool isRefusal(const std::error_code& code)
{
    return code.value() == EACCES || code.value() == EPERM;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool rewriteInPlace(const fs::path& file, std::string_view bytes, bool withSteps)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st
    {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        ok = false;
    }
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    // Room first: a full disk then refuses before a byte of the old content is gone.
    if (ok && static_cast<std::uintmax_t>(st.st_size) < bytes.size() &&
        ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        ok = false;
    }
#endif
    const std::size_t half = bytes.size() / 2;
    ok = ok && writeAll(fd, bytes.substr(0, half));
    try {
        if (ok && withSteps) {
            step(3);
        }
        ok = ok && writeAll(fd, bytes.substr(half));
        if (ok && withSteps) {
            step(4);
        }
        ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
        if (ok && withSteps) {
            step(5);
        }
    } catch (...) {
        ::close(fd); // as a killed process's files are
        throw;
    }
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    errno = error;
    return ok;
}

Rename renameNoReplace(const fs::path& from, const fs::path& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Rename::Done;
    }
    if (errno == EEXIST) {
        return Rename::Taken;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return Rename::Failed;
    }
#endif
    // A file system without an exclusive rename: a new link fails where the name exists, and
    // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
        return errno == EEXIST ? Rename::Taken : Rename::Failed;
    }
    if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return Rename::Failed;
    }
    return Rename::Done;
}

bool processRunning(unsigned long pid)
{
    if (pid == 0 || pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool isOwnPlainFile(const fs::path& file)
{
    struct stat st
    {};
    return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool removeFile(const fs::path& file)
{
    return ::unlink(file.c_str()) == 0;
}

} // namespace

std::optional<fs::path> followLinkSafely(const fs::path& file)
{
    fs::path current = file;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat link
        {};
        if (::lstat(current.c_str(), &link) != 0) {
            if (hops == 0) {
                return current; // nothing there yet
            }
            return std::nullopt;
        }
        if (!S_ISLNK(link.st_mode)) {
            return current;
        }
        const fs::path folder = current.has_parent_path() ? current.parent_path() : fs::path(".");
        struct stat dir
        {};
        if (::stat(folder.c_str(), &dir) != 0) {
            return std::nullopt;
        }
        // Anyone may plant a link in such a folder, pointing at a file of the user's.
        if ((dir.st_mode & S_IWOTH) != 0 && link.st_uid != ::geteuid() &&
            link.st_uid != dir.st_uid) {
            return std::nullopt;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            return std::nullopt;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

bool isLink(const fs::path& file)
{
    struct stat st
    {};
    return ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

WriteError resolveTarget(const fs::path& target, fs::path& real)
{
    if (const auto resolved = followLinkSafely(target)) {
        real = *resolved;
        return WriteError::None;
    }
    // Tell a refused link from one that leads nowhere: the first hop decides for the message.
    struct stat link
    {};
    struct stat dir
    {};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (::lstat(target.c_str(), &link) == 0 && ::stat(folder.c_str(), &dir) == 0 &&
        (dir.st_mode & S_IWOTH) != 0 && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid) {
        return WriteError::ForeignLink;
    }
    return WriteError::DanglingLink;
}

OldFileState inspectOld(const fs::path& real)
{
    OldFileState old;
    if (::lstat(real.c_str(), &old.st) != 0) {
        return old;
    }
    old.exists = S_ISREG(old.st.st_mode);
    old.other = !old.exists;
    old.writable = old.exists && ::access(real.c_str(), W_OK) == 0;
    old.linked = old.exists && old.st.st_nlink > 1;
    return old;
}

bool createExclusive(const fs::path& temp, const OldFileState& old, Handle& handle)
{
    // Private until it has the old file's permissions; with no old file the usual ones.
    handle = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    old.exists ? 0600 : 0666);
    return handle >= 0;
}

bool prepareTemporary(Handle handle, const OldFileState& old, bool& ownerKept)
{
    ownerKept = true;
    if (!old.exists) {
        return true;
    }
    // Owner first: changing it may clear the set-id bits that fchmod then puts back.
    if (old.st.st_uid != ::geteuid() || old.st.st_gid != ::getegid()) {
        ownerKept = ::fchown(handle, old.st.st_uid, old.st.st_gid) == 0;
    }
    return ::fchmod(handle, old.st.st_mode & 07777) == 0;
}

bool flushFile(Handle handle)
{
    return ::fsync(handle) == 0;
}

bool closeFile(Handle handle)
{
    return ::close(handle) == 0;
}

bool finishAttributes(const fs::path&, const OldFileState&)
{
    return true;
}

bool replaceEntry(const fs::path& temp, const fs::path& real, const OldFileState&)
{
    return ::rename(temp.c_str(), real.c_str()) == 0;
}

bool renameReplacing(const fs::path& from, const fs::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

bool breaksSharedFolderRule(const fs::path& path)
{
    struct stat entry
    {};
    struct stat dir
    {};
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (::lstat(path.c_str(), &entry) != 0 || ::stat(folder.c_str(), &dir) != 0) {
        return false;
    }
    return (dir.st_mode & S_IWOTH) != 0 && entry.st_uid != ::geteuid() &&
           entry.st_uid != dir.st_uid;
}

bool isDirectoryWritable(const fs::path& folder)
{
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const fs::path probe = temporaryNameFor(folder / "Ovalith.xml", attempt);
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool isFileHidden(const fs::path&)
{
    return false;
}

void markFileHidden(const fs::path&) {}

std::string systemCharsetName()
{
    return "UTF-8";
}

#endif

namespace {

constexpr std::string_view kJournalMark = "Ovalith rewrite journal 1\n";

// A path's own bytes, whatever their encoding: what a journal names its file by.
std::string pathBytes(const fs::path& path)
{
    const fs::path::string_type& native = path.native();
    return std::string(reinterpret_cast<const char*>(native.data()),
                       native.size() * sizeof(fs::path::value_type));
}

// Mark, the file's path and the content, each with its length, and the mark again, so that a
// journal cut short is seen as such.
std::string journalOf(const fs::path& file, std::string_view bytes)
{
    const std::string name = pathBytes(file);
    std::string journal(kJournalMark);
    journal += std::to_string(name.size()) + "\n" + name + "\n";
    journal += std::to_string(bytes.size()) + "\n";
    journal += bytes;
    journal += "\n";
    journal += kJournalMark;
    return journal;
}

std::optional<std::size_t> readLength(std::string_view& in)
{
    const std::size_t end = in.find('\n');
    if (end == std::string_view::npos || end == 0 || end > 20) {
        return std::nullopt;
    }
    std::size_t n = 0;
    for (const char c : in.substr(0, end)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    in.remove_prefix(end + 1);
    return n;
}

struct JournalEntry
{
    std::string file;
    std::string_view content;
};

// On failure (not whole, or no journal): nullopt.
std::optional<JournalEntry> parseJournal(std::string_view in)
{
    if (in.substr(0, kJournalMark.size()) != kJournalMark) {
        return std::nullopt;
    }
    in.remove_prefix(kJournalMark.size());
    const auto nameSize = readLength(in);
    if (!nameSize || in.size() < *nameSize + 1 || in[*nameSize] != '\n') {
        return std::nullopt;
    }
    JournalEntry entry{std::string(in.substr(0, *nameSize)), {}};
    in.remove_prefix(*nameSize + 1);
    const auto size = readLength(in);
    if (!size || in.size() != *size + 1 + kJournalMark.size() || in[*size] != '\n' ||
        in.substr(*size + 1) != kJournalMark) {
        return std::nullopt;
    }
    entry.content = in.substr(0, *size);
    return entry;
}

WriteResult failure(WriteError error, std::error_code code = {})
{
    return WriteResult{error, code};
}

WriteResult systemFailure()
{
    std::error_code code = lastError();
    if (!code) {
        code = std::make_error_code(std::errc::io_error);
    }
    return failure(WriteError::System, code);
}

// Writes bytes to a new file of its own beside path, flushed; its name in name.
bool writeNewFile(const fs::path& path, std::string_view bytes, const OldFileState& like,
                  fs::path& name, std::error_code& code)
{
    Handle h{};
    bool created = false;
    for (unsigned attempt = 0; attempt < 16 && !created; ++attempt) {
        name = temporaryNameFor(path, attempt);
        created = createExclusive(name, like, h);
        if (!created && !isNameTaken(code = lastError())) {
            return false;
        }
    }
    if (!created) {
        return false;
    }
    bool ok = writeAll(h, bytes) && flushFile(h);
    code = lastError();
    ok = closeFile(h) && ok;
    if (!ok) {
        removeFile(name);
    }
    return ok;
}

// The in-place rewrite, with the whole content first in the journal where one is given, so
// that a kill at any step can be finished from it.
WriteResult rewriteRecoverably(const fs::path& file, std::string_view bytes,
                               const fs::path& journal)
{
    if (journal.empty()) {
        return rewriteInPlace(file, bytes, false) ? WriteResult{} : systemFailure();
    }
    std::error_code code;
    const fs::path folder = journal.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, code);
        if (code) {
            return failure(WriteError::System, code);
        }
    }
    fs::path temp;
    if (!writeNewFile(journal, journalOf(file, bytes), OldFileState{}, temp, code)) {
        return failure(WriteError::System, code ? code : std::make_error_code(std::errc::io_error));
    }
    step(1);
    if (!renameReplacing(temp, journal)) {
        const WriteResult result = systemFailure();
        removeFile(temp);
        return result;
    }
    syncFolder(folder);
    step(2);
    if (!rewriteInPlace(file, bytes, true)) {
        // The journal stays: part of the file may be new, and the next start finishes it.
        return systemFailure();
    }
    removeFile(journal);
    syncFolder(folder);
    return {};
}

} // namespace

std::string WriteResult::reason() const
{
    switch (error) {
    case WriteError::None:
        return {};
    case WriteError::ForeignLink:
        return "it is a link another user made in a folder anyone may write, and such a link is "
               "never followed";
    case WriteError::DanglingLink:
        return "it is a link that leads to no file, and no file is created through such a link";
    case WriteError::ForeignFile:
        return "it belongs to another user in a folder anyone may write";
    case WriteError::NotAFile:
        return "something that is not a file already has that name";
    case WriteError::System:
        break;
    }
    std::string text = code.message();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "the system refused the write" : text;
}

void setRewriteStepHook(std::function<void(int)> hook)
{
    rewriteStepHook() = std::move(hook);
}

namespace {

// The refusals a replace makes before it writes anything; real is the file it would replace.
WriteError refusalFor(const fs::path& target, OldFile oldFile, fs::path& real, OldFileState& old)
{
    real = target;
    if (oldFile == OldFile::Replace) {
        if (const WriteError e = resolveTarget(target, real); e != WriteError::None) {
            return e;
        }
    }
    if (breaksSharedFolderRule(real)) {
        return WriteError::ForeignFile;
    }
    old = inspectOld(real);
    if (oldFile == OldFile::Replace && old.other) {
        return WriteError::NotAFile;
    }
    return WriteError::None;
}

} // namespace

WriteResult checkReplaceable(const fs::path& target)
{
    fs::path real;
    OldFileState old;
    return failure(refusalFor(target, OldFile::Replace, real, old));
}

WriteResult replaceFileAtomically(const fs::path& target, std::string_view bytes, WriteFault fault,
                                  OldFile oldFile, const fs::path& journal)
{
    fs::path real;
    OldFileState old;
    if (const WriteError e = refusalFor(target, oldFile, real, old); e != WriteError::None) {
        return failure(e);
    }
    if (fault == WriteFault::CreateTemporary) {
        return failure(WriteError::System, std::make_error_code(std::errc::io_error));
    }
    // Where the user may write the file, its other names stay with it.
    const bool inPlaceAllowed = oldFile == OldFile::Replace && old.exists && old.writable;
    if (inPlaceAllowed && old.linked) {
        return rewriteRecoverably(real, bytes, journal);
    }

    Handle h{};
    fs::path temp;
    bool created = false;
    std::error_code code;
    for (unsigned attempt = 0; attempt < 16 && !created; ++attempt) {
        temp = temporaryNameFor(real, attempt);
        created = createExclusive(temp, old, h);
        if (!created && !isNameTaken(code = lastError())) {
            break;
        }
    }
    if (!created) {
        if (inPlaceAllowed && isRefusal(code)) {
            return rewriteRecoverably(real, bytes, journal);
        }
        return failure(WriteError::System, code);
    }
    bool ownerKept = true;
    bool ok = prepareTemporary(h, old, ownerKept);
    if (ok && !ownerKept && inPlaceAllowed) {
        // A new file would be ours: the file itself keeps its owner.
        closeFile(h);
        removeFile(temp);
        return rewriteRecoverably(real, bytes, journal);
    }
    const WriteResult faulted =
        failure(WriteError::System, std::make_error_code(std::errc::io_error));
    WriteResult result;
    if (ok && fault == WriteFault::WriteHalf) {
        writeAll(h, bytes.substr(0, bytes.size() / 2));
        ok = false;
        result = faulted;
    } else if (ok && !writeAll(h, bytes)) {
        ok = false;
        result = systemFailure();
    }
    if (ok && fault == WriteFault::Flush) {
        ok = false;
        result = faulted;
    } else if (ok && !flushFile(h)) {
        ok = false;
        result = systemFailure();
    } else if (!ok && result) {
        result = systemFailure(); // the owner or permissions could not be given
    }
    if (!closeFile(h) && ok) {
        result = systemFailure();
        ok = false;
    }
    if (ok && !finishAttributes(temp, old)) {
        result = systemFailure();
        ok = false;
    }
    if (ok && fault == WriteFault::Replace) {
        result = faulted;
        ok = false;
    }
    std::optional<fs::path> aside;
    if (ok && oldFile == OldFile::KeepAside && (old.exists || old.other || isLink(real))) {
        aside = moveAside(real);
        if (!aside) {
            result = systemFailure();
            ok = false;
        }
    }
    if (ok) {
        if (oldFile == OldFile::KeepAside) {
            // Never over a name that has come back in the meantime.
            ok = renameNoReplace(temp, real) == Rename::Done;
        } else {
            ok = replaceEntry(temp, real, old);
        }
        if (!ok) {
            result = systemFailure();
            // A sticky folder lets us add a file but not replace another user's.
            if (inPlaceAllowed && isRefusal(result.code)) {
                removeFile(temp);
                return rewriteRecoverably(real, bytes, journal);
            }
        }
    }
    if (!ok) {
        removeFile(temp);
        if (aside) {
            renameNoReplace(*aside, real);
        }
        return result;
    }
    syncFolder(real.parent_path());
    return {};
}

bool finishInterruptedRewrite(const fs::path& file, const fs::path& journal)
{
    removeLeftoverTemporaries(journal);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(journal, ec))) {
        return true;
    }
    if (!isOwnPlainFile(journal)) {
        return true; // nothing of ours to finish
    }
    std::string bytes;
    {
        std::ifstream in(journal, std::ios::binary);
        if (!in) {
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            return false;
        }
    }
    const std::optional<JournalEntry> entry = parseJournal(bytes);
    if (entry && entry->file != pathBytes(file)) {
        return true; // another file's, finished when that one is read
    }
    if (entry && !rewriteInPlace(file, entry->content, false)) {
        return false;
    }
    removeFile(journal);
    syncFolder(journal.parent_path());
    return true;
}

std::optional<fs::path> moveAside(const fs::path& file, std::string_view suffix)
{
    for (unsigned n = 0; n < 1000; ++n) {
        // Appended piece by piece: GCC 12 at -O3 misreads "." + std::to_string(n) as an
        // overlapping copy (-Wrestrict).
        std::string ending(suffix);
        if (n != 0) {
            ending += '.';
            ending += std::to_string(n);
        }
        fs::path name = file;
        name += ending;
        switch (renameNoReplace(file, name)) {
        case Rename::Done:
            return name;
        case Rename::Taken:
            break;
        case Rename::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void removeLeftoverTemporaries(const fs::path& file)
{
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const fs::path::string_type base = file.filename().native();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        const auto pid = temporaryOwner(entry.filename().native(), base);
        // A live process may be in the middle of its own write.
        if (pid && !processRunning(*pid) && isOwnPlainFile(entry)) {
            removeFile(entry);
        }
    }
}

} // namespace settings
