# Makes the release archives from dist/: every program and library stripped
# of its debug information, which goes beside it into a second archive (one
# .debug file each, found again by a debugger through the link left in the
# stripped file). dist/ itself keeps its symbols for the tests.
#   cmake -DDIST=... -DOUT=... -DOBJCOPY=... -P package.cmake
file(REMOVE_RECURSE "${OUT}/package" "${OUT}/symbols")
# Only what the build made: the program run from dist/ (./run, the tests)
# leaves its settings, play history and recovery copies there, and those
# are a user's, not the release's.
file(GLOB_RECURSE shipped LIST_DIRECTORIES false RELATIVE "${DIST}" "${DIST}/*.exe" "${DIST}/*.dll")
foreach(file IN LISTS shipped)
  get_filename_component(folder "${OUT}/package/${file}" DIRECTORY)
  file(COPY "${DIST}/${file}" DESTINATION "${folder}")
endforeach()
foreach(binary IN LISTS shipped)
  set(stripped "${OUT}/package/${binary}")
  set(symbols "${OUT}/symbols/${binary}.debug")
  get_filename_component(symbolsDir "${symbols}" DIRECTORY)
  get_filename_component(symbolsName "${symbols}" NAME)
  file(MAKE_DIRECTORY "${symbolsDir}")
  execute_process(COMMAND "${OBJCOPY}" --only-keep-debug "${stripped}" "${symbols}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${OBJCOPY}" --strip-debug --strip-unneeded "${stripped}" COMMAND_ERROR_IS_FATAL ANY)
  # The link names the file only; a debugger looks for it beside the binary.
  execute_process(COMMAND "${OBJCOPY}" "--add-gnu-debuglink=${symbolsName}" "${stripped}"
                  WORKING_DIRECTORY "${symbolsDir}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE "${OUT}/Zelvo-win64.zip" "${OUT}/Zelvo-win64-symbols.zip")
execute_process(COMMAND zip -qr "${OUT}/Zelvo-win64.zip" . WORKING_DIRECTORY "${OUT}/package" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND zip -qr "${OUT}/Zelvo-win64-symbols.zip" . WORKING_DIRECTORY "${OUT}/symbols"
                COMMAND_ERROR_IS_FATAL ANY)
