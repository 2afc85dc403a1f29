# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# Windows x86-64 executables from Debian's MinGW-w64 cross compiler (g++-mingw-w64-x86-64-posix).
# The posix thread model gives GoogleTest its threads; static linking lets the .exe files run
# under Wine without any DLL beside them. scripts/test-windows.sh uses it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OVALITH_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OVALITH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OVALITH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OVALITH_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OVALITH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the tests through Wine. Test discovery waits for ctest too, so building needs no Wine.
find_program(OVALITH_WINE wine)
if(OVALITH_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${OVALITH_WINE})
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# GoogleTest and pugixml come from source (cross-dependencies.cmake beside this file):
# OVALITH_PUGIXML_SOURCE_DIR names an unpacked pugixml source tree.
