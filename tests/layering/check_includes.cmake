# Dependencies point one way: the application on the subsystems, the
# subsystems on the toolkit and the platform helpers, the toolkit on the
# platform helpers. Fails, naming the file and the line, when a source under
# src/ includes a header of a folder above its own.
#   cmake -DSOURCE_DIR=<repository>/src -P check_includes.cmake
cmake_policy(SET CMP0057 NEW)
set(subsystems audio editor lecture settings online)
set(above_platform toolkit ${subsystems} app)
set(above_toolkit ${subsystems} app)

set(failures "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" folder ${source})
  if(folder STREQUAL "platform")
    set(forbidden ${above_platform})
  elseif(folder STREQUAL "toolkit")
    set(forbidden ${above_toolkit})
  elseif(folder IN_LIST subsystems)
    set(forbidden app)
  else()
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE ".*\"([^/\"]+)/.*" "\\1" included "${line}")
    if(included IN_LIST forbidden)
      string(APPEND failures "\n  src/${source}: ${line}")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes against the direction of the dependencies:${failures}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} sources, every include points down")
