# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

include(GoogleTest)

# ovalith_add_gtest(<target> SOURCES <file>... [LIBRARIES <lib>...] LABEL <label>
#                   [MAIN] [OFFSCREEN] [SCALE2X] [RESOURCES] [TIMEOUT <seconds>]
#                   [SCALES <factor>...] [FIXTURE <fixture>])
# One GoogleTest program whose tests ctest discovers under LABEL, when ctest runs: listing the
# tests while building failed the build on a loaded machine.
#   MAIN       links GoogleTest's own main(); without it the sources bring theirs (a Qt
#              application object, say).
#   OFFSCREEN  runs the tests on Qt's offscreen platform, whatever the caller's display.
#   SCALE2X    discovers them a second time as "scale2x.*", on a dense screen (QT_SCALE_FACTOR=2).
#   RESOURCES  embeds the program's resources (images, font, styles).
#   TIMEOUT    fails each test that runs longer, for tests whose fault would be a hang.
#   SCALES     discovers them again for each factor as "scale<factor>x.*" (QT_SCALE_FACTOR).
#   FIXTURE    the ctest fixture the tests need (FIXTURES_REQUIRED).
function(ovalith_add_gtest target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "MAIN;OFFSCREEN;SCALE2X;RESOURCES"
                          "LABEL;TIMEOUT;FIXTURE" "SOURCES;LIBRARIES;SCALES")
    if(NOT arg_SOURCES OR NOT arg_LABEL OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "ovalith_add_gtest(${target}): needs SOURCES and a LABEL; "
                            "unexpected: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    add_executable(${target} ${arg_SOURCES})
    if(arg_MAIN)
        set(gtest GTest::gtest_main)
    else()
        set(gtest GTest::gtest)
    endif()
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} ${gtest} ovalith_warnings)
    if(arg_RESOURCES)
        ovalith_add_resources(${target})
    endif()

    set(environment)
    if(arg_OFFSCREEN)
        set(environment ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    endif()
    if(arg_TIMEOUT)
        list(APPEND environment TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_FIXTURE)
        list(APPEND environment FIXTURES_REQUIRED ${arg_FIXTURE})
    endif()
    # The listing waits for ctest, and a busy machine gets a minute for it, not five seconds.
    set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${target} ${discovery} PROPERTIES ${environment} LABELS ${arg_LABEL})
    if(arg_SCALE2X)
        # One variable per property: the discovered tests' properties cannot carry a list.
        gtest_discover_tests(${target} ${discovery} TEST_PREFIX "scale2x."
                             PROPERTIES ${environment}
                                        ENVIRONMENT_MODIFICATION QT_SCALE_FACTOR=set:2
                                        LABELS ${arg_LABEL})
    endif()
    foreach(factor IN LISTS arg_SCALES)
        gtest_discover_tests(${target} ${discovery} TEST_PREFIX "scale${factor}x."
                             PROPERTIES ${environment}
                                        ENVIRONMENT_MODIFICATION QT_SCALE_FACTOR=set:${factor}
                                        LABELS ${arg_LABEL})
    endforeach()
endfunction()
