' Lists the operations of a WSDL 1.1 description through the kxwsdlclient component.
'
'   cscript //nologo list_operations.vbs [DESCRIPTION [SERVICE [PORT]]]
'
' DESCRIPTION is a file path or an http://, https:// or file:// location; without it the
' stock quote description beside this script is read. Without SERVICE the first service is
' taken, without PORT its first port that has a SOAP binding. For that port the script
' prints every operation with its SOAP action and its declaration in the generated proxy.
'
' The component must be registered first, in the bitness of the script host that runs
' this script (see register-x64.cmd and register-x86.cmd). The script ends with exit
' status 0 when it listed the operations and 1 otherwise.
Option Explicit

Dim fso, client, location, serviceName, portName, ok, text

Set fso = CreateObject("Scripting.FileSystemObject")

' The versioned ProgID: every COM runtime resolves it, also those that do not follow the
' version-independent name to its current version.
Set client = CreateObject("ZRWSDLclientobj.ZRWSDLclientobj.1")

' A location as the component reads it: plain paths become file:// locations.
Function LocationOf(argument)
  Dim lower
  lower = LCase(argument)
  If Left(lower, 7) = "http://" Or Left(lower, 8) = "https://" Or Left(lower, 7) = "file://" Then
    LocationOf = argument
  Else
    LocationOf = "file://" & fso.GetAbsolutePathName(argument)
  End If
End Function

' The first name of a list of names that the component separates by blanks.
Function FirstName(list)
  Dim names, i
  FirstName = ""
  names = Split(Trim(list), " ")
  For i = 0 To UBound(names)
    If Len(names(i)) > 0 Then
      FirstName = names(i)
      Exit Function
    End If
  Next
End Function

Sub Quit(message)
  WScript.Echo message
  WScript.Quit 1
End Sub

If WScript.Arguments.Count > 0 Then
  location = LocationOf(WScript.Arguments(0))
Else
  location = LocationOf(fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "stockquote.wsdl"))
End If
If Not client.ParseFile(location) Then Quit "cannot read " & location

Dim services
ok = client.GetServiceList(services)
If WScript.Arguments.Count > 1 Then serviceName = WScript.Arguments(1) Else serviceName = FirstName(services)
If Len(serviceName) = 0 Then Quit "the description declares no service"

' The named port, or the first port whose binding the component reads as SOAP.
Dim ports, names, i
ok = client.GetPortList(serviceName, ports)
If WScript.Arguments.Count > 2 Then
  portName = WScript.Arguments(2)
  If Not client.ReadServiceDesc(serviceName, portName) Then Quit "no SOAP port " & portName & " in service " & serviceName
Else
  portName = ""
  names = Split(Trim(ports), " ")
  For i = 0 To UBound(names)
    If Len(names(i)) > 0 And Len(portName) = 0 Then
      If client.ReadServiceDesc(serviceName, names(i)) Then portName = names(i)
    End If
  Next
  If Len(portName) = 0 Then Quit "no SOAP port in service " & serviceName & " (ports: " & Trim(ports) & ")"
End If

Dim style
ok = client.GetSOAPBindingStyle(style)
WScript.Echo "service " & serviceName & ", port " & portName & ", style " & style

' The proxy's prototypes name each operation: alias for "Name([in] type name, ...) ...@ns@action".
If Not client.GetDescription("ExampleProxy", text) Then Quit "no proxy for port " & portName
Dim lines, line, start, declaration, operation, action, count
lines = Split(Replace(text, vbCr, ""), vbLf)
count = 0
For i = 0 To UBound(lines)
  line = lines(i)
  start = InStr(line, " alias for """)
  If start > 0 And (Left(line, 9) = "function " Or Left(line, 11) = "subroutine ") Then
    declaration = Mid(line, start + 12)
    If InStr(declaration, "@") > 0 Then declaration = Left(declaration, InStr(declaration, "@") - 1)
    operation = Left(declaration, InStr(declaration, "(") - 1)
    action = ""
    If client.GetMethodSOAPAction(operation, action) Then action = Replace(action, """", "")
    WScript.Echo "  " & operation & "  (SOAP action: " & action & ")"
    WScript.Echo "      " & declaration
    count = count + 1
  End If
Next
WScript.Echo count & " operations"
If count = 0 Then WScript.Quit 1
WScript.Quit 0
