# The include check on small trees of its own: each fault it exists to catch
# is caught and named, and a tree without one passes, so that a check that
# had stopped seeing includes could not pass the project's tree unseen.
#   cmake -DCHECK=cmake/check_includes.cmake -DWORK=<scratch folder> -P include_rule_test.cmake

# tree(<name> <path> <text> [<path> <text>]...): a fresh tree under WORK with
# a table of two layers, low/ and high/ (which may include low/), beside
# the files given.
function(tree name)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/layers.cmake
       "layer(low FILES low/* MAY_INCLUDE)\nlayer(high FILES high/* MAY_INCLUDE low)\n")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${root}/${path} "${text}\n")
  endwhile()
endfunction()

# expect(<name> <passes|fails> <text>...): the check's verdict on the tree
# and texts its report must hold.
function(expect name verdict)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DROOT=${WORK}/${name} -DLAYERS=${WORK}/${name}/layers.cmake -P ${CHECK}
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

tree(cycle
  low/a.h "#include \"low/b.h\""
  low/b.h "#include \"low/c.h\""
  low/c.h "#include \"low/a.h\""
  low/d.cpp "#include \"low/a.h\"")
expect(cycle fails "include cycle: low/a.h -> low/b.h -> low/c.h -> low/a.h")

tree(outside_every_layer
  other/e.cpp "int e;")
expect(outside_every_layer fails "other/e.cpp: in no layer (give its folder a row in layers.cmake)")

# Build trees and packages npm fetched are not the project's sources.
tree(skipped
  low/a.h "#pragma once"
  build-x/gen.cpp "#include \"high/nothing.h\""
  low/node_modules/pkg/x.h "#include \"up.h\"")
expect(skipped passes "-- 1 files")
