# Include roots, one per target, so that the build keeps the layers apart.
#
# No target sees the project root. Each one is given a directory of its own in
# the build tree holding links to the headers of its folder, placed under the
# folder's path, so that every file still includes "console/text_screen.h" or
# "console/terminal/renderer.h" and a header can be found only through a target
# that publishes it. A handicapper file that includes a terminal header fails
# to compile: the handicapper's roots hold handicapper/ and console/*.h, and
# console/terminal/ is published by the terminal target alone.

# include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>
#              [HEADERS_ONLY | HEADERS <name>...])
#   Gives <target> the include root ${PROJECT_BINARY_DIR}/include/<target>, in
#   which <folder> (relative to the project root) stands for the source folder
#   with everything below it. HEADERS_ONLY takes only the .h files directly in
#   <folder>, for a folder that holds another layer's folder (console/ holds
#   console/terminal/). HEADERS takes only the named headers of <folder>, for
#   a folder that two targets share (the terminal code of every back end
#   beside the POSIX back end's own).
function(include_root target scope folder)
  cmake_parse_arguments(PARSE_ARGV 3 ROOT "HEADERS_ONLY" "" "HEADERS")
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(source ${PROJECT_SOURCE_DIR}/${folder})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  # A build tree made before a folder changed how it is published holds a link
  # where a directory of links now goes, or the reverse: writing through the old
  # link would put links into the source folder over its own headers. Start the
  # entry afresh; removing never follows a link, so the sources are safe.
  file(REMOVE_RECURSE ${root}/${folder})
  if(ROOT_HEADERS_ONLY OR ROOT_HEADERS)
    if(ROOT_HEADERS_ONLY)
      # A header added to the folder is linked on the next build.
      file(GLOB headers CONFIGURE_DEPENDS ${source}/*.h)
    else()
      list(TRANSFORM ROOT_HEADERS PREPEND ${source}/ OUTPUT_VARIABLE headers)
    endif()
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      if(NOT EXISTS ${header})
        message(FATAL_ERROR "include_root(${target}): no ${header}")
      endif()
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
