; The dazuRurare client's Windows installer, for Inno Setup 6.3 or later (README.md, "Building the
; Windows installer"):
;
;   iscc /DAppVersion=1.2.3 /DStageDir=C:\src\dazururare\build\windows-stage ^
;        "/DPublisher=<the certificate's subject CN>" /OC:\src\dazururare\build\installer ^
;        packaging\windows\dazururare.iss
;
; AppVersion is the project's version (project() in CMakeLists.txt), the one the client compares
; with the release feed. StageDir is the folder that `cmake --install` and windeployqt filled.
;
; The client's updater starts the installer with /SILENT /SUPPRESSMSGBOXES /NORESTART. All three
; are Inno Setup's own command-line switches, so nothing in this script handles them: /SILENT shows
; only the progress window, /SUPPRESSMSGBOXES answers message boxes with their default, /NORESTART
; never restarts Windows.

#ifndef AppVersion
  #error Pass the version: iscc /DAppVersion=1.2.3 ...
#endif
#ifndef StageDir
  #error Pass the staging folder: iscc /DStageDir=... (cmake --install, then windeployqt)
#endif
#ifndef Publisher
  #define Publisher "dazuRurare"
#endif

[Setup]
; Fixed for good: Windows and every later version know the installation by it.
AppId={{BED406B2-64C8-4816-B6A9-5B7AC407433D}
AppName=dazuRurare
AppVersion={#AppVersion}
AppVerName=dazuRurare {#AppVersion}
AppPublisher={#Publisher}
VersionInfoVersion={#AppVersion}
; One installation per machine, in Program Files: staff cannot change the program, and every
; account on a venue desktop runs the same version.
PrivilegesRequired=admin
DefaultDirName={autopf}\dazuRurare
DisableProgramGroupPage=yes
ArchitecturesAllowed=x64compatible
ArchitecturesInstallIn64BitMode=x64compatible
MinVersion=10.0
OutputBaseFilename=dazuRurare-Setup-{#AppVersion}
Compression=lzma2
SolidCompression=yes
WizardStyle=modern
UninstallDisplayName=dazuRurare
UninstallDisplayIcon={app}\dazururare.exe
; A silent update leaves its log in %TEMP% (Setup Log yyyy-mm-dd #nnn.txt).
SetupLogging=yes
; A client still running (another account, a second window) is closed through the Restart
; Manager; in a silent install without asking. Restarting it only works for programs that called
; RegisterApplicationRestart, which the client does not: the [Run] entry below starts it again.
CloseApplications=yes
RestartApplications=yes

; Signing. Setup and the uninstaller it writes are signed while compiling, through a Sign Tool named
; "signtool" given on ISCC's command line ($f is the file to sign, $q a double quote):
;
;   iscc /DSign "/Ssigntool=signtool.exe sign /fd sha256 /tr http://timestamp.digicert.com /td sha256 /n $q<the certificate's subject CN>$q $f" ...
;
; /n picks the code-signing certificate from the certificate store by its subject (/sha1 <thumbprint>
; picks one exactly); /tr and /td add an RFC 3161 time stamp, so the signature stays valid after
; the certificate expires. Signing the finished Setup afterwards instead would leave the
; uninstaller and the copies Setup makes of itself unsigned.
#ifdef Sign
SignTool=signtool
#endif

[Languages]
Name: "dutch"; MessagesFile: "compiler:Languages\Dutch.isl"

[InstallDelete]
; The QML modules of the previous version: a file this version no longer has would still be found.
Type: filesandordirs; Name: "{app}\qml"

[Files]
Source: "{#StageDir}\*"; DestDir: "{app}"; Flags: ignoreversion recursesubdirs createallsubdirs

[Icons]
Name: "{autoprograms}\dazuRurare"; Filename: "{app}\dazururare.exe"

[Run]
; Installed by hand: a ticked box on the last page starts the client.
Filename: "{app}\dazururare.exe"; Description: "{cm:LaunchProgram,dazuRurare}"; Flags: nowait postinstall skipifsilent
; Updated by the client (/SILENT): the client has ended itself, so start it again.
; - no postinstall: such entries belong to the last page's check box, which a silent install never
;   shows; an ordinary entry runs as soon as the files are in place;
; - skipifnotsilent: an interactive install has the box above instead;
; - runasoriginaluser: as the user who started Setup, not with the administrator rights Setup
;   runs with (the default for entries without postinstall);
; - nowait: Setup finishes without waiting for the client to end;
; - Check: not when a software-distribution tool installs with /VERYSILENT (often as SYSTEM, for
;   whom no client should start).
Filename: "{app}\dazururare.exe"; Flags: nowait runasoriginaluser skipifnotsilent; Check: NotVerySilent

[Code]
function NotVerySilent: Boolean;
var
  I: Integer;
begin
  Result := True;
  for I := 1 to ParamCount do
    if CompareText(ParamStr(I), '/VERYSILENT') = 0 then
      Result := False;
end;
