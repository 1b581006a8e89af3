# SPDX-FileCopyrightText: 2026 The knobscale developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a user's desktop gets besides the programs (manual pages, AppStream metadata, the scalable
# icon, bash completion, the package's own documents), and the Debian package that holds it all:
# `make package`, or `cpack -G DEB` in a release build folder.

include(GNUInstallDirs)

set(KNOBSCALE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KNOBSCALE_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The program's licence, as SPDX names it (COPYING, packaging/copyright).
set(KNOBSCALE_LICENSE "GPL-3.0-or-later")
set(KNOBSCALE_PACKAGE_MAINTAINER "Knob Scale developers <knobscale@users.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

# A package whose version has no entry in the changelog would describe another release.
file(STRINGS ${KNOBSCALE_PACKAGING_DIR}/changelog knobscale_changelog_top LIMIT_COUNT 1)
if(NOT knobscale_changelog_top MATCHES "^knobscale \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not begin with an entry for version "
                        "${PROJECT_VERSION}: add one")
endif()

# The metadata's releases are the changelog's entries, newest first: version and day.
file(STRINGS ${KNOBSCALE_PACKAGING_DIR}/changelog knobscale_changelog_lines
     REGEX "^knobscale \\(|^ -- ")
set(KNOBSCALE_RELEASES "")
set(knobscale_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS knobscale_changelog_lines)
    if(line MATCHES "^knobscale \\(([^)]+)\\) ")
        set(knobscale_release_version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
           AND DEFINED knobscale_release_version)
        list(FIND knobscale_months ${CMAKE_MATCH_2} month)
        if(month LESS 0)
            message(FATAL_ERROR "packaging/changelog: no month '${CMAKE_MATCH_2}' in: ${line}")
        endif()
        math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
        string(LENGTH "${month}" digits)
        if(digits EQUAL 1)
            set(month "0${month}")
        endif()
        set(day ${CMAKE_MATCH_1})
        string(LENGTH "${day}" digits)
        if(digits EQUAL 1)
            set(day "0${day}")
        endif()
        string(APPEND KNOBSCALE_RELEASES
               "    <release version=\"${knobscale_release_version}\" "
               "date=\"${CMAKE_MATCH_3}-${month}-${day}\"/>\n")
        unset(knobscale_release_version)
    else()
        message(FATAL_ERROR "packaging/changelog: an entry's trailer line is not as Debian "
                            "writes it: ${line}")
    endif()
endforeach()
string(REGEX REPLACE "\n$" "" KNOBSCALE_RELEASES "${KNOBSCALE_RELEASES}")
# The manual pages carry the version and the date of this release, the date of its changelog entry,
# so the same sources give the same pages whenever they are built.
set(KNOBSCALE_VERSION ${PROJECT_VERSION})
file(STRINGS ${KNOBSCALE_PACKAGING_DIR}/changelog knobscale_changelog_signature REGEX "^ -- "
     LIMIT_COUNT 1)
if(NOT knobscale_changelog_signature MATCHES
   ", ([0-9]?[0-9]) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog's first entry has no date in its signature line")
endif()
set(knobscale_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND knobscale_months ${CMAKE_MATCH_2} knobscale_month)
math(EXPR knobscale_month "${knobscale_month} + 1")
set(knobscale_day ${CMAKE_MATCH_1})
set(knobscale_year ${CMAKE_MATCH_3})
string(LENGTH ${knobscale_day} knobscale_day_digits)
if(knobscale_day_digits EQUAL 1)
    set(knobscale_day "0${knobscale_day}")
endif()
if(knobscale_month LESS 10)
    set(knobscale_month "0${knobscale_month}")
endif()
set(KNOBSCALE_RELEASE_DATE "${knobscale_year}-${knobscale_month}-${knobscale_day}")

configure_file(${KNOBSCALE_PACKAGING_DIR}/metainfo.xml.in
               ${KNOBSCALE_PACKAGING_OUT}/${KNOBSCALE_APPSTREAM_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog are installed compressed, as Debian wants them; -n keeps the
# file name and time out of the archive, so the same sources give the same bytes.
find_program(KNOBSCALE_GZIP gzip REQUIRED)
set(knobscale_compressed)
foreach(page knobscale.1 knobscale-export.1)
    configure_file(${KNOBSCALE_PACKAGING_DIR}/${page} ${KNOBSCALE_PACKAGING_OUT}/${page} @ONLY)
    list(APPEND knobscale_compressed ${KNOBSCALE_PACKAGING_OUT}/${page}.gz)
    add_custom_command(OUTPUT ${KNOBSCALE_PACKAGING_OUT}/${page}.gz
        COMMAND ${KNOBSCALE_GZIP} -9nc ${KNOBSCALE_PACKAGING_OUT}/${page}
                > ${KNOBSCALE_PACKAGING_OUT}/${page}.gz
        DEPENDS ${KNOBSCALE_PACKAGING_OUT}/${page} VERBATIM)
endforeach()
add_custom_command(OUTPUT ${KNOBSCALE_PACKAGING_OUT}/changelog.gz
    COMMAND ${KNOBSCALE_GZIP} -9nc ${KNOBSCALE_PACKAGING_DIR}/changelog
            > ${KNOBSCALE_PACKAGING_OUT}/changelog.gz
    DEPENDS ${KNOBSCALE_PACKAGING_DIR}/changelog VERBATIM)
list(APPEND knobscale_compressed ${KNOBSCALE_PACKAGING_OUT}/changelog.gz)
add_custom_target(knobscale_compressed_docs ALL DEPENDS ${knobscale_compressed})

install(FILES ${KNOBSCALE_PACKAGING_OUT}/knobscale.1.gz ${KNOBSCALE_PACKAGING_OUT}/knobscale-export.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KNOBSCALE_PACKAGING_OUT}/${KNOBSCALE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KNOBSCALE_PACKAGING_DIR}/knobscale.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${KNOBSCALE_PACKAGING_DIR}/knobscale-export.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME knobscale-export)
install(FILES ${KNOBSCALE_PACKAGING_DIR}/${KNOBSCALE_APPSTREAM_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KNOBSCALE_PACKAGING_DIR}/copyright ${KNOBSCALE_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's example table and a first page to read, where Debian keeps a package's examples.
install(FILES ${PROJECT_SOURCE_DIR}/docs/panel.csv
              ${KNOBSCALE_PACKAGING_DIR}/examples/getting-started.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The compiler's and linker's version notes (.comment) say nothing to a user; Debian removes
# them from what it installs. Runs after the programs' own install rules (and their stripping).
find_program(KNOBSCALE_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy REQUIRED)
install(CODE "
    foreach(program knobscale knobscale-export)
        execute_process(COMMAND \"${KNOBSCALE_OBJCOPY}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME knobscale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The first line is the summary; the rest is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "draw the printed scale for a potentiometer knob
A small desktop tool that draws the printed scale for a potentiometer
knob from its rotation angle and its minimum, maximum and nominal
resistance: two rings, 91 radial ticks numbered in Hz or RPM, the
mechanical end stops and the unit caption, exact to the pixel and ready
to print. knobscale-export writes the same scale into a PNG, SVG or PDF
file from the command line.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KNOBSCALE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps finds the libraries; what is loaded at run time by name is added here: the
# font every label is measured in, the single-stroke font's glyphs (libhersheyfont reads them by
# name) and Qt's Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-extra, hershey-fonts-data, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
