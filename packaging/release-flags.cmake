# SPDX-FileCopyrightText: 2026 The knobscale developers
# SPDX-License-Identifier: GPL-3.0-or-later
# How the installed programs are built, as Debian builds its own packages.

# Both programs live in the system's bin folder and find Qt where the system keeps it: a RUNPATH
# pointing beside them would only let a stray library there be loaded first.
set(CMAKE_INSTALL_RPATH "")
set(CMAKE_SKIP_INSTALL_RPATH ON)

# Debian's hardening flags (fortify, strong stack protector, format security, relro, bind-now)
# for the release build, taken from dpkg-buildflags where it exists. Sanitizer builds keep their
# own: fortified functions hide the accesses that AddressSanitizer is there to see. None of these
# flags touch floating point.
option(KNOBSCALE_HARDENING "Release builds take Debian's hardening flags from dpkg-buildflags" ON)
find_program(KNOBSCALE_DPKG_BUILDFLAGS dpkg-buildflags)
if(KNOBSCALE_HARDENING AND KNOBSCALE_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release"
   AND NOT KNOBSCALE_SANITIZE)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                ${KNOBSCALE_DPKG_BUILDFLAGS} --get ${kind}
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE knobscale_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    # Debian 12's defaults lack stack clash and control flow protection, which later releases add.
    include(CheckCXXCompilerFlag)
    foreach(flag -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "KNOBSCALE_HAS${flag}" has_flag)
        check_cxx_compiler_flag(${flag} ${has_flag})
        if(${has_flag} AND NOT knobscale_CXXFLAGS MATCHES "${flag}")
            string(APPEND knobscale_CXXFLAGS " ${flag}")
        endif()
    endforeach()
    # CMake's Release flags follow these and keep their own optimisation level.
    string(APPEND CMAKE_CXX_FLAGS " ${knobscale_CPPFLAGS} ${knobscale_CXXFLAGS}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " ${knobscale_LDFLAGS}")
    message(STATUS "knobscale: Debian hardening flags from ${KNOBSCALE_DPKG_BUILDFLAGS}")
endif()
