# Debian packages made with CPack: `cmake --build BUILD --target package`.
#   octavane        the program, octavane-cli, help page, icons, desktop entry,
#                   AppStream metadata and man pages
#   octavane-calc   the LibreOffice Calc bridge of "Save Results As Excel File"; it needs
#                   the office's UNO runtime, which the program itself never loads
set(OCTAVANE_MAINTAINER "Octavane maintainers <octavane@kestrelby.example>")

# The documents Debian asks of every package.
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog)
add_custom_target(octavane_debian_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
# Manual pages, compressed as Debian installs them.
configure_file(${PROJECT_SOURCE_DIR}/resources/octavane.1.in ${PROJECT_BINARY_DIR}/debian/octavane.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/octavane-cli.1.in ${PROJECT_BINARY_DIR}/debian/octavane-cli.1 @ONLY)
foreach(page octavane octavane-cli)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/${page}.1.gz
    COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/debian/${page}.1 > ${PROJECT_BINARY_DIR}/debian/${page}.1.gz
    DEPENDS ${PROJECT_BINARY_DIR}/debian/${page}.1)
  list(APPEND OCTAVANE_MAN_PAGES ${PROJECT_BINARY_DIR}/debian/${page}.1.gz)
endforeach()
add_custom_target(octavane_man_pages ALL DEPENDS ${OCTAVANE_MAN_PAGES})
install(FILES ${OCTAVANE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT octavane)
foreach(package octavane octavane-calc)
  set(component ${package})
  if(package STREQUAL octavane-calc)
    set(component calc)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/octavane-calc.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME octavane-calc COMPONENT calc)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME octavane)
set(CPACK_PACKAGE_VENDOR Kestrelby)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${OCTAVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${OCTAVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL octavane)
if(OCTAVANE_CALC_BRIDGE)
  list(APPEND CPACK_COMPONENTS_ALL calc)
endif()

set(CPACK_DEBIAN_OCTAVANE_PACKAGE_NAME octavane)
set(CPACK_COMPONENT_OCTAVANE_DESCRIPTION "write IPv4 addresses as IPv6 text, one or millions at a time
Octavane writes IPv4 addresses as the IPv4-compatible IPv6 address in four
spellings: full, shorthand, and both with the IPv4 part in dot notation.
Convert one address in the main window, or whole lists in the batch window:
load text files of any size, tick the rows to keep and save them as aligned
text, copy them to the clipboard or send them to a LibreOffice Calc sheet.
The other embeddings (IPv4-mapped, 6to4, NAT64, RFC 5952 text, reverse
names) are a right-click away, and octavane-cli converts lists in scripts.")
# Qt's window-system plugins and the fonts the windows ask for are not linked, so
# dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_OCTAVANE_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_OCTAVANE_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation, libqt6svg6, xdg-utils")
set(CPACK_DEBIAN_OCTAVANE_PACKAGE_SUGGESTS "octavane-calc")

set(CPACK_DEBIAN_CALC_PACKAGE_NAME octavane-calc)
set(CPACK_DEBIAN_CALC_PACKAGE_SECTION net)
set(CPACK_COMPONENT_CALC_DESCRIPTION "LibreOffice Calc export for Octavane
Lets Octavane's batch window send the ticked rows to a new LibreOffice Calc
sheet (Save Results As Excel File): texts stay texts and the columns are
fitted. Without it, everything else in Octavane works as usual.")
set(CPACK_DEBIAN_CALC_PACKAGE_DEPENDS "octavane (= ${PROJECT_VERSION}), libreoffice-calc | libreoffice-calc-nogui")

include(CPack)
