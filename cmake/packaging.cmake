# What `cmake --install` puts in place, and the Debian package CPack makes of it.
include(GNUInstallDirs)

# The manual page carries the version given to project() and, as its date,
# the day of SOURCE_DATE_EPOCH (the release's commit, as the release and
# package scripts set it), or today's date for a build without it. CMake names
# the month in English whatever the locale.
string(TIMESTAMP manual_year "%Y" UTC)
string(TIMESTAMP manual_month_name "%B" UTC)
string(TIMESTAMP manual_day "%d" UTC)
math(EXPR manual_day "${manual_day}")  # no leading zero
set(HANDICAP_MANUAL_DATE "${manual_month_name} ${manual_day}, ${manual_year}")

# manual_for(<posix|windows> <output>): the page for one platform, from the
# lines both share and those marked as its own.
function(manual_for platform output)
  file(READ ${PROJECT_SOURCE_DIR}/doc/handicap.6.in rest)
  # The source's own opening comments speak of this build, not of the page.
  string(REGEX REPLACE "^(\\.\\\\\"[^\n]*\n)+" "" rest "${rest}")
  set(page "")
  set(keep TRUE)
  while(TRUE)
    string(REGEX MATCH "\n\\.\\\\\" (posix|windows|both):\n" marker "${rest}")
    if(NOT marker)
      break()
    endif()
    # The marker's line goes, the line end before it stays.
    string(FIND "${rest}" "${marker}" at)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${rest}" 0 ${at} lines)
    if(keep)
      string(APPEND page "${lines}")
    endif()
    string(LENGTH "${marker}" length)
    math(EXPR at "${at} + ${length} - 1")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    if(CMAKE_MATCH_1 STREQUAL "both" OR CMAKE_MATCH_1 STREQUAL platform)
      set(keep TRUE)
    else()
      set(keep FALSE)
    endif()
  endwhile()
  if(keep)
    string(APPEND page "${rest}")
  endif()
  file(CONFIGURE OUTPUT ${output} CONTENT "${page}" @ONLY)
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/handicap.6.in)
# The manual page, and the Windows zip's text of the same program.
manual_for(posix ${PROJECT_BINARY_DIR}/handicap.6)
manual_for(windows ${PROJECT_BINARY_DIR}/handicap-windows.6)

# The program and its manual page are all that is installed: the tests,
# benchmarks and fuzz targets have no install rule, and GoogleTest is the
# system's, so none of its rules come in.
install(TARGETS handicap RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/handicap.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# `cpack -G DEB` in the build directory makes handicap_<version>-1_<arch>.deb.
set(CPACK_PACKAGE_CONTACT "the handicap developers <handicap@example.org>"
    CACHE STRING "Maintainer of the Debian package, as: name <address>")
set(CPACK_PACKAGE_VENDOR "the handicap developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# Debian shows the long description as it stands, so its lines are kept short.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "handicap takes one horse race at a time: the track, the date and the race"
  "number, then horse by horse its name, races run, winnings and first, second"
  "and third places. It works out dollars per race, a finish factor and a"
  "composite score for every horse, shows a ranking screen for each measure,"
  "and names its pick and the near contenders."
  ""
  "It runs full screen in a text terminal of at least 80 columns by 25 rows,"
  "and reads and writes no files.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The package's architecture is that of the program inside it, as the
# compiler names its target: a cross build is packaged for the machine it
# was built for, never for the one that built it. The web build makes no
# package, and is given none.
if(NOT WIN32 AND NOT EMSCRIPTEN AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                  OUTPUT_VARIABLE compiler_target OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(HANDICAP_DPKG_ARCHITECTURE dpkg-architecture)
  if(HANDICAP_DPKG_ARCHITECTURE AND compiler_target)
    execute_process(COMMAND ${HANDICAP_DPKG_ARCHITECTURE} -t ${compiler_target} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE debian_architecture OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND debian_architecture)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
    endif()
  endif()
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE AND CMAKE_CROSSCOMPILING)
    message(WARNING "No Debian architecture for the compiler's target '${compiler_target}' "
                    "(dpkg-architecture from dpkg-dev names it); a Debian package of this "
                    "build would be labelled with the build machine's.")
  endif()
endif()

# What Debian wants in a package beyond the install rules (a compressed manual
# page, a copyright file, a changelog) is added to the staged files by a script
# that CPack runs; these variables reach it through CPackConfig.cmake.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/staging.cmake)
set(CPACK_HANDICAP_PROGRAM ${CMAKE_INSTALL_BINDIR}/handicap${CMAKE_EXECUTABLE_SUFFIX})
set(CPACK_HANDICAP_STRIP ${CMAKE_STRIP})
set(CPACK_HANDICAP_MAN_PAGE ${CMAKE_INSTALL_MANDIR}/man6/handicap.6)
set(CPACK_HANDICAP_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME})
set(CPACK_HANDICAP_COPYRIGHT ${PROJECT_SOURCE_DIR}/cmake/debian/copyright)
set(CPACK_HANDICAP_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian)
set(CPACK_HANDICAP_UPSTREAM_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
# The changelog's one entry is this build of the package; SOURCE_DATE_EPOCH,
# when set, fixes its date for a reproducible package.
string(TIMESTAMP HANDICAP_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${CPACK_HANDICAP_CHANGELOG} @ONLY)

include(CPack)
