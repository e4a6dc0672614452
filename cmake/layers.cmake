# The layers of the tree and which may include which: the one statement of the
# include rule, held against every include of the tree by check_includes.cmake
# (the IncludeRule test).
#
# layer(<name> FILES <pattern>... MAY_INCLUDE <layer>...)
#   The files of the layer, as paths from the project root in which * stands
#   for any part of one name (never a /), and the layers its files may include
#   besides its own. A file belongs to the first row that names it. A new
#   folder of sources needs a row.

# Pure code, no system call.
layer(console FILES console/* MAY_INCLUDE)

# What every back end shares; terminal.h is the one interface the entry point
# sees.
layer(terminal_shared
  FILES console/terminal/*
  MAY_INCLUDE console)

# The back ends: each sees the shared terminal code, never another's headers.
layer(terminal_posix FILES console/terminal/posix/* MAY_INCLUDE terminal_shared console)
layer(terminal_windows FILES console/terminal/windows/* MAY_INCLUDE terminal_shared console)
layer(terminal_web FILES console/terminal/web/* MAY_INCLUDE terminal_shared console)

layer(handicapper FILES handicapper/* MAY_INCLUDE console)

# What the web build puts in front of every file (-include): the standard
# library's headers only.
layer(web_build FILES cmake/web/* MAY_INCLUDE)

# The entry point: the program on top of the terminal's one interface.
layer(app FILES app/* MAY_INCLUDE handicapper terminal_shared console)

# The test doubles that tests, benchmarks and fuzz targets share.
layer(test_support FILES tests/support/* MAY_INCLUDE console)

# The tests reach into every layer they test, the back ends' own units
# included; the test programs are split by layer in tests/CMakeLists.txt.
# tests/windows/ holds what runs the Windows program from outside.
layer(tests
  FILES tests/* tests/windows/*
  MAY_INCLUDE test_support handicapper terminal_posix terminal_windows terminal_web
              terminal_shared console)

# Benchmarks and fuzz targets drive the program through the shared terminal
# code, as the entry point does.
layer(bench FILES bench/* MAY_INCLUDE test_support handicapper terminal_shared console)
layer(fuzz FILES fuzz/* MAY_INCLUDE test_support handicapper terminal_shared console)
