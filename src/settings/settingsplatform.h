// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// What the settings file needs from the operating system: file attributes, links followed
// only where that is safe, a crash-safe replace, a rename that never replaces, a writability
// probe and the charset name of the system's code page. Standard library only; Windows and
// POSIX each have their own branch in the .cpp.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

// Why a write was refused or failed.
enum class WriteError
{
    None,
    ForeignLink,  // a link someone else made in a folder others may write: never followed
    DanglingLink, // a link that leads nowhere or loops: no file is created through it
    ForeignFile,  // a file of another user in a folder others may write (sharedFolderRule)
    NotAFile,     // a folder or a device is there
    System,       // the system refused a step; WriteResult::code says why
};

// The outcome of replaceFileAtomically(): true when the file holds the bytes.
struct WriteResult
{
    WriteError error = WriteError::None;
    std::error_code code; // the system's reason, for WriteError::System

    explicit operator bool() const { return error == WriteError::None; }
    // The reason in plain words for a message ("no space left on device"); empty on success.
    std::string reason() const;
};

// Writes bytes to a new temporary file (exclusive create, never through a link) beside the
// file, flushes it to the disk and then puts it in the file's place in one step. The new file
// gets the old one's attributes (hidden on Windows, owner and permissions elsewhere); with
// nothing to take them from it is created with the usual ones. The file is rewritten in place
// instead (whole content, truncated, flushed), so that its attributes, owner and links stay,
// where it may be written and the folder refuses the new file or the replace (a sticky folder
// and another user's file), and, where the replace would lose them, for a file with other hard
// links or an owner this process cannot give a new file. With a journal, that rewrite is
// recoverable: the whole content goes to the journal first, and finishInterruptedRewrite()
// completes a rewrite a kill cut short. On failure: the old file is byte for byte as it was
// (with KeepAside: still under its own name), the temporary file removed, and the result says
// why.
WriteResult replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  WriteFault fault = WriteFault::None,
                                  OldFile old = OldFile::Replace,
                                  const std::filesystem::path& journal = {});

// What replaceFileAtomically() would refuse before writing anything, found by looking only:
// nothing at the path is opened, so a FIFO or a device there never blocks. Success when a
// replace may go ahead (nothing there yet, or a file it would replace).
WriteResult checkReplaceable(const std::filesystem::path& target);

// Completes an in-place rewrite of file that a kill cut short, from the journal that
// replaceFileAtomically() wrote first, then removes the journal. A journal of another file is
// left alone; one that is not whole, not a plain file or not this user's is removed unused. On
// failure: false, the journal stays for the next try.
bool finishInterruptedRewrite(const std::filesystem::path& file,
                              const std::filesystem::path& journal);

// Tests: called with 1, 2, ... after each step of a journaled in-place rewrite (1 journal
// written, 2 journal in place, 3 half the content rewritten, 4 all of it, 5 file cut to its
// length). A hook that throws stops the rewrite there, as a kill would. Empty: none.
void setRewriteStepHook(std::function<void(int step)> hook);

// One rule for the files of others: in a folder others may write (and its owner does not
// vouch for them), a file is read or written only when this user or the folder's owner owns
// it, as the kernel's protected-regular rule has it. True when the entry at path (itself, a
// link not followed) breaks it. On failure to read the attributes: false. Always false on
// Windows, where the folder's permissions decide.
bool breaksSharedFolderRule(const std::filesystem::path& path);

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
