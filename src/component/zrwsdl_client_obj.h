// The component object: the 42 interface methods in interface order, each a thin
// wrapper that converts its BSTR arguments, calls one WsdlClient operation and reports
// success through its VARIANT_BOOL flag. Out strings belong to the caller. Faults that
// the reading or generation code raises as values leave the methods as exceptions.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "codegen/generation_settings.h"
#include "platform/com_types.h"

namespace kx {

class WsdlClient;

class ZRWSDLclientobj {
 public:
  ZRWSDLclientobj();
  // For tests of the conventions without an engine.
  explicit ZRWSDLclientobj(std::unique_ptr<WsdlClient> client);
  ~ZRWSDLclientobj();
  ZRWSDLclientobj(const ZRWSDLclientobj&) = delete;
  ZRWSDLclientobj& operator=(const ZRWSDLclientobj&) = delete;

  WsdlClient* Client() { return client_.get(); }

  // Where GetDescription takes the generation settings from, asked anew at every call so
  // that a changed kx.ini counts from the next call on. By default the host's kx.ini
  // beside the running executable; tests hand a source of their own.
  using SettingsSource = std::function<codegen::GenerationSettings()>;
  void SetSettingsSource(SettingsSource source) { settingsSource_ = std::move(source); }

  HRESULT ParseFile(BSTR bstrFileURL, VARIANT_BOOL* pResult);                                    // 0
  HRESULT ReadServiceDesc(BSTR bstrSvcName, BSTR bstrPortName, VARIANT_BOOL* pResult);          // 1
  HRESULT GetMethodSOAPAction(BSTR bstrMethod, BSTR* bstrSOAPAction, VARIANT_BOOL* pResult);    // 2
  HRESULT GetMethodNamespaceURI(BSTR bstrMethod, BSTR* bstrMethodNS, VARIANT_BOOL* pResult);    // 3
  HRESULT GetSOAPAddress(BSTR* bstrHost, BSTR* bstrURI, INT* nPortNbr, VARIANT_BOOL* pResult);  // 4
  HRESULT GetSOAPInputBodyUse(BSTR bstrOpName, BSTR* bstrUse, VARIANT_BOOL* pResult);           // 5
  HRESULT GetSOAPOutputBodyUse(BSTR bstrOpName, BSTR* bstrUse, VARIANT_BOOL* pResult);          // 6
  HRESULT GetSOAPInputBodyEncStyle(BSTR bstrOpName, BSTR* bstrEncStyle, VARIANT_BOOL* pResult); // 7
  HRESULT GetSOAPOutputBodyEncStyle(BSTR bstrOpName, BSTR* bstrEncStyle, VARIANT_BOOL* pResult);  // 8
  HRESULT GetSOAPBindingStyle(BSTR* bstrStyle, VARIANT_BOOL* pResult);                          // 9
  HRESULT GetSOAPBindingTransport(BSTR* bstrTransport, VARIANT_BOOL* pResult);                  // 10
  HRESULT GetMethodNamesBySOAPAction(BSTR bstrSOAPAction, BSTR* bstrMethod, BSTR* bstrMethodNS,
                                     VARIANT_BOOL* pResult);                                    // 11
  HRESULT IsMethodParam(BSTR bstrMethod, BSTR bstrParam, VARIANT_BOOL* pResult);                // 12
  HRESULT GetInputMsgPartType(BSTR bstrMethod, BSTR bstrPartName, BSTR* bstrType, BSTR* bstrTypeNS,
                              VARIANT_BOOL* pResult);                                           // 13
  HRESULT GetOutputMsgPartType(BSTR bstrMethod, BSTR bstrPartName, BSTR* bstrType, BSTR* bstrTypeNS,
                               VARIANT_BOOL* pResult);                                          // 14
  HRESULT IsInputMsgPart(BSTR bstrMethod, BSTR bstrPartName, VARIANT_BOOL* pResult);            // 15
  HRESULT IsOutputMsgPart(BSTR bstrMethod, BSTR bstrPartName, VARIANT_BOOL* pResult);           // 16
  HRESULT GetFirstInParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult);   // 17
  HRESULT GetNextInParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult);    // 18
  HRESULT GetFirstOutParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult);  // 19
  HRESULT GetNextOutParamName(BSTR bstrMethod, BSTR* bstrName, LONG* lPosition, VARIANT_BOOL* pResult);   // 20
  HRESULT GetHeaderElemType(BSTR bstrElemName, BSTR bstrElemNS, BSTR* bstrType, BSTR* bstrTypeNS,
                            VARIANT_BOOL* pResult);                                             // 21
  HRESULT GetDefinitionsTNS(BSTR* bstrTNS, VARIANT_BOOL* pResult);                              // 22
  HRESULT SetUserAgent(BSTR bstrUserAgent, VARIANT_BOOL* pResult);                              // 23
  HRESULT GetUserAgent(BSTR* bstrUserAgent, VARIANT_BOOL* pResult);                             // 24
  HRESULT SetHTTPTimeout(INT nPeriod, VARIANT_BOOL* pResult);                                   // 25
  HRESULT SetHTTPHeaders(BSTR bstrHeaders, VARIANT_BOOL* pResult);                              // 26
  HRESULT GetStructMemberType(BSTR bstrStructName, BSTR bstrStructNS, BSTR bstrMemberName, BSTR bstrMemberNS,
                              BSTR* bstrType, BSTR* bstrTypeNS, VARIANT_BOOL* pResult);         // 27
  HRESULT GetComplexBaseType(BSTR bstrName, BSTR bstrNS, BSTR* bstrBaseType, BSTR* bstrBaseTypeNS,
                             VARIANT_BOOL* pResult);                                            // 28
  HRESULT GetArrayType(BSTR bstrArrayName, BSTR bstrArrayNS, BSTR* bstrType, BSTR* bstrTypeNS,
                       VARIANT_BOOL* pResult);                                                  // 29
  HRESULT GetInputHeaderPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                 BSTR* bstrTypeNS, VARIANT_BOOL* pResult);                      // 30
  HRESULT GetOutputHeaderPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                  BSTR* bstrTypeNS, VARIANT_BOOL* pResult);                     // 31
  HRESULT GetInHeaderFaultPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                   BSTR* bstrTypeNS, VARIANT_BOOL* pResult);                    // 32
  HRESULT GetOutHeaderFaultPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                    BSTR* bstrTypeNS, VARIANT_BOOL* pResult);                   // 33
  HRESULT GetFaultDetailPartType(BSTR bstrOpName, BSTR bstrPartName, BSTR bstrPartNS, BSTR* bstrType,
                                 BSTR* bstrTypeNS, VARIANT_BOOL* pResult);                      // 34
  HRESULT GetArrayDims(BSTR bstrArrayName, BSTR bstrArrayNS, LONG* lDims, VARIANT_BOOL* pResult);  // 35
  HRESULT GetOperationReturnType(BSTR bstrMethod, BSTR bstrPartName, BSTR* bstrType, BSTR* bstrTypeNS,
                                 VARIANT_BOOL* pResult);                                        // 36
  HRESULT GetOperationBindingStyle(BSTR bstrOpName, BSTR* bstrStyle, VARIANT_BOOL* pResult);    // 37
  HRESULT GetDescription(BSTR bstrProxyName, BSTR* bstrDescrition, VARIANT_BOOL* pResult);      // 38
  HRESULT GetServiceList(BSTR* bstrServiceList, VARIANT_BOOL* pResult);                         // 39
  HRESULT GetPortList(BSTR bstrServiceName, BSTR* bstrPortList, VARIANT_BOOL* pResult);         // 40
  HRESULT GetStructDefinition(VARIANT* pVariant);                                               // 41

 private:
  std::unique_ptr<WsdlClient> client_;
  SettingsSource settingsSource_;
};

}  // namespace kx
