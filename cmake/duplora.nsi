; The Duplora installer (makensis). Defines: VERSION, PROGRAM (duplora.exe),
; SOUND (vira.wav), README, ICON, OUTFILE, HOMEPAGE, and TARGET (amd64-unicode
; or x86-unicode) with PROGRAMFILES ($PROGRAMFILES64 or $PROGRAMFILES).
;
; It installs for the current user, without administrator rights, into the
; user's programs folder ($LOCALAPPDATA\Programs\Duplora) with the uninstall
; entry under HKEY_CURRENT_USER. /ALLUSERS installs for every user of the
; machine into the program folder (administrator rights needed); its
; uninstaller is started with /ALLUSERS as well.
Unicode true
Target ${TARGET}
Name "Duplora"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Duplora"
RequestExecutionLevel user
Icon "${ICON}"
UninstallIcon "${ICON}"
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Duplora"
VIAddVersionKey "CompanyName" "Veltrano"
VIAddVersionKey "FileDescription" "Duplora installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Veltrano"

!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Duplora"
; Held by the game while it runs, in the user's logon session.
!define RUNNING_MUTEX "Local\Duplora.Running"

Var AllUsers

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Ends the installer or the uninstaller with a message while the game runs:
; its files could not be replaced or removed.
!macro RefuseWhileRunning what
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_OK|MB_ICONEXCLAMATION "Duplora is running. Leave the game (EXIT, or Close in its menu), then ${what} again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

; /ALLUSERS on the command line: for every user of the machine.
!macro ChooseUsers
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers = 1
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "Installing or removing Duplora for all users needs administrator rights. Start it as administrator, or without /ALLUSERS for yourself alone." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

Function .onInit
  !insertmacro RefuseWhileRunning "start the installer"
  !insertmacro ChooseUsers
  ${If} $AllUsers = 1
    StrCpy $INSTDIR "${PROGRAMFILES}\Duplora"
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro RefuseWhileRunning "remove it"
  !insertmacro ChooseUsers
FunctionEnd

!macro WriteEntry root
  WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayName" "Duplora"
  WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr ${root} "${UNINSTALL_KEY}" "Publisher" "Veltrano"
  WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\duplora.exe,0"
  WriteRegStr ${root} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr ${root} "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegDWORD ${root} "${UNINSTALL_KEY}" "EstimatedSize" $R0
  WriteRegDWORD ${root} "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD ${root} "${UNINSTALL_KEY}" "NoRepair" 1
!macroend

Section "Duplora"
  SetOutPath "$INSTDIR"
  File "/oname=duplora.exe" "${PROGRAM}"
  File "/oname=vira.wav" "${SOUND}"
  File "/oname=readme.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the program in its folder, where it finds its sound.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Duplora"
  CreateShortCut "$SMPROGRAMS\Duplora\Duplora.lnk" "$INSTDIR\duplora.exe"
  ; The size of the installed files, in kilobytes.
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  ${If} $AllUsers = 1
    !insertmacro WriteEntry HKLM
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /ALLUSERS'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /ALLUSERS /S'
  ${Else}
    !insertmacro WriteEntry HKCU
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ${EndIf}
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
  ${If} $AllUsers = 1
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${Else}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
