@echo off
rem Registers the 64-bit kxwsdlclient.dll (folder x64 beside this script) for 64-bit host
rem programs, with the 64-bit regsvr32 of Windows. "register-x64.cmd /u" unregisters it.
rem Registration writes to HKEY_LOCAL_MACHINE: run it from a command prompt opened with
rem "Run as administrator".
rem A 32-bit host program (the usual case for 32-bit development environments) needs
rem register-x86.cmd instead; both may be registered side by side.
setlocal
set "DLL=%~dp0x64\kxwsdlclient.dll"
set "MODE="
if /i "%~1"=="/u" set "MODE=/u"

if /i "%PROCESSOR_ARCHITECTURE%"=="x86" if not defined PROCESSOR_ARCHITEW6432 (
  echo This is 32-bit Windows: the 64-bit component cannot run here. Use register-x86.cmd.
  exit /b 1
)
net session >nul 2>&1
if errorlevel 1 (
  echo Administrator rights are needed: open the command prompt with "Run as administrator".
  exit /b 1
)
if not exist "%DLL%" (
  echo Not found: %DLL%
  exit /b 1
)

rem The 64-bit regsvr32 is in System32; a 32-bit command prompt sees it as Sysnative.
set "REGSVR=%SystemRoot%\System32\regsvr32.exe"
if exist "%SystemRoot%\Sysnative\regsvr32.exe" set "REGSVR=%SystemRoot%\Sysnative\regsvr32.exe"

"%REGSVR%" /s %MODE% "%DLL%"
if errorlevel 1 (
  echo regsvr32 %MODE% failed for %DLL%
  exit /b 1
)
if defined MODE (echo Unregistered %DLL%) else (echo Registered %DLL% for 64-bit programs)
exit /b 0
