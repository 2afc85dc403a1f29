# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Embeds the program's resources (images, font, styles) into a target. Called for the program
# and for every test that builds the window, so both see the same ":/..." files.
include(${PROJECT_SOURCE_DIR}/resources/window_resources.cmake)
include(${PROJECT_SOURCE_DIR}/resources/styles/styles.cmake)

function(ovalith_add_resources target)
    set(files ${OVALITH_WINDOW_RESOURCES} ${OVALITH_STYLE_RESOURCES})
    if(files)
        list(TRANSFORM files PREPEND "${PROJECT_SOURCE_DIR}/resources/")
        # Stored as they are: the files are small, and reading one in place at start-up is
        # cheaper than bringing in the decompressor's code for it.
        qt_add_resources(${target} "ovalith_resources" PREFIX "/" BASE "${PROJECT_SOURCE_DIR}/resources"
                         FILES ${files} OPTIONS --no-compress)
    endif()
endfunction()
