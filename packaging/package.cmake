# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package): kelvo-archive_VERSION_amd64.deb by CPack's DEB generator.

# Debian's documents of the package: the copyright file and the changelog, compressed without
# a name or time inside.
set(package_changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${package_changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${package_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(kelvo-package-changelog ALL DEPENDS ${package_changelog})
set(package_docs ${CMAKE_INSTALL_DATADIR}/doc/kelvo-archive)
install(FILES packaging/copyright ${package_changelog} DESTINATION ${package_docs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo-archive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reads and keeps the archives of KELVO-3 heat meters")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop program for the people who service KELVO-3 heat meters\n"
    "(variants R1K, R2K and R3K). It reads a meter's header and its daily and\n"
    "hourly archives over a serial line, or the archives gathered on a memory\n"
    "card through a card reader on a parallel port, keeps every archive as a\n"
    "data file (*.kvd), and shows, charts, copies and prints it.\n"
    "\n"
    "The package holds the windows (kelvo-archive), the same work without\n"
    "windows (kelvo-cli) and a simulated meter on a pseudo-terminal\n"
    "(kelvo-meter-sim).")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "KELVO-3 archive developers <maintainers@users.noreply.c-seed-2323f735.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What Qt loads at run time, which dpkg-shlibdeps cannot see: its Russian texts, the SVG
# pictures, the platform plugins, the database drivers, and the fonts the layouts are measured
# in. No servers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, libqt6svg6, qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, fonts-liberation2, fonts-dejavu-core")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
