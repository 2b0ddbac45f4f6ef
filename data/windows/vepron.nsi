; The Windows installer: makensis -DVERSION=... -DSTAGE=<folder of the portable package> -DOUT=...
; Installs for all users, adds a Start-menu entry and an uninstaller, and offers Vepron under
; "Open with" for the pictures it reads without becoming their default program.
; A 64-bit installer for a 64-bit program (and wine64 runs it without a 32-bit wine).
Target amd64-unicode
SetCompressor /SOLID lzma

Name "Вепрон"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Vepron"
RequestExecutionLevel admin
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vepron"
!define PROGID "Vepron.Picture"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Vepron"
  SetShellVarContext all
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${STAGE}\vepron.exe"
  File "${STAGE}\*.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Вепрон"
  CreateShortcut "$SMPROGRAMS\Вепрон\Вепрон.lnk" "$INSTDIR\vepron.exe"
  CreateShortcut "$SMPROGRAMS\Вепрон\Удалить Вепрон.lnk" "$INSTDIR\uninstall.exe"

  ; "Open with": the program and a kind of file of its own, listed beside the types' owners.
  WriteRegStr HKLM "Software\Classes\Applications\vepron.exe" "FriendlyAppName" "Вепрон"
  WriteRegStr HKLM "Software\Classes\Applications\vepron.exe\shell\open\command" "" '"$INSTDIR\vepron.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "Картинка для Вепрона"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\vepron.exe" "%1"'
  !macro OfferFor EXT
    WriteRegStr HKLM "Software\Classes\Applications\vepron.exe\SupportedTypes" "${EXT}" ""
    WriteRegStr HKLM "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}" ""
  !macroend
  !insertmacro OfferFor ".ico"
  !insertmacro OfferFor ".pcx"
  !insertmacro OfferFor ".bmp"
  !insertmacro OfferFor ".png"
  !insertmacro OfferFor ".jpg"
  !insertmacro OfferFor ".jpeg"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Вепрон"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Vepron developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vepron.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "$INSTDIR\vepron.exe"
  Delete "$INSTDIR\*.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Вепрон\Вепрон.lnk"
  Delete "$SMPROGRAMS\Вепрон\Удалить Вепрон.lnk"
  RMDir "$SMPROGRAMS\Вепрон"

  !macro WithdrawFrom EXT
    DeleteRegValue HKLM "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
  !macroend
  !insertmacro WithdrawFrom ".ico"
  !insertmacro WithdrawFrom ".pcx"
  !insertmacro WithdrawFrom ".bmp"
  !insertmacro WithdrawFrom ".png"
  !insertmacro WithdrawFrom ".jpg"
  !insertmacro WithdrawFrom ".jpeg"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "Software\Classes\Applications\vepron.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
