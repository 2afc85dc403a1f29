# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Read by CPack before it packs: every time in the .deb is the last commit's, so that packing
# one commit twice gives the same bytes. A SOURCE_DATE_EPOCH the caller sets is kept, and a tree
# outside git packs with the files' own times.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_program(OVALITH_GIT git)
    if(OVALITH_GIT)
        execute_process(COMMAND "${OVALITH_GIT}" -C "${CPACK_OVALITH_SOURCE_DIR}" log -1 --format=%ct
                        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE git_status ERROR_QUIET)
        if(git_status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
            set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
        endif()
    endif()
endif()
