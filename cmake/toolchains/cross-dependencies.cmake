# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# GoogleTest and pugixml compiled from source for a cross build, under the target names that
# find_package gives on the build machine: Debian packages pugixml for the build machine only.
# Their folders are OVALITH_GTEST_SOURCE_DIR and OVALITH_PUGIXML_SOURCE_DIR (CMakeLists.txt).
if(BUILD_TESTING AND NOT EXISTS ${OVALITH_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in '${OVALITH_GTEST_SOURCE_DIR}': install googletest")
endif()
if(NOT EXISTS ${OVALITH_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
    message(FATAL_ERROR "No pugixml sources in '${OVALITH_PUGIXML_SOURCE_DIR}': set OVALITH_PUGIXML_SOURCE_DIR")
endif()

set(BUILD_SHARED_LIBS OFF)
# SYSTEM: their headers go through -isystem, so our warning flags don't reach into them.
# GoogleTest names its own targets GTest::gtest, GTest::gtest_main and so on.
if(BUILD_TESTING)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${OVALITH_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

add_library(pugixml STATIC ${OVALITH_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${OVALITH_PUGIXML_SOURCE_DIR}/src)
add_library(pugixml::pugixml ALIAS pugixml)
