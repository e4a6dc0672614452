# Run by CPack on the Debian package's staged files: what Debian wants beyond the install rules.
#
# It is put in place before the package is made.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc_dir "${staged}/${CPACK_HANDICAP_DOC_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "Packaging step failed (${status}): ${command}")
  endif()
endfunction()

# A game's program goes in /usr/games, as Debian's games do: in the PATH of
# ordinary users, though not in root's.
get_filename_component(program_name "${CPACK_HANDICAP_PROGRAM}" NAME)
get_filename_component(bin_dir "${staged}/${CPACK_HANDICAP_PROGRAM}" DIRECTORY)
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/${CPACK_HANDICAP_PROGRAM}" "${staged}/games/${program_name}")
file(GLOB left_in_bin "${bin_dir}/*")
if(NOT left_in_bin)
  file(REMOVE_RECURSE "${bin_dir}")
endif()

# CPack has stripped the symbols; the compiler's notes go too, as Debian's
# own packaging tools do it.
run("${CPACK_HANDICAP_STRIP}" --remove-section=.comment --remove-section=.note
    "${staged}/games/${program_name}")

# Manual pages are compressed. gzip -n leaves out the file name and time
# stamp, so the same page always compresses to the same bytes.
run(gzip -9nf "${staged}/${CPACK_HANDICAP_MAN_PAGE}")

file(COPY "${CPACK_HANDICAP_COPYRIGHT}" "${CPACK_HANDICAP_CHANGELOG}" DESTINATION "${doc_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
run(gzip -9nf "${doc_dir}/changelog.Debian")
# The upstream changelog goes by Debian's name for it.
file(COPY_FILE "${CPACK_HANDICAP_UPSTREAM_CHANGELOG}" "${doc_dir}/changelog")
file(CHMOD "${doc_dir}/changelog" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
run(gzip -9nf "${doc_dir}/changelog")
