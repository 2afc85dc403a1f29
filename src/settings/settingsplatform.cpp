// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/settingsplatform.h"

#include <atomic>
#include <system_error>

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

// The folder refuses a new file but the file may be written: the whole content goes into the
// file itself, so that its attributes stay.
bool rewriteInPlace(const fs::path& file, std::string_view bytes)
{
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = writeAll(h, bytes) && SetEndOfFile(h) != 0 && FlushFileBuffers(h) != 0;
    return CloseHandle(h) != 0 && ok;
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

bool replaceFileAtomically(const fs::path& target, std::string_view bytes, WriteFault fault,
                           OldFile oldFile)
{
    fs::path real = target;
    if (oldFile == OldFile::Replace) {
        const auto resolved = followLinkSafely(target);
        if (!resolved) {
            return false;
        }
        real = *resolved;
    }
    if (fault == WriteFault::CreateTemporary) {
        return false;
    }
    DWORD old = GetFileAttributesW(real.c_str());
    const bool haveOld = old != INVALID_FILE_ATTRIBUTES &&
                         (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    HANDLE h = INVALID_HANDLE_VALUE;
    fs::path temp;
    for (unsigned attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temporaryNameFor(real, attempt);
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_ACCESS_DENIED && oldFile == OldFile::Replace && haveOld &&
                (old & FILE_ATTRIBUTE_READONLY) == 0) {
                return rewriteInPlace(real, bytes);
            }
            if (error != ERROR_FILE_EXISTS) {
                return false;
            }
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok =
        writeAll(h, fault == WriteFault::WriteHalf ? bytes.substr(0, bytes.size() / 2) : bytes);
    ok = ok && fault != WriteFault::WriteHalf;
    ok = ok && fault != WriteFault::Flush && FlushFileBuffers(h) != 0;
    ok = CloseHandle(h) != 0 && ok;
    ok = ok && fault != WriteFault::Replace;
    if (ok && haveOld) {
        // ReplaceFileW keeps the replaced file's attributes itself; giving them to the new file
        // first also keeps them where a replace does not (Wine), and is in place before the
        // file is. Read-only stays out: a read-only file is never written.
        constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if ((old & kept) != 0) {
            ok = SetFileAttributesW(temp.c_str(), old & kept) != 0;
        }
    }
    std::optional<fs::path> aside;
    if (ok && oldFile == OldFile::KeepAside) {
        if (old != INVALID_FILE_ATTRIBUTES) {
            aside = moveAside(real);
            ok = aside.has_value();
        }
        // Never over a name that has come back in the meantime.
        ok = ok && MoveFileExW(temp.c_str(), real.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    } else if (ok && haveOld) {
        // Creating a file over a hidden one with normal attributes is refused; ReplaceFileW
        // keeps the replaced file's attributes instead.
        ok = ReplaceFileW(real.c_str(), temp.c_str(), nullptr,
                          REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                          nullptr) != 0;
        // The old file is already gone and the new one still has its temporary name.
        if (!ok && GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            ok = MoveFileExW(temp.c_str(), real.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }
    } else if (ok) {
        ok = MoveFileExW(temp.c_str(), real.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
        if (aside) {
            renameNoReplace(*aside, real);
        }
    }
    return ok;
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

// Makes the rename itself survive a power cut.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The folder refuses a new file but the file may be written: the whole content goes into the
// file itself, so that its owner, permissions and links stay. Never through a link.
bool rewriteInPlace(const fs::path& file, std::string_view bytes)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st
    {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ok = ok && writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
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

bool replaceFileAtomically(const fs::path& target, std::string_view bytes, WriteFault fault,
                           OldFile oldFile)
{
    fs::path real = target;
    if (oldFile == OldFile::Replace) {
        const auto resolved = followLinkSafely(target);
        if (!resolved) {
            return false;
        }
        real = *resolved;
    }
    if (fault == WriteFault::CreateTemporary) {
        return false;
    }
    struct stat old
    {};
    const bool haveOld = ::lstat(real.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Private until it has the old file's permissions; with no old file the usual ones.
    const mode_t mode = haveOld ? 0600 : 0666;
    int fd = -1;
    int error = 0;
    fs::path temp;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporaryNameFor(real, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) {
            error = errno;
            break;
        }
    }
    if (fd < 0) {
        if (oldFile == OldFile::Replace && haveOld && (error == EACCES || error == EPERM) &&
            ::access(real.c_str(), W_OK) == 0) {
            return rewriteInPlace(real, bytes);
        }
        return false;
    }
    bool ok = true;
    if (haveOld) {
        // Owner first: changing it may clear the set-id bits that fchmod then puts back.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
        }
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    if (fault == WriteFault::WriteHalf) {
        writeAll(fd, bytes.substr(0, bytes.size() / 2));
        ok = false;
    }
    ok = ok && writeAll(fd, bytes);
    ok = ok && fault != WriteFault::Flush && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && fault != WriteFault::Replace;
    std::optional<fs::path> aside;
    if (ok && oldFile == OldFile::KeepAside && (haveOld || isLink(real) || fs::exists(real))) {
        aside = moveAside(real);
        ok = aside.has_value();
    }
    bool replaced = false;
    if (ok) {
        replaced = ::rename(temp.c_str(), real.c_str()) == 0;
        // A sticky folder lets us add a file but not replace another user's.
        if (!replaced && (errno == EPERM || errno == EACCES) && oldFile == OldFile::Replace &&
            haveOld && ::access(real.c_str(), W_OK) == 0) {
            ::unlink(temp.c_str());
            return rewriteInPlace(real, bytes);
        }
    }
    if (!replaced) {
        ::unlink(temp.c_str());
        if (aside) {
            renameNoReplace(*aside, real);
        }
        return false;
    }
    syncFolder(real.parent_path());
    return true;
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
