# GoogleTest and pugixml compiled from source for a cross build, under the target names that
# find_package gives on the build machine: Debian packages pugixml for the build machine only.
set(OVALITH_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
set(OVALITH_PUGIXML_SOURCE_DIR "" CACHE PATH "Unpacked pugixml source tree")
if(NOT EXISTS ${OVALITH_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in '${OVALITH_GTEST_SOURCE_DIR}': install googletest")
endif()
if(NOT EXISTS ${OVALITH_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
    message(FATAL_ERROR "No pugixml sources in '${OVALITH_PUGIXML_SOURCE_DIR}': set OVALITH_PUGIXML_SOURCE_DIR")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF)
# SYSTEM: their headers go through -isystem, so our warning flags don't reach into them.
# GoogleTest names its own targets GTest::gtest, GTest::gtest_main and so on.
add_subdirectory(${OVALITH_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)

add_library(pugixml STATIC ${OVALITH_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${OVALITH_PUGIXML_SOURCE_DIR}/src)
add_library(pugixml::pugixml ALIAS pugixml)
