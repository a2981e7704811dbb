@echo off
rem Registers the 32-bit kxwsdlclient.dll (folder x86 beside this script) for 32-bit host
rem programs, with the 32-bit regsvr32 of Windows (SysWOW64 on 64-bit Windows, System32 on
rem 32-bit Windows). "register-x86.cmd /u" unregisters it.
rem Registration writes to HKEY_LOCAL_MACHINE: run it from a command prompt opened with
rem "Run as administrator".
rem A 32-bit host program loads only a 32-bit DLL, on 64-bit Windows too: this is the one
rem for 32-bit development environments. 64-bit programs need register-x64.cmd.
setlocal
set "DLL=%~dp0x86\kxwsdlclient.dll"
set "MODE="
if /i "%~1"=="/u" set "MODE=/u"

net session >nul 2>&1
if errorlevel 1 (
  echo Administrator rights are needed: open the command prompt with "Run as administrator".
  exit /b 1
)
if not exist "%DLL%" (
  echo Not found: %DLL%
  exit /b 1
)

set "REGSVR=%SystemRoot%\System32\regsvr32.exe"
if exist "%SystemRoot%\SysWOW64\regsvr32.exe" set "REGSVR=%SystemRoot%\SysWOW64\regsvr32.exe"

"%REGSVR%" /s %MODE% "%DLL%"
if errorlevel 1 (
  echo regsvr32 %MODE% failed for %DLL%
  exit /b 1
)
if defined MODE (echo Unregistered %DLL%) else (echo Registered %DLL% for 32-bit programs)
exit /b 0
