; The peer installer of the benchmark: the same package installed the way an
; NSIS author would write this product's installer, doing the work our
; unattended installation does (files, uninstaller, Uninstall entry,
; start-menu folder and shortcuts, settings-file association, the service,
; the COM server and the server's own set-up run), compressed like our
; payload: one solid LZMA stream with a 32 MiB dictionary.
; bench/run.sh builds it with
;   makensis -DOUTFILE=... -DFILES=files.nsh -DDELETES=deletes.nsh Peer.nsi
; where files.nsh holds one File line per package file and deletes.nsh the
; matching Delete lines. Run silently: PEER.exe /S /D=C:\dir\Ostrane
Unicode true
SetCompressor /SOLID /FINAL lzma
SetCompressorDictSize 32
RequestExecutionLevel admin

!define SITE "Ostrane"
!define VERSION "4.26"
!define UNINSTALL_KEY "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\${SITE}"
!define PROGID "Tessaro.${SITE}.${VERSION}.Settings"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "Tessaro ${SITE} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Tessaro\${SITE}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Section "Install"
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninst.exe"

    ; The start-menu folder is the current user's, the third shortcut goes to
    ; all users' Administrative Tools.
    SetShellVarContext current
    CreateDirectory "$SMPROGRAMS\Tessaro ${SITE}"
    CreateShortcut "$SMPROGRAMS\Tessaro ${SITE}\${SITE} Control Panel.lnk" "$INSTDIR\ostrctrl.exe" "" \
        "" 0 SW_SHOWNORMAL "" "Tessaro ${SITE} ${VERSION} Control Panel"
    CreateShortcut "$SMPROGRAMS\Tessaro ${SITE}\Uninstall ${SITE}.lnk" "$INSTDIR\uninst.exe" "${SITE}" \
        "" 0 SW_SHOWNORMAL "" "Uninstall Tessaro Ostrane ${VERSION}"
    SetShellVarContext all
    StrCmp "$ADMINTOOLS" "" +2
    CreateShortcut "$ADMINTOOLS\${SITE} Control Panel.lnk" "$INSTDIR\ostrctrl.exe" "" \
        "" 0 SW_SHOWNORMAL "" "Tessaro Ostrane ${VERSION} Control Panel"
    SetShellVarContext current

    WriteRegStr HKLM "SOFTWARE\Classes\.osf" "" "${PROGID}"
    WriteRegStr HKLM "SOFTWARE\Classes\${PROGID}" "" "Tessaro Ostrane settings file"
    WriteRegStr HKLM "SOFTWARE\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\ostrstgs.exe,3"
    WriteRegStr HKLM "SOFTWARE\Classes\${PROGID}\Shell" "" "Manage"
    WriteRegStr HKLM "SOFTWARE\Classes\${PROGID}\Shell\Manage" "" "Manage"
    WriteRegStr HKLM "SOFTWARE\Classes\${PROGID}\Shell\Manage\command" "" '"$INSTDIR\ostrstgs.exe" "%1"'

    ExecWait '"$INSTDIR\Ostrane.exe" -service' $0
    StrCmp $0 "0" +2
    Abort "Service registration failed: $0"
    ClearErrors
    RegDLL "$INSTDIR\OstraneCfgManip.dll"
    IfErrors 0 +2
    Abort "COM server registration failed"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tessaro ${SITE} ${VERSION} (remove only)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninst.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninst.exe" ${SITE} '
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallParam" \
        '"-unregSvc=$INSTDIR\Ostrane.exe" "-unregSvr=$INSTDIR\OstraneCfgManip.dll" "-delRegKey=HKEY_LOCAL_MACHINE\${UNINSTALL_KEY}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Version" "${VERSION}"

    ExecWait '"$INSTDIR\Ostrane.exe" -install' $0
    StrCmp $0 "0" +2
    Abort "The server's set-up failed: $0"
    System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    ExecWait '"$INSTDIR\Ostrane.exe" /unregserver'
    UnRegDLL "$INSTDIR\OstraneCfgManip.dll"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ReadRegStr $0 HKLM "SOFTWARE\Classes\.osf" ""
    StrCmp $0 "${PROGID}" 0 +2
    DeleteRegKey HKLM "SOFTWARE\Classes\.osf"
    DeleteRegKey HKLM "SOFTWARE\Classes\${PROGID}"
    SetShellVarContext all
    Delete "$ADMINTOOLS\${SITE} Control Panel.lnk"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Tessaro ${SITE}\${SITE} Control Panel.lnk"
    Delete "$SMPROGRAMS\Tessaro ${SITE}\Uninstall ${SITE}.lnk"
    RMDir "$SMPROGRAMS\Tessaro ${SITE}"
    !include "${DELETES}"
    Delete "$INSTDIR\Ostrane.osf"
    Delete "$INSTDIR\uninst.exe"
    RMDir "$INSTDIR"
    System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd
