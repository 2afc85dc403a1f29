# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Ovalith developers

# The protections Debian builds its own packages with (dpkg-buildflags, hardening=+all), for
# the GNU toolchain on ELF systems: stack protector, checked string and memory functions,
# read-only relocations bound at start. Debian's compiler already makes position-independent
# executables. lintian checks the packaged program for them.
if(WIN32 OR APPLE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()

add_compile_options(-fstack-protector-strong)
# The checked functions need the optimiser, and stay out of the sanitizers' way. A level the
# distribution's flags or its compiler already choose (Debian's dpkg-buildflags, Ubuntu's GCC,
# perhaps 3) is kept: only a build without one gets level 2.
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
if(NOT OVALITH_SANITIZE AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}" MATCHES
                            "_FORTIFY_SOURCE")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -O2)
    check_cxx_source_compiles("#include <cstdio>
                               #ifdef _FORTIFY_SOURCE
                               #error the compiler chooses its own level
                               #endif
                               int main() { return 0; }" OVALITH_COMPILER_LEAVES_FORTIFY_UNSET)
    unset(CMAKE_REQUIRED_FLAGS)
    if(OVALITH_COMPILER_LEAVES_FORTIFY_UNSET)
        add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
    endif()
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
