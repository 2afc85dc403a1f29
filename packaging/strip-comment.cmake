# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Run by CPack after it has installed and stripped the files, before it packs them: drops the
# compilers' version notes from the executables too, as Debian's own packaging does.
file(GLOB executables "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(executable IN LISTS executables)
    if(IS_SYMLINK "${executable}") # the lower-case name: strip would replace the link by a copy
        continue()
    endif()
    execute_process(COMMAND "${CPACK_STRIP}" --remove-section=.comment --remove-section=.note
                            "${executable}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
