# Makes the installer from the stripped package folder: the lists of the
# files it installs and removes (nothing else of the install folder is
# touched, so the user's files there stay), then makensis.
#   cmake -DPACKAGE=... -DWORK=... -DSCRIPT=... -DMAKENSIS=... -DOUTFILE=... -DICON=... -DFILE_VERSION=... -P installer.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${PACKAGE}" "${PACKAGE}/*")
list(SORT files)
set(install "")
set(uninstall "")
set(folders "")
set(lastFolder "-")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" windowsFile "${file}")
  if(NOT folder STREQUAL lastFolder)
    string(REPLACE "/" "\\" windowsFolder "${folder}")
    if(folder STREQUAL "")
      string(APPEND install "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install "SetOutPath \"$INSTDIR\\${windowsFolder}\"\n")
      list(APPEND folders "${windowsFolder}")
    endif()
    set(lastFolder "${folder}")
  endif()
  string(APPEND install "File \"${file}\"\n")
  string(APPEND uninstall "Delete \"$INSTDIR\\${windowsFile}\"\n")
endforeach()
# Deepest first; only when empty.
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(APPEND uninstall "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE "${WORK}/install_files.nsh" "${install}")
file(WRITE "${WORK}/uninstall_files.nsh" "${uninstall}")
file(REMOVE "${OUTFILE}")
execute_process(COMMAND "${MAKENSIS}" -V2 -NOCD -INPUTCHARSET UTF8 "-DOUTFILE=${OUTFILE}" "-DICON=${ICON}"
                        "-DFILE_VERSION=${FILE_VERSION}" "-DFILES=${WORK}/install_files.nsh"
                        "-DUNFILES=${WORK}/uninstall_files.nsh" "${SCRIPT}"
                WORKING_DIRECTORY "${PACKAGE}" COMMAND_ERROR_IS_FATAL ANY)
