' Runs a session file through the registered component as a script host does and prints
' one JSON line per call in the form of "kxwsdl script": the flag and the outputs the
' method wrote, or the fault that it raised. Session lines hold the method name and its
' [in] and [in,out] arguments separated by tabs; arguments are plain text (no escapes).
' GetStructDefinition is left out: the script engine cannot index its array under Wine.
' Outputs must be ASCII: AscW and ChrW are missing from the script engine under Wine.
' Usage: cscript //nologo session.vbs <session file>
Option Explicit

Const kUnwritten = -2147483648

Function Sig(name)
  Select Case name
    Case "ParseFile": Sig = "iB:bstrFileURL"
    Case "ReadServiceDesc": Sig = "iB:bstrSvcName iB:bstrPortName"
    Case "GetMethodSOAPAction": Sig = "iB:bstrMethod oB:bstrSOAPAction"
    Case "GetMethodNamespaceURI": Sig = "iB:bstrMethod oB:bstrMethodNS"
    Case "GetSOAPAddress": Sig = "oB:bstrHost oB:bstrURI oI:nPortNbr"
    Case "GetSOAPInputBodyUse": Sig = "iB:bstrOpName oB:bstrUse"
    Case "GetSOAPOutputBodyUse": Sig = "iB:bstrOpName oB:bstrUse"
    Case "GetSOAPInputBodyEncStyle": Sig = "iB:bstrOpName oB:bstrEncStyle"
    Case "GetSOAPOutputBodyEncStyle": Sig = "iB:bstrOpName oB:bstrEncStyle"
    Case "GetSOAPBindingStyle": Sig = "oB:bstrStyle"
    Case "GetSOAPBindingTransport": Sig = "oB:bstrTransport"
    Case "GetMethodNamesBySOAPAction": Sig = "iB:bstrSOAPAction oB:bstrMethod oB:bstrMethodNS"
    Case "IsMethodParam": Sig = "iB:bstrMethod iB:bstrParam"
    Case "GetInputMsgPartType": Sig = "iB:bstrMethod iB:bstrPartName oB:bstrType oB:bstrTypeNS"
    Case "GetOutputMsgPartType": Sig = "iB:bstrMethod iB:bstrPartName oB:bstrType oB:bstrTypeNS"
    Case "IsInputMsgPart": Sig = "iB:bstrMethod iB:bstrPartName"
    Case "IsOutputMsgPart": Sig = "iB:bstrMethod iB:bstrPartName"
    Case "GetFirstInParamName": Sig = "iB:bstrMethod oB:bstrName oI:lPosition"
    Case "GetNextInParamName": Sig = "iB:bstrMethod oB:bstrName ioI:lPosition"
    Case "GetFirstOutParamName": Sig = "iB:bstrMethod oB:bstrName oI:lPosition"
    Case "GetNextOutParamName": Sig = "iB:bstrMethod oB:bstrName ioI:lPosition"
    Case "GetHeaderElemType": Sig = "iB:bstrElemName iB:bstrElemNS oB:bstrType oB:bstrTypeNS"
    Case "GetDefinitionsTNS": Sig = "oB:bstrTNS"
    Case "SetUserAgent": Sig = "iB:bstrUserAgent"
    Case "GetUserAgent": Sig = "oB:bstrUserAgent"
    Case "SetHTTPTimeout": Sig = "iI:nPeriod"
    Case "SetHTTPHeaders": Sig = "iB:bstrHeaders"
    Case "GetStructMemberType": Sig = "iB:bstrStructName iB:bstrStructNS iB:bstrMemberName iB:bstrMemberNS oB:bstrType oB:bstrTypeNS"
    Case "GetComplexBaseType": Sig = "iB:bstrName iB:bstrNS oB:bstrBaseType oB:bstrBaseTypeNS"
    Case "GetArrayType": Sig = "iB:bstrArrayName iB:bstrArrayNS oB:bstrType oB:bstrTypeNS"
    Case "GetInputHeaderPartType": Sig = "iB:bstrOpName iB:bstrPartName iB:bstrPartNS oB:bstrType oB:bstrTypeNS"
    Case "GetOutputHeaderPartType": Sig = "iB:bstrOpName iB:bstrPartName iB:bstrPartNS oB:bstrType oB:bstrTypeNS"
    Case "GetInHeaderFaultPartType": Sig = "iB:bstrOpName iB:bstrPartName iB:bstrPartNS oB:bstrType oB:bstrTypeNS"
    Case "GetOutHeaderFaultPartType": Sig = "iB:bstrOpName iB:bstrPartName iB:bstrPartNS oB:bstrType oB:bstrTypeNS"
    Case "GetFaultDetailPartType": Sig = "iB:bstrOpName iB:bstrPartName iB:bstrPartNS oB:bstrType oB:bstrTypeNS"
    Case "GetArrayDims": Sig = "iB:bstrArrayName iB:bstrArrayNS oI:lDims"
    Case "GetOperationReturnType": Sig = "iB:bstrMethod iB:bstrPartName oB:bstrType oB:bstrTypeNS"
    Case "GetOperationBindingStyle": Sig = "iB:bstrOpName oB:bstrStyle"
    Case "GetDescription": Sig = "iB:bstrProxyName oB:bstrDescrition"
    Case "GetServiceList": Sig = "oB:bstrServiceList"
    Case "GetPortList": Sig = "iB:bstrServiceName oB:bstrPortList"
    Case "GetStructDefinition": Sig = "oV:pVariant"
    Case Else: Sig = Null
  End Select
End Function

Function JsonText(text)
  Dim i, code, c, out
  out = """"
  For i = 1 To Len(text)
    c = Mid(text, i, 1)
    code = Asc(c)  ' AscW is missing under Wine: sessions keep to ASCII outputs
    If code < 0 Then code = code + 65536
    If code >= 32 And code <= 126 And c <> """" And c <> "\" Then
      out = out & c
    Else
      out = out & "\u" & LCase(Right("000" & Hex(code), 4))
    End If
  Next
  JsonText = out & """"
End Function

Dim r, o, fso, file, line, fields, sigText, params, i, n, k, outText, flag
Dim kind, pname, value
Dim v0, v1, v2, v3, v4, v5, v6, v7
Dim passed(7)
Set o = CreateObject("ZRWSDLclientobj.ZRWSDLclientobj.1")
Set fso = CreateObject("Scripting.FileSystemObject")
Set file = fso.OpenTextFile(WScript.Arguments(0), 1)

Sub SetArg(index, value)
  Select Case index
    Case 0: v0 = value
    Case 1: v1 = value
    Case 2: v2 = value
    Case 3: v3 = value
    Case 4: v4 = value
    Case 5: v5 = value
    Case 6: v6 = value
    Case 7: v7 = value
  End Select
End Sub

Function GetArg(index)
  Select Case index
    Case 0: GetArg = v0
    Case 1: GetArg = v1
    Case 2: GetArg = v2
    Case 3: GetArg = v3
    Case 4: GetArg = v4
    Case 5: GetArg = v5
    Case 6: GetArg = v6
    Case 7: GetArg = v7
  End Select
End Function

' One call of the named method on the variables v0 to v7; the flag lands in r.
Sub CallMethod(name)
  Select Case name
    Case "ParseFile": r = o.ParseFile(v0)
    Case "ReadServiceDesc": r = o.ReadServiceDesc(v0, v1)
    Case "GetMethodSOAPAction": r = o.GetMethodSOAPAction(v0, v1)
    Case "GetMethodNamespaceURI": r = o.GetMethodNamespaceURI(v0, v1)
    Case "GetSOAPAddress": r = o.GetSOAPAddress(v0, v1, v2)
    Case "GetSOAPInputBodyUse": r = o.GetSOAPInputBodyUse(v0, v1)
    Case "GetSOAPOutputBodyUse": r = o.GetSOAPOutputBodyUse(v0, v1)
    Case "GetSOAPInputBodyEncStyle": r = o.GetSOAPInputBodyEncStyle(v0, v1)
    Case "GetSOAPOutputBodyEncStyle": r = o.GetSOAPOutputBodyEncStyle(v0, v1)
    Case "GetSOAPBindingStyle": r = o.GetSOAPBindingStyle(v0)
    Case "GetSOAPBindingTransport": r = o.GetSOAPBindingTransport(v0)
    Case "GetMethodNamesBySOAPAction": r = o.GetMethodNamesBySOAPAction(v0, v1, v2)
    Case "IsMethodParam": r = o.IsMethodParam(v0, v1)
    Case "GetInputMsgPartType": r = o.GetInputMsgPartType(v0, v1, v2, v3)
    Case "GetOutputMsgPartType": r = o.GetOutputMsgPartType(v0, v1, v2, v3)
    Case "IsInputMsgPart": r = o.IsInputMsgPart(v0, v1)
    Case "IsOutputMsgPart": r = o.IsOutputMsgPart(v0, v1)
    Case "GetFirstInParamName": r = o.GetFirstInParamName(v0, v1, v2)
    Case "GetNextInParamName": r = o.GetNextInParamName(v0, v1, v2)
    Case "GetFirstOutParamName": r = o.GetFirstOutParamName(v0, v1, v2)
    Case "GetNextOutParamName": r = o.GetNextOutParamName(v0, v1, v2)
    Case "GetHeaderElemType": r = o.GetHeaderElemType(v0, v1, v2, v3)
    Case "GetDefinitionsTNS": r = o.GetDefinitionsTNS(v0)
    Case "SetUserAgent": r = o.SetUserAgent(v0)
    Case "GetUserAgent": r = o.GetUserAgent(v0)
    Case "SetHTTPTimeout": r = o.SetHTTPTimeout(v0)
    Case "SetHTTPHeaders": r = o.SetHTTPHeaders(v0)
    Case "GetStructMemberType": r = o.GetStructMemberType(v0, v1, v2, v3, v4, v5)
    Case "GetComplexBaseType": r = o.GetComplexBaseType(v0, v1, v2, v3)
    Case "GetArrayType": r = o.GetArrayType(v0, v1, v2, v3)
    Case "GetInputHeaderPartType": r = o.GetInputHeaderPartType(v0, v1, v2, v3, v4)
    Case "GetOutputHeaderPartType": r = o.GetOutputHeaderPartType(v0, v1, v2, v3, v4)
    Case "GetInHeaderFaultPartType": r = o.GetInHeaderFaultPartType(v0, v1, v2, v3, v4)
    Case "GetOutHeaderFaultPartType": r = o.GetOutHeaderFaultPartType(v0, v1, v2, v3, v4)
    Case "GetFaultDetailPartType": r = o.GetFaultDetailPartType(v0, v1, v2, v3, v4)
    Case "GetArrayDims": r = o.GetArrayDims(v0, v1, v2)
    Case "GetOperationReturnType": r = o.GetOperationReturnType(v0, v1, v2, v3)
    Case "GetOperationBindingStyle": r = o.GetOperationBindingStyle(v0, v1)
    Case "GetDescription": r = o.GetDescription(v0, v1)
    Case "GetServiceList": r = o.GetServiceList(v0)
    Case "GetPortList": r = o.GetPortList(v0, v1)
    Case "GetStructDefinition": o.GetStructDefinition v0: r = True
  End Select
End Sub

Do While Not file.AtEndOfStream
  line = file.ReadLine
  If Len(line) > 0 And Right(line, 1) = vbCr Then line = Left(line, Len(line) - 1)
  If Len(Trim(Replace(line, vbTab, " "))) > 0 And Left(line, 1) <> "#" Then
    fields = Split(line, vbTab)
    sigText = Sig(fields(0))
    If IsNull(sigText) Then
      WScript.Echo "{""error"":""unknown method: " & fields(0) & """}"
    Else
      If Len(sigText) > 0 Then params = Split(sigText, " ") Else params = Array()
      n = UBound(params) + 1
      k = 1
      For i = 0 To 7
        SetArg i, Empty
        passed(i) = kUnwritten
      Next
      For i = 0 To n - 1
        Select Case Left(params(i), InStr(params(i), ":") - 1)
          Case "iB": SetArg i, fields(k): k = k + 1
          Case "iI", "ioI": SetArg i, CLng(fields(k)): passed(i) = CLng(fields(k)): k = k + 1
          Case "oI": SetArg i, CLng(kUnwritten)
        End Select
      Next
      On Error Resume Next
      Err.Clear
      CallMethod fields(0)
      If Err.Number <> 0 Then
        WScript.Echo "{""method"":""" & fields(0) & """,""fault"":{""code"":" & JsonText(Err.Source) & _
                     ",""message"":" & JsonText(Err.Description) & "}}"
        On Error Goto 0
      Else
        On Error Goto 0
        flag = CBool(r)
        outText = "{""method"":""" & fields(0) & """,""result"":" & LCase(CStr(flag))
        For i = 0 To n - 1
          kind = Left(params(i), InStr(params(i), ":") - 1)
          pname = Mid(params(i), InStr(params(i), ":") + 1)
          value = GetArg(i)
          Select Case kind
            Case "oB"
              If Not IsEmpty(value) Then outText = outText & ",""" & pname & """:" & JsonText(value)
            Case "oI", "ioI"
              If flag Or CLng(value) <> passed(i) Then outText = outText & ",""" & pname & """:" & CLng(value)
          End Select
        Next
        WScript.Echo outText & "}"
      End If
    End If
  End If
Loop
file.Close
