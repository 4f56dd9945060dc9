; Zelvo's installer: a per-user install (no administrator), so that the
; settings, the play history and the recovery copies the program keeps
; beside Zelvo.exe stay writable. makensis is run in the stripped package
; folder by installer.cmake, which also writes the two file lists:
;   -DOUTFILE= -DICON= -DFILE_VERSION=6.1.N -DFILES= -DUNFILES=
; Command line: /S silent; /NODESKTOP no desktop shortcut; /D=folder.
; The uninstaller: /S silent (keeps the user's files); /DELETESETTINGS deletes
; them without asking.
; A 64-bit installer for a 64-bit program: it runs where the program can.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Zelvo录音整理工具"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelvo"
!define MAIN_WINDOW_CLASS "Zelvo_MainWindow"
!define UNINSTALLER "uninstall.exe"
; Exit codes beside NSIS's own (0 done, 1 cancelled, 2 aborted).
!define EXIT_RUNNING 3
!define EXIT_NOT_WRITABLE 4

Name "${PRODUCT}6.1"
Caption "${PRODUCT}6.1 安装"
UninstallCaption "${PRODUCT}6.1 卸载"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zelvo"
; An upgrade goes where the last install went, beside the files it kept.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${FILE_VERSION}.0"
VIFileVersion "${FILE_VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "6.1"
VIAddVersionKey /LANG=2052 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT}6.1 安装程序"
VIAddVersionKey /LANG=2052 "CompanyName" "Zelvo"
VIAddVersionKey /LANG=2052 "LegalCopyright" "版权所有 © Zelvo"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Zelvo.exe"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE checkFolderWritable
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Files in use cannot be replaced or removed, and a running program would
; write its settings back after they were deleted: both wait until it ends.
!macro refuseWhileRunning what
  FindWindow $0 "${MAIN_WINDOW_CLASS}"
  ${If} $0 <> 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "${PRODUCT}正在运行。请先关闭它，再${what}。" /SD IDOK
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${EndIf}
!macroend

Section "${PRODUCT}" sectionProgram
  SectionIn RO
  !insertmacro refuseWhileRunning "安装"
  Call checkFolderWritable
  ; Only the program's own files: data.xml, options.ini, the play history,
  ; skin.jpg and recovery\ of an earlier install are the user's and stay.
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Zelvo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}6.1"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${FILE_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Zelvo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Zelvo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "桌面快捷方式" sectionDesktop
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\Zelvo.exe"
SectionEnd

Function .onInit
  !insertmacro refuseWhileRunning "安装"
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NODESKTOP" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${sectionDesktop} 0
  ${EndIf}
FunctionEnd

; The program keeps its settings beside itself: a folder it could not write
; would lose them at every start.
Function checkFolderWritable
  ClearErrors
  CreateDirectory "$INSTDIR"
  FileOpen $0 "$INSTDIR\zelvo-install-check.tmp" w
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "无法写入文件夹“$INSTDIR”。$\n$\n${PRODUCT}把设置和播放历史保存在程序所在的文件夹中，请选择一个可以写入的文件夹。" /SD IDOK
    ${If} ${Silent}
      SetErrorLevel ${EXIT_NOT_WRITABLE}
      Quit
    ${EndIf}
    Abort
  ${EndIf}
  FileClose $0
  Delete "$INSTDIR\zelvo-install-check.tmp"
FunctionEnd

Var deleteUserFiles

Function un.onInit
  !insertmacro refuseWhileRunning "卸载"
  StrCpy $deleteUserFiles 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DELETESETTINGS" $R1
  ${IfNot} ${Errors}
    StrCpy $deleteUserFiles 1
  ${EndIf}
FunctionEnd

; Started from the install folder, the uninstaller runs on from a copy of
; itself; silently it gets here before the one started has ended and let go
; of its file.
Function un.deleteUninstaller
  ${If} $EXEDIR == $INSTDIR
    Return  ; run in place (_?=): its own file stays
  ${EndIf}
  StrCpy $1 0
  ${Do}
    Delete "$INSTDIR\${UNINSTALLER}"
    ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    ${OrIf} $1 >= 100
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    Sleep 50
  ${Loop}
  Delete /REBOOTOK "$INSTDIR\${UNINSTALLER}"
FunctionEnd

Section "Uninstall"
  ; Nothing is left to show once it is done.
  SetAutoClose true
  ; It may have been started while the confirmation page was open.
  !insertmacro refuseWhileRunning "卸载"
  !include "${UNFILES}"
  Call un.deleteUninstaller
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"

  ${If} $deleteUserFiles = 0
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "同时删除您的设置、播放历史、皮肤图片和自动备份的未保存文稿吗？$\n$\n选“否”则保留在“$INSTDIR”中，重新安装后继续使用。" /SD IDNO IDNO keep
    StrCpy $deleteUserFiles 1
    keep:
  ${EndIf}
  ${If} $deleteUserFiles = 1
    Delete "$INSTDIR\data.xml"
    Delete "$INSTDIR\options.ini"
    Delete "$INSTDIR\播放历史.txt"
    Delete "$INSTDIR\播放位置.txt"
    Delete "$INSTDIR\skin.jpg"
    Delete "$INSTDIR\*.zelvo-tmp"
    RMDir /r "$INSTDIR\recovery"
    RMDir /r "$LOCALAPPDATA\Zelvo\recovery"
    RMDir "$LOCALAPPDATA\Zelvo"
  ${EndIf}
  ; Only when empty: documents the user saved here stay, and so does the folder.
  RMDir "$INSTDIR"
  ; Last: while the entry is there, Windows' program list can start this again.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
