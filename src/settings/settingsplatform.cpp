#include "settings/settingsplatform.h"

#include <atomic>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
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

// The file that is really replaced: a symbolic link is followed so that the link survives.
fs::path resolveTarget(const fs::path& target)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path real = fs::weakly_canonical(target, ec);
        if (!ec) {
            return real;
        }
    }
    return target;
}

} // namespace

#ifdef _WIN32

bool isReadOnlyFile(const fs::path& file)
{
    const DWORD attrs = GetFileAttributesW(file.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY) != 0;
}

bool replaceFileAtomically(const fs::path& target, std::string_view bytes, WriteFault fault)
{
    const fs::path real = resolveTarget(target);
    if (fault == WriteFault::CreateTemporary) {
        return false;
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    fs::path temp;
    for (unsigned attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temporaryNameFor(real, attempt);
        h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = true;
    std::string_view rest =
        fault == WriteFault::WriteHalf ? bytes.substr(0, bytes.size() / 2) : bytes;
    while (ok && !rest.empty()) {
        const DWORD chunk = rest.size() > 1u << 20 ? 1u << 20 : static_cast<DWORD>(rest.size());
        DWORD written = 0;
        ok = WriteFile(h, rest.data(), chunk, &written, nullptr) != 0 && written > 0;
        rest.remove_prefix(written);
    }
    ok = ok && fault != WriteFault::WriteHalf;
    ok = ok && fault != WriteFault::Flush && FlushFileBuffers(h) != 0;
    ok = CloseHandle(h) != 0 && ok;
    ok = ok && fault != WriteFault::Replace;
    const DWORD old = GetFileAttributesW(real.c_str());
    if (ok && old != INVALID_FILE_ATTRIBUTES) {
        // ReplaceFileW keeps the replaced file's attributes itself; giving them to the new file
        // first also keeps them where a replace does not (Wine), and is in place before the
        // file is. Read-only stays out: a read-only file is never written.
        constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        if ((old & kept) != 0) {
            ok = SetFileAttributesW(temp.c_str(), old & kept) != 0;
        }
    }
    if (ok) {
        // Creating a file over a hidden one with normal attributes is refused; ReplaceFileW
        // keeps the replaced file's attributes instead.
        if (old != INVALID_FILE_ATTRIBUTES) {
            ok = ReplaceFileW(real.c_str(), temp.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                              nullptr, nullptr) != 0;
            // The old file is already gone and the new one still has its temporary name.
            if (!ok && GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
                ok = MoveFileExW(temp.c_str(), real.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            }
        } else {
            ok = MoveFileExW(temp.c_str(), real.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }
    }
    if (!ok) {
        DeleteFileW(temp.c_str());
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

} // namespace

bool replaceFileAtomically(const fs::path& target, std::string_view bytes, WriteFault fault)
{
    const fs::path real = resolveTarget(target);
    if (fault == WriteFault::CreateTemporary) {
        return false;
    }
    int fd = -1;
    fs::path temp;
    for (unsigned attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporaryNameFor(real, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    struct stat old
    {};
    if (::stat(real.c_str(), &old) == 0) {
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
    ok = ok && fault != WriteFault::Replace && ::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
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

} // namespace settings
