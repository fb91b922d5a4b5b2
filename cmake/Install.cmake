# What an installation holds besides the programs, the bridge and the desktop files:
# the manual pages and octavane-cli's shell completion. The Debian packages (debian/)
# are made from this installation.
configure_file(${PROJECT_SOURCE_DIR}/resources/octavane.1.in ${PROJECT_BINARY_DIR}/man/octavane.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/octavane-cli.1.in ${PROJECT_BINARY_DIR}/man/octavane-cli.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/octavane.1 ${PROJECT_BINARY_DIR}/man/octavane-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Completion scripts written at build time by octavane-cli-completion from the command
# line's own option table, column names and formats, so they follow every new option.
set(OCTAVANE_COMPLETIONS ${PROJECT_BINARY_DIR}/completion)
add_custom_command(OUTPUT ${OCTAVANE_COMPLETIONS}/octavane-cli ${OCTAVANE_COMPLETIONS}/_octavane-cli
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OCTAVANE_COMPLETIONS}
  COMMAND octavane-cli-completion bash > ${OCTAVANE_COMPLETIONS}/octavane-cli
  COMMAND octavane-cli-completion zsh > ${OCTAVANE_COMPLETIONS}/_octavane-cli
  DEPENDS octavane-cli-completion VERBATIM)
add_custom_target(octavane_completions ALL
  DEPENDS ${OCTAVANE_COMPLETIONS}/octavane-cli ${OCTAVANE_COMPLETIONS}/_octavane-cli)
install(FILES ${OCTAVANE_COMPLETIONS}/octavane-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${OCTAVANE_COMPLETIONS}/_octavane-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# A release names its version twice: here and in debian/changelog's first entry.
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
  file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog OCTAVANE_CHANGELOG_TOP LIMIT_COUNT 1)
  if(NOT OCTAVANE_CHANGELOG_TOP MATCHES "^octavane \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "debian/changelog begins with '${OCTAVANE_CHANGELOG_TOP}', not version ${PROJECT_VERSION}")
  endif()
endif()
