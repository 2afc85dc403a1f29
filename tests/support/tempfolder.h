// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// A folder of the test's own under the system's temporary folder, removed with all it holds.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testsupport {

class TempFolder
{
public:
    // Creates a new folder "<prefix>-<random number>"; a name already taken is never reused. On
    // failure: path() is empty.
    explicit TempFolder(const std::string& prefix = "ovalith-test")
    {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            return;
        }
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::filesystem::path candidate =
                base / (prefix + "-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, ec)) {
                m_path = candidate;
            }
        }
    }

    // Removes the folder, read-only (and, on Windows, hidden) entries included, which a plain
    // removal refuses. On failure: whatever could not be removed stays.
    ~TempFolder()
    {
        if (m_path.empty()) {
            return;
        }
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(m_path, ec)) {
#ifdef _WIN32
            SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
            if (!e.is_symlink(ec)) {
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
#endif
        }
        fs::remove_all(m_path, ec);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const
    {
        return m_path;
    }

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
