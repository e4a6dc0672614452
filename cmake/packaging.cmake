# What `cmake --install` puts in place: the program and its manual page.
include(GNUInstallDirs)

# The manual page carries the version given to project().
configure_file(${PROJECT_SOURCE_DIR}/doc/handicap.6.in ${PROJECT_BINARY_DIR}/handicap.6 @ONLY)

# The program and its manual page are all that is installed: the tests,
# benchmarks and fuzz targets have no install rule, and GoogleTest is the
# system's, so none of its rules come in.
install(TARGETS handicap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/handicap.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
