; The Quillmere installer, made on Debian with makensis (windows-package.sh):
;   makensis -DAPP_DIR=<deployed folder> -DLISTS_DIR=<folder of the file lists>
;            -DVERSION=<x.y.z.w> -DOUT_FILE=<installer.exe> quillmere.nsi
; Installs into Program Files\Quillmere with a Start-menu entry and an
; uninstaller. The uninstaller removes exactly the files it installed: what a
; player keeps in the folder (an option.ini of a portable habit, backups)
; stays, and so does the folder then. The settings of the installed program
; are in %APPDATA%\Quillmere (installed.txt, written here, tells the program
; so), which is never touched.
; A 64-bit installer for a 64-bit program (and for 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

Name "Quillmere"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Quillmere"
RequestExecutionLevel admin
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductName" "Quillmere"
VIAddVersionKey /LANG=2052 "FileDescription" "Quillmere 星界边境助手 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "The Quillmere developers"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Quillmere 需要64位的Windows。"
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quillmere"
  SetShellVarContext all
  !include "${LISTS_DIR}/install-files.nsh"
  ; The mark of an installed program: its settings stay in %APPDATA% even when
  ; an administrator runs it (the portable zip has no mark).
  FileOpen $0 "$INSTDIR\installed.txt" w
  FileWrite $0 "Quillmere was installed: its settings are kept in %APPDATA%\Quillmere.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Quillmere"
  CreateShortcut "$SMPROGRAMS\Quillmere\Quillmere.lnk" "$INSTDIR\quillmere.exe"
  CreateShortcut "$SMPROGRAMS\Quillmere\卸载 Quillmere.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillmere 星界边境助手"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quillmere developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmere.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !include "${LISTS_DIR}/uninstall-files.nsh"
  Delete "$INSTDIR\installed.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quillmere\Quillmere.lnk"
  Delete "$SMPROGRAMS\Quillmere\卸载 Quillmere.lnk"
  RMDir "$SMPROGRAMS\Quillmere"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
