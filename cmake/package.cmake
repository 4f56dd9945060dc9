# Makes the release archives from dist/: every program and library stripped
# of its debug information, which goes beside it into a second archive (one
# .debug file each, found again by a debugger through the link left in the
# stripped file). dist/ itself keeps its symbols for the tests.
#   cmake -DDIST=... -DOUT=... -DOBJCOPY=... -P package.cmake
file(REMOVE_RECURSE "${OUT}/package" "${OUT}/symbols")
file(COPY "${DIST}/" DESTINATION "${OUT}/package")
file(GLOB_RECURSE binaries RELATIVE "${OUT}/package" "${OUT}/package/*.exe" "${OUT}/package/*.dll")
foreach(binary IN LISTS binaries)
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
