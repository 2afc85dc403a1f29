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
# The checked functions need the optimiser, and stay out of the sanitizers' way.
if(NOT OVALITH_SANITIZE)
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>"
                        "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
