// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// What the settings file needs from the operating system: file attributes, links followed
// only where that is safe, a crash-safe replace, a rename that never replaces, a writability
// probe and the charset name of the system's code page. Standard library only; Windows and
// POSIX each have their own branch in the .cpp.

#include <filesystem>
#include <optional>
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

// What happens to the entry at the target when a new file takes its place.
enum class OldFile
{
    Replace,   // replaced; a symbolic link is followed (followLinkSafely) so that the link stays
    KeepAside, // whatever is there, a link included and never followed, is first renamed to
               // a new name (moveAside): nothing is written through it
};

// The file a path names: the path itself when it is no symbolic link (or nothing is there),
// else the end of its chain of links. In a folder that others may write, a link is followed
// only when this user or the folder's owner owns it, as the kernel's protected-symlinks rule
// does. On failure (a link that may not be followed, a loop, a dangling link): nullopt.
std::optional<std::filesystem::path> followLinkSafely(const std::filesystem::path& file);

// True when the path itself is a symbolic link (any reparse point on Windows). On failure: false.
bool isLink(const std::filesystem::path& file);

// Renames the path itself (a link stays a link, its target untouched) to the first name of
// "<file><suffix>", "<file><suffix>.1", "<file><suffix>.2", ... that does not exist, never
// replacing or opening anything already there. On failure: nullopt, and the file stays.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::string_view suffix = ".bad");

// Writes bytes to a new temporary file (exclusive create, never through a link) beside the
// file, flushes it to the disk and then puts it in the file's place in one step. The new file
// gets the old one's attributes (hidden on Windows, owner and permissions elsewhere); with
// nothing to take them from it is created with the usual ones. Where the folder refuses a new
// file, or a sticky folder the replace of another user's file, but the file itself may be
// written, it is rewritten in place instead (whole content, truncated, flushed): its
// attributes, owner and links stay. On failure: returns
// false, the old file is untouched (with KeepAside: still under its own name) and the
// temporary file removed.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           WriteFault fault = WriteFault::None, OldFile old = OldFile::Replace);

// Removes the temporary files of this file that a write cut short left behind: only names of
// the form replaceFileAtomically() gives, of a process that no longer runs, that are regular
// files (no links) owned by this user. On failure: whatever could not be removed stays.
void removeLeftoverTemporaries(const std::filesystem::path& file);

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
