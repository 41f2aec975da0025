; The Duplora installer (makensis). Defines: VERSION, PROGRAM (duplora.exe),
; SOUND (vira.wav), README, ICON, OUTFILE, and TARGET (amd64-unicode or
; x86-unicode) with PROGRAMFILES ($PROGRAMFILES64 or $PROGRAMFILES).
Unicode true
Target ${TARGET}
Name "Duplora"
OutFile "${OUTFILE}"
InstallDir "${PROGRAMFILES}\Duplora"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Duplora"
VIAddVersionKey "CompanyName" "Veltrano"
VIAddVersionKey "FileDescription" "Duplora installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Veltrano"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Duplora"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; For every user of the machine: the program lies in the program folder.
Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Duplora"
  SetOutPath "$INSTDIR"
  File "/oname=duplora.exe" "${PROGRAM}"
  File "/oname=vira.wav" "${SOUND}"
  File "/oname=readme.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcuts start the program in its folder, where it finds its sound.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Duplora"
  CreateShortCut "$SMPROGRAMS\Duplora\Duplora.lnk" "$INSTDIR\duplora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Duplora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Veltrano"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\duplora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The player's settings (HKEY_CURRENT_USER\software\Veltrano\Duplora) stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\Duplora\Duplora.lnk"
  RMDir "$SMPROGRAMS\Duplora"
  Delete "$INSTDIR\duplora.exe"
  Delete "$INSTDIR\vira.wav"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
