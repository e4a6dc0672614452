# The include check on small trees of its own: each fault it exists to catch
# is caught and named, and a tree without one passes, so that a check that
# had stopped seeing includes could not pass the project's tree unseen.
#   cmake -DCHECK=cmake/check_includes.cmake -DWORK=<scratch folder> -P include_rule_test.cmake

# tree(<name> <path> <text> [<path> <text>]...): a fresh tree under WORK with
# a table of two layers, low/ and high/ (which may include low/), beside
# the files given, each listed as a source the build compiles.
function(tree name)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/layers.cmake
       "layer(low FILES low/* MAY_INCLUDE)\nlayer(high FILES high/* MAY_INCLUDE low)\n")
  file(WRITE ${WORK}/${name}.sources "")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${root}/${path} "${text}\n")
    file(APPEND ${WORK}/${name}.sources "${root}/${path}\n")
  endwhile()
endfunction()

# unlisted(<name> <path> <text> [<path> <text>]...): more files in the tree,
# none of them listed.
function(unlisted name)
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${WORK}/${name}/${path} "${text}\n")
  endwhile()
endfunction()

# expect(<name> <passes|fails> <text>...): the check's verdict on the tree
# and texts its report must hold.
function(expect name verdict)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/${name} -DLAYERS=${WORK}/${name}/layers.cmake
            -DSOURCES=${WORK}/${name}.sources -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(verdict STREQUAL "passes" AND NOT status EQUAL 0)
    message(SEND_ERROR "${name}: the check failed a sound tree:\n${output}")
  elseif(verdict STREQUAL "fails" AND status EQUAL 0)
    message(SEND_ERROR "${name}: the check passed:\n${output}")
  endif()
  foreach(text IN LISTS ARGN)
    string(FIND "${output}" "${text}" found)
    if(found EQUAL -1)
      message(SEND_ERROR "${name}: the report lacks \"${text}\":\n${output}")
    endif()
  endforeach()
endfunction()

tree(sound
  low/a.h "#pragma once"
  low/a.cpp "#include \"low/a.h\"\n#include <vector>"
  high/b.cpp "#include \"low/a.h\"\n#include <low/a.h>")
expect(sound passes "-- 3 files")

tree(upwards
  low/a.h "#pragma once"
  high/b.h "#pragma once"
  low/a.cpp "#include \"low/a.h\"\n#include \"high/b.h\"")
expect(upwards fails "low/a.cpp: #include \"high/b.h\": low may not include high")

tree(upwards_in_angle_brackets
  high/b.h "#pragma once"
  low/a.cpp "  #  include <high/b.h>")
expect(upwards_in_angle_brackets fails "low/a.cpp: #include <high/b.h>: low may not include high")

tree(relative
  low/a.h "#pragma once"
  low/a.cpp "#include \"a.h\""
  high/b.cpp "#include \"../low/a.h\"")
expect(relative fails
  "low/a.cpp: #include \"a.h\" is written relative to the including file (write \"low/a.h\")"
  "high/b.cpp: #include \"../low/a.h\" is written relative to the including file (write \"low/a.h\")")

tree(missing
  low/a.cpp "#include \"low/gone.h\"")
expect(missing fails "low/a.cpp: #include \"low/gone.h\" names no file from the project root")

# Only d.cpp is listed: the headers are read because it includes them.
tree(cycle
  low/d.cpp "#include \"low/a.h\"")
unlisted(cycle
  low/a.h "#include \"low/b.h\""
  low/b.h "#include \"low/c.h\""
  low/c.h "#include \"low/a.h\"")
expect(cycle fails "include cycle: low/a.h -> low/b.h -> low/c.h -> low/a.h")

tree(outside_every_layer
  other/e.cpp "int e;")
expect(outside_every_layer fails "other/e.cpp: in no layer (give its folder a row in layers.cmake)")

# Nothing else in the tree is read, whatever the names of its folders: build
# folders (with a compiler's probe file and a test's scratch tree) and the
# packages npm fetched.
tree(only_sources
  low/a.h "#pragma once")
unlisted(only_sources
  obj-x86_64-linux-gnu/CMakeFiles/CompilerIdCXX/CMakeCXXCompilerId.cpp "#include \"high/nothing.h\""
  redhat-linux-build/tests/include_rule/other/e.cpp "int e;"
  low/node_modules/pkg/x.h "#include \"up.h\"")
expect(only_sources passes "-- 1 files")

# A check that found nothing to read has checked nothing.
tree(nothing)
expect(nothing fails "no sources to check")

# At the top of a git work tree, the files git tracks are sources too; those
# it does not track are not.
find_program(GIT git)
if(GIT)
  tree(tracked)
  unlisted(tracked
    low/a.h "#pragma once"
    high/b.cpp "#include \"low/a.h\""
    untracked/c.cpp "#include \"high/nothing.h\"")
  execute_process(COMMAND ${GIT} -c init.defaultBranch=main init -q ${WORK}/tracked RESULT_VARIABLE status)
  if(status EQUAL 0)
    execute_process(COMMAND ${GIT} -C ${WORK}/tracked add low/a.h high/b.cpp RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    message(SEND_ERROR "tracked: could not make the git tree")
  endif()
  expect(tracked passes "-- 2 files")
endif()
