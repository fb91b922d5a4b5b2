# What an installation holds besides the programs, the bridge and the desktop files:
# the manual pages and octavane-cli's shell completion. The Debian packages (debian/)
# are made from this installation.
configure_file(${PROJECT_SOURCE_DIR}/resources/octavane.1.in ${PROJECT_BINARY_DIR}/man/octavane.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/octavane-cli.1.in ${PROJECT_BINARY_DIR}/man/octavane-cli.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/octavane.1 ${PROJECT_BINARY_DIR}/man/octavane-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The bash completion, written at build time by octavane-cli-completion from the command
# line's own option table, column names and formats, so that it follows every new option.
set(OCTAVANE_COMPLETION ${PROJECT_BINARY_DIR}/completion/octavane-cli)
add_custom_command(OUTPUT ${OCTAVANE_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/completion
  COMMAND octavane-cli-completion bash > ${OCTAVANE_COMPLETION}
  DEPENDS octavane-cli-completion VERBATIM)
add_custom_target(octavane_completion ALL DEPENDS ${OCTAVANE_COMPLETION})
install(FILES ${OCTAVANE_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# A release names its version twice: here and in debian/changelog's first entry.
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog OCTAVANE_CHANGELOG_TOP LIMIT_COUNT 1)
  if(NOT OCTAVANE_CHANGELOG_TOP MATCHES "^octavane \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "debian/changelog begins with '${OCTAVANE_CHANGELOG_TOP}', not version ${PROJECT_VERSION}")
  endif()
endif()
