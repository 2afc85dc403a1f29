#pragma once

// What the settings file needs from the operating system: file attributes, a crash-safe
// replace, a writability probe and the charset name of the system's code page. Standard
// library only; Windows and POSIX each have their own branch in the .cpp.

#include <filesystem>
#include <string>
#include <string_view>

namespace settings {

// Where a write may be made to fail on purpose, so tests can show that a failure at any step
// leaves the previous file as it was.
enum class WriteFault
{
    None,
    CreateTemporary, // the temporary file cannot be created
    WriteHalf,       // half the bytes reach the temporary file, then the write fails
    Flush,           // flushing the temporary file to the disk fails
    Replace,         // the temporary file is complete but cannot take the old file's place
};

// True when the file exists and carries no write permission (the read-only attribute on
// Windows, no write bit at all elsewhere) or the process may not write it. On failure to read
// the attributes: false.
bool isReadOnlyFile(const std::filesystem::path& file);

// Writes bytes to a temporary file in the target's folder, flushes it to the disk and then puts
// it in the target's place in one step, keeping the old file's attributes (hidden on Windows,
// permissions elsewhere). A symbolic link is followed, so the link stays. On failure: returns
// false, the old file is untouched and the temporary file removed.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           WriteFault fault = WriteFault::None);

// True when a new file can be created in the folder (tried with a probe file that is removed at
// once). On failure, a missing folder included: false.
bool isDirectoryWritable(const std::filesystem::path& folder);

// Sets the file's attributes to exactly hidden when it exists and is not hidden yet (Windows).
// Elsewhere there is no hidden attribute and nothing happens. On failure: nothing changes.
void markFileHidden(const std::filesystem::path& file);

// True when the file has the hidden attribute (always false where there is none). On failure:
// true, as a file whose attributes cannot be read counts as already hidden.
bool isFileHidden(const std::filesystem::path& file);

// The charset name of the encoding new settings files are written in: the ANSI code page's
// name on Windows ("Windows-1252" for 1252), "UTF-8" elsewhere. Never fails.
std::string systemCharsetName();

} // namespace settings
