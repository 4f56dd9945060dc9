# Dependencies point one way: the application on the program core, the
# core on the subsystems, the subsystems on the toolkit, the transcript's
# interface and the platform helpers, the toolkit and the transcript on the
# platform helpers alone. Inside the toolkit the folders are layers too: core/
# below controls/, controls/ below dialogs/, and the files at the toolkit's
# own root (its start-up, which puts the layers together) above them all.
# The one word the views below the application may say to the core is a
# command: core/command.h (with the options it carries) is theirs to
# include. And the middle knows no window: nothing in core/, audio/,
# lecture/, transcript/ or platform/ includes a header of the editor's
# windows (an editor header that includes <windows.h>, itself or through
# another), of app/ or settings/, or of the toolkit's controls.
# Fails, naming the file and the line, when a source under src/ includes a
# header of a folder or layer above its own.
#   cmake -DSOURCE_DIR=<repository>/src -P check_includes.cmake
cmake_policy(SET CMP0057 NEW)
set(subsystems audio editor lecture settings online)
set(above_platform toolkit transcript ${subsystems} core app)
set(above_toolkit transcript ${subsystems} core app)
set(above_transcript toolkit ${subsystems} core app)
set(above_subsystems core app)
# Toolkit layers from the bottom; "root" stands for a file directly in
# toolkit/.
set(toolkit_layers core controls dialogs root)

# The toolkit layer of a path below toolkit/ ("core/x.h" -> core,
# "startup.h" -> root); empty for a folder that is not a layer.
function(toolkit_layer path out)
  if(path MATCHES "^([^/]+)/")
    set(layer ${CMAKE_MATCH_1})
  else()
    set(layer root)
  endif()
  if(NOT layer IN_LIST toolkit_layers)
    set(layer "")
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# 1-based number of the line of `content` on which `text` first stands.
function(line_of content text out)
  string(FIND "${content}" "${text}" at)
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks count)
  math(EXPR line "${count} + 1")
  set(${out} ${line} PARENT_SCOPE)
endfunction()

set(command_headers core/command.h core/options_file.h)
set(windowless_folders core audio lecture transcript platform)

# The editor's window headers: those that include <windows.h>, and those
# that include one of them.
file(GLOB editor_headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/editor/*.h)
set(editor_windows "")
foreach(header ${editor_headers})
  file(STRINGS ${SOURCE_DIR}/${header} system REGEX "^[ \t]*#[ \t]*include[ \t]*<windows\\.h>")
  if(system)
    list(APPEND editor_windows ${header})
  endif()
endforeach()
set(grown TRUE)
while(grown)
  set(grown FALSE)
  foreach(header ${editor_headers})
    if(header IN_LIST editor_windows)
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${header} own REGEX "^[ \t]*#[ \t]*include[ \t]*\"editor/[^\"]+\"")
    foreach(line ${own})
      string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" path "${line}")
      if(path IN_LIST editor_windows)
        list(APPEND editor_windows ${header})
        set(grown TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

set(failures "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" folder ${source})
  if(folder STREQUAL "platform")
    set(forbidden ${above_platform})
  elseif(folder STREQUAL "toolkit")
    set(forbidden ${above_toolkit})
  elseif(folder STREQUAL "transcript")
    set(forbidden ${above_transcript})
  elseif(folder IN_LIST subsystems)
    set(forbidden ${above_subsystems})
  elseif(folder STREQUAL "core")
    set(forbidden app)
  else()
    continue()
  endif()
  set(own_rank -1)
  if(folder STREQUAL "toolkit")
    string(REGEX REPLACE "^toolkit/" "" inside ${source})
    toolkit_layer(${inside} own_layer)
    if(own_layer)
      list(FIND toolkit_layers ${own_layer} own_rank)
    endif()
  endif()
  file(READ ${SOURCE_DIR}/${source} content)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" path "${line}")
    string(REGEX REPLACE "^([^/]+)/.*" "\\1" included "${path}")
    set(wrong FALSE)
    if(folder IN_LIST windowless_folders AND (path IN_LIST editor_windows OR included STREQUAL "app" OR
       included STREQUAL "settings" OR path MATCHES "^toolkit/controls/"))
      set(wrong TRUE)
    elseif(path IN_LIST command_headers AND (folder STREQUAL "editor" OR folder STREQUAL "settings"))
      set(wrong FALSE)
    elseif(included IN_LIST forbidden)
      set(wrong TRUE)
    elseif(own_rank GREATER_EQUAL 0 AND path MATCHES "^toolkit/(.+)$")
      toolkit_layer(${CMAKE_MATCH_1} included_layer)
      if(included_layer)
        list(FIND toolkit_layers ${included_layer} included_rank)
        if(included_rank GREATER own_rank)
          set(wrong TRUE)
        endif()
      endif()
    endif()
    if(wrong)
      line_of("${content}" "${line}" number)
      string(APPEND failures "\n  src/${source}:${number}: ${line}")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes against the direction of the dependencies:${failures}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} sources, every include points down")
