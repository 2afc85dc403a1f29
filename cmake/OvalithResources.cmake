# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Embeds the program's resources (images, font, styles) into a target. Called for the program
# and for every test that builds the window, so both see the same ":/..." files.
include(${PROJECT_SOURCE_DIR}/resources/window_resources.cmake)
include(${PROJECT_SOURCE_DIR}/resources/styles/styles.cmake)

#   ovalith_add_resources(target [COMMIT_TIME])
# COMMIT_TIME, for what is shipped: rcc stores each file's modification time, and a checkout's
# files carry the time the checkout was made, so the files are given the last commit's time
# instead (rcc reads SOURCE_DATE_EPOCH). Two clones of one commit then build the same bytes.
function(ovalith_add_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "COMMIT_TIME" "" "")
    if(arg_COMMIT_TIME)
        ovalith_resources_at_commit_time()
    endif()
    set(files ${OVALITH_WINDOW_RESOURCES} ${OVALITH_STYLE_RESOURCES})
    if(files)
        list(TRANSFORM files PREPEND "${PROJECT_SOURCE_DIR}/resources/")
        # Stored as they are: the files are small, and reading one in place at start-up is
        # cheaper than bringing in the decompressor's code for it.
        qt_add_resources(${target} "ovalith_resources" PREFIX "/" BASE "${PROJECT_SOURCE_DIR}/resources"
                         FILES ${files} OPTIONS --no-compress)
    endif()
endfunction()

# For every custom command of the calling folder. A SOURCE_DATE_EPOCH the caller configures with
# is kept; a tree outside git keeps the files' own times.
function(ovalith_resources_at_commit_time)
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
        find_package(Git QUIET)
        if(NOT Git_FOUND)
            return()
        endif()
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # HEAD's log changes with every commit and checkout: the next build configures again,
        # so the time follows the commit.
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${PROJECT_SOURCE_DIR}" rev-parse
                                --path-format=absolute --git-path logs/HEAD
                        OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(head_log AND EXISTS "${head_log}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
        endif()
    endif()
    if(epoch MATCHES "^[0-9]+$")
        set_property(DIRECTORY PROPERTY RULE_LAUNCH_CUSTOM
                                        "\"${CMAKE_COMMAND}\" -E env SOURCE_DATE_EPOCH=${epoch}")
    endif()
endfunction()
